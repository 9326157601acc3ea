/*
 * Shows a cover with a shadow and, on a click, a larger one over the whole window that can be
 * zoomed and dragged. The cover asks for a second address at the preview size and makes the
 * preview a child of its window. In the preview, zoom and pan are the only state behind imageBox,
 * and whatever changes them or the window's size must set the image's geometry again. Press, move
 * and release work together to tell a drag from a closing click.
 */
#include "features/music/shell/detail/view/music_detail_cover.h"

#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/api_controller.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace nas::music {

namespace {

constexpr int kPreviewSize = 800;

}  // namespace

QString coverUrlOf(const QString& path, int size) {
    const QString trimmed = path.trimmed();
    return trimmed.isEmpty() ? QString() : ApiController::instance().getMusicCoverUrl(trimmed, size);
}

MusicDetailCover::MusicDetailCover(const QString& coverPath, int size, double radius, bool circle, QWidget* parent)
    : QWidget(parent), _path(coverPath.trimmed()), _url(coverUrlOf(coverPath, int(std::lround(size * 2.0)))), _size(size), _radius(circle ? size / 2.0 : radius) {
    setObjectName(QStringLiteral("musicDetailCover"));
    setFixedSize(size, size);
    _image = new MusicCoverImage(_url, _radius, this);
    _image->setGeometry(rect());
    // The image child would otherwise be the target of the click that mouseReleaseEvent waits for.
    _image->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(kShadowBlur);
    shadow->setOffset(0, kShadowOffset);
    shadow->setColor(QColor(0, 0, 0, 41));
    setGraphicsEffect(shadow);
    if (!_url.isEmpty()) setCursor(Qt::PointingHandCursor);
}

void MusicDetailCover::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the cover cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openPreview();
}

QWidget* MusicDetailCover::openPreview() {
    if (_url.isEmpty()) return nullptr;
    auto* preview = new MusicCoverPreview(coverUrlOf(_path, kPreviewSize), window());
    preview->show();
    preview->setFocus();
    return preview;
}

MusicCoverPreview::MusicCoverPreview(const QString& url, QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("musicCoverPreview"));
    // The preview deletes itself when closed, so a pointer from openPreview must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(window->rect());
    // No layout holds the preview, so it watches the window to follow its size.
    window->installEventFilter(this);
    _image = new MusicCoverImage(url, 16, this);
    _image->setAttribute(Qt::WA_TransparentForMouseEvents);
    _image->setGeometry(imageBox().toAlignedRect());
    raise();
}

// The cover fitted into the allowed box, then zoomed about its centre and moved by the drag.
QRectF MusicCoverPreview::imageBox() const {
    // In a window of 1000 by 700 the side is min(952, 720, 604) = 604, or 755 at a zoom of 1.25.
    // The lower bound keeps a tiny window from giving a negative size.
    const double side = std::max(0.0, std::min({std::min(width() - 48.0, 720.0), height() - 96.0}));
    const QSizeF size(side * _zoom, side * _zoom);
    return {QPointF(width() / 2.0, height() / 2.0) + _pan - QPointF(size.width() / 2, size.height() / 2), size};
}

void MusicCoverPreview::zoomBy(double factor) {
    _zoom = std::clamp(_zoom * factor, 1.0, kMaxZoom);
    // Back at the fitted size the drag is forgotten, so the cover is centred again.
    if (_zoom == 1.0) _pan = {};
    _image->setGeometry(imageBox().toAlignedRect());
}

bool MusicCoverPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        _image->setGeometry(imageBox().toAlignedRect());
    }
    return QWidget::eventFilter(watched, event);
}

void MusicCoverPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 222));
}

void MusicCoverPreview::wheelEvent(QWheelEvent* event) {
    zoomBy(event->angleDelta().y() > 0 ? 1.25 : 0.8);
    // Accepting the event keeps the page under the preview from scrolling too.
    event->accept();
}

void MusicCoverPreview::mousePressEvent(QMouseEvent* event) {
    _pressAt = event->position();
    _dragged = false;
}

void MusicCoverPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || _zoom <= 1.0) return;
    const QPointF delta = event->position() - _pressAt;
    // _pressAt stays put until the threshold is reached, so small steps add up: an offset of (2,
    // 1) is still a click, (3, 1) starts the drag. From then on it moves along, and each delta is
    // just the latest step.
    if (!_dragged && delta.manhattanLength() < 4) return;
    _dragged = true;
    _pan += delta;
    _pressAt = event->position();
    _image->setGeometry(imageBox().toAlignedRect());
}

void MusicCoverPreview::mouseReleaseEvent(QMouseEvent* event) {
    // At the fitted size _dragged is never set, so a release closes the preview even if the
    // pointer has moved.
    if (event->button() == Qt::LeftButton && !_dragged) close();
}

}  // namespace nas::music
