#pragma once

#include "core/display_labels.h"
#include "nas_core/i18n.h"

#include <QString>

namespace nas {

// A failure the server answered with `status` and words of its own, as the user is told it: the client's sentence
// for the status, then the words marked as the server's.
inline QString toldByServer(int status, const QString& words) {
    return afterSentence(tr(status >= 500 ? QStringLiteral("error.server") : QStringLiteral("error.refused"), {{QStringLiteral("status"), QString::number(status)}}),
                         tr(QStringLiteral("error.serverSaid"), {{QStringLiteral("words"), words}}));
}

}  // namespace nas
