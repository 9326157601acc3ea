#pragma once

#include "features/music/shell/compat/ui/custom_network_image.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;

namespace nas::music {

// A picture packaged with the music area, by its path under assets/music ("icons/default_cover.jpg"); decoded
// once and kept. Null when there is no such picture. Safe on any thread.
QImage musicPackagedPicture(const QString& name);
// Decodes on a worker thread those of `names` not decoded yet, so that the paint that first shows them does not.
// A view that knows which pictures it will paint asks for them when it gets its entries.
void decodeMusicPackagedPicturesAhead(QStringList names);
// The default cover scaled to cover `box`.
void paintMusicDefaultCover(QPainter& painter, const QRectF& box);

// A cover of the music lists: the server's cover at `url`, or the packaged default cover for a blank address
// (without a request) and for every load error.
class MusicCoverImage : public CustomNetworkImage {
public:
    explicit MusicCoverImage(const QString& url, double radius = 0, QWidget* parent = nullptr);
};

}  // namespace nas::music
