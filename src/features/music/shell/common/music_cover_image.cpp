#include "features/music/shell/common/music_cover_image.h"

#include <QHash>
#include <QPainter>

namespace nas::music {

QImage musicPackagedPicture(const QString& name) {
    static QHash<QString, QImage> decoded;
    const auto it = decoded.constFind(name);
    if (it != decoded.constEnd()) return *it;
    const QImage image(QStringLiteral(":/assets/music/") + name);
    decoded.insert(name, image);
    return image;
}

void paintMusicDefaultCover(QPainter& painter, const QRectF& box) {
    paintCoverFit(painter, musicPackagedPicture(QStringLiteral("icons/default_cover.jpg")), box);
}

MusicCoverImage::MusicCoverImage(const QString& url, double radius, QWidget* parent)
    : CustomNetworkImage(url, [](QPainter& painter, const QRectF& box, const QString&) { paintMusicDefaultCover(painter, box); }, radius,
                         parent) {
    setObjectName(QStringLiteral("musicCoverImage"));
}

}  // namespace nas::music
