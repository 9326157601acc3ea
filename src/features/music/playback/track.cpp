#include "features/music/playback/track.h"

#include <QUrl>

namespace nas::music {

QString Track::uriOf(const QString& id) {
    return QStringLiteral("vidizov://track/") + QString::fromLatin1(QUrl::toPercentEncoding(id, "!~*'()"));
}

}  // namespace nas::music
