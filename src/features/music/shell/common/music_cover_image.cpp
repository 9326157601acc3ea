/*
 * Keeps decoded packaged pictures in one map for the whole process, shared by painting code and a
 * worker thread under a mutex. Decoding ahead simply runs the normal lookup on the worker, so a
 * later paint finds its picture in the map.
 */
#include "features/music/shell/common/music_cover_image.h"

#include "nas_core/api/background_work.h"

#include <QHash>
#include <QPainter>
#include <QThreadPool>

#include <mutex>

namespace nas::music {

namespace {

struct DecodedPictures {
    std::mutex mutex;
    QHash<QString, QImage> images;  // guarded by `mutex`
};

DecodedPictures& decodedPictures() {
    static DecodedPictures pictures;
    return pictures;
}

}  // namespace

QImage musicPackagedPicture(const QString& name) {
    DecodedPictures& decoded = decodedPictures();
    {
        std::lock_guard lock(decoded.mutex);
        if (const auto it = decoded.images.constFind(name); it != decoded.images.constEnd()) return *it;
    }
    // Decoded without the lock, so other lookups need not wait. Two threads may decode the same
    // name at once; the later insert replaces an equal picture. A null image is stored too, so a
    // missing name is not tried again.
    const QImage image(QStringLiteral(":/assets/music/") + name);
    std::lock_guard lock(decoded.mutex);
    decoded.images.insert(name, image);
    return image;
}

void decodeMusicPackagedPicturesAhead(QStringList names) {
    {
        DecodedPictures& decoded = decodedPictures();
        std::lock_guard lock(decoded.mutex);
        names.removeDuplicates();
        // Filtered under the lock, but the work starts after its release.
        names.removeIf([&decoded](const QString& name) { return decoded.images.contains(name); });
    }
    if (names.isEmpty()) return;
    nas::backgroundWork()->start([names] {
        for (const QString& name : names) musicPackagedPicture(name);
    });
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
