/*
 * Draws a turning record with the song's cover in its middle. The costly part, scaling and
 * clipping disc and cover, is done once into a pixmap, and each animation step only asks for a
 * repaint that draws this pixmap rotated. The animation runs while two flags agree, playing from
 * the owner and shown from the watch, and both paths end in syncSpin. A cover that arrives later
 * triggers a repaint too, and its new cache key makes the face compose again.
 */
#include "features/music/player_views/dock/music_disc_cover.h"

#include "features/music/player_views/dock/music_cover_picture.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/scope/shown_watch.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace nas::music {

void MusicDiscFace::paint(QPainter& painter, const QRectF& square, double turn, const QString& discAsset, const QImage& cover,
                          double coverSize, const QColor& coverBackdrop, qreal pixelRatio) {
    // The face is composed in device pixels to stay sharp: a 58 wide square at ratio 1.5 gives 87
    // pixels.
    const QSize size = (square.size() * pixelRatio).toSize();
    if (size.isEmpty()) return;
    // Everything that goes into the face is compared here, so a new input to the drawing must join
    // this test or the old face stays. The turn is left out on purpose, since it changes with each
    // frame.
    if (size != _size || discAsset != _asset || cover.cacheKey() != _coverKey || coverSize != _coverSize || coverBackdrop.rgba() != _backdrop) {
        _size = size;
        _asset = discAsset;
        _coverKey = cover.cacheKey();
        _coverSize = coverSize;
        _backdrop = coverBackdrop.rgba();
        QImage face(size, QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
        QPainter compose(&face);
        compose.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF whole(QPointF(0, 0), QSizeF(size));
        const QImage disc = musicAssetImage(discAsset);
        if (!disc.isNull()) compose.drawImage(whole, disc);
        const double hole = coverSize * pixelRatio;
        const QRectF round(whole.center() - QPointF(hole / 2, hole / 2), QSizeF(hole, hole));
        QPainterPath clip;
        clip.addEllipse(round);
        compose.setClipPath(clip);
        compose.fillRect(round, coverBackdrop);
        if (!cover.isNull()) {
            // Cover fit: the picture's shorter side fills the circle.
            const QSizeF scaled = QSizeF(cover.size()).scaled(round.size(), Qt::KeepAspectRatioByExpanding);
            // Centred, so the overhang is cut evenly: a 300x200 cover in a 60 pixel circle scales
            // to 90x60, and the clip takes 15 pixels off each side.
            compose.drawImage(QRectF(round.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), cover);
        }
        compose.end();
        _face = QPixmap::fromImage(face);
    }
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The origin moves to the centre before the rotation; otherwise the disc would swing around
    // the widget's corner.
    painter.translate(square.center());
    painter.rotate(turn * 360.0);
    painter.drawPixmap(QRectF(-square.width() / 2, -square.height() / 2, square.width(), square.height()), _face, QRectF(_face.rect()));
    painter.restore();
}

MusicPlayDiscCover::MusicPlayDiscCover(Params params, QWidget* parent)
    : QWidget(parent), _params(std::move(params)), _spin(new QVariantAnimation(this)), _cover(new MusicCoverPicture(this)) {
    setObjectName(QStringLiteral("musicDiscCover"));
    setFixedSize(_params.discSize, _params.discSize);
    _spin->setStartValue(0.0);
    _spin->setEndValue(1.0);
    _spin->setDuration(int(_params.period.count()));
    // Loops without end; value 1.0 is a full turn and looks the same as 0.0, so the jump back does
    // not show.
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(_cover, &MusicCoverPicture::changed, this, qOverload<>(&QWidget::update));
    if (_params.onTap) setCursor(Qt::PointingHandCursor);
    new ui::ShownWatch(this, [this](bool shown) {
        _shown = shown;
        syncSpin();
    });
}

void MusicPlayDiscCover::setPlaying(bool playing) {
    _playing = playing;
    syncSpin();
}

// Resumes a paused animation instead of starting it, because start() would put the disc back to
// angle zero. Calling it again with unchanged flags does nothing.
void MusicPlayDiscCover::syncSpin() {
    if (_playing && _shown) {
        if (_spin->state() == QAbstractAnimation::Paused)
            _spin->resume();
        else if (_spin->state() == QAbstractAnimation::Stopped)
            _spin->start();
    } else if (_spin->state() == QAbstractAnimation::Running) {
        _spin->pause();
    }
}

double MusicPlayDiscCover::turn() const { return _spin->currentValue().toDouble(); }
bool MusicPlayDiscCover::spinning() const { return _spin->state() == QAbstractAnimation::Running; }

void MusicPlayDiscCover::setDiscAsset(const QString& asset) {
    if (asset == _discAsset) return;
    _discAsset = asset;
    update();
}

// Decoded at twice the logical size, 80 pixels for a 40 wide cover, to leave detail for
// high-density screens.
void MusicPlayDiscCover::setCoverUrl(const QString& url) { _cover->setUrl(url, _params.coverSize * 2); }

void MusicPlayDiscCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto& colours = ui::nasTheme(this).colors;
    const QColor backdrop = ui::withOpacity(colours.surfaceContainerHighestOrSurface(), 0.4);
    _face.paint(painter, QRectF(rect()), turn(), _discAsset, _cover->image(), _params.coverSize, backdrop, devicePixelRatioF());
}

void MusicPlayDiscCover::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the disc does not count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _params.onTap) _params.onTap();
}

}  // namespace nas::music

#include "moc_music_disc_cover.cpp"
