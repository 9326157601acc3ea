#pragma once

#include "nas_core/i18n.h"

#include <QString>

namespace nas {

// What a person is called wherever people are listed: the given name, or for a person without one "Person" with the
// start of its id, so that two unnamed people are told apart the same way on every page.
inline QString personShownName(const QString& id, const QString& name) {
    if (!name.trimmed().isEmpty()) return name;
    return nas::tr(QStringLiteral("photo.faceCluster.unnamed"), {{QStringLiteral("id"), id.left(6)}});
}

}  // namespace nas
