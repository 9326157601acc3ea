/*
 * Paints one photo at a time and turns sideways drags and wheel movement into steps of -1 or +1.
 * It never changes the photo itself: a step goes to the `_onStep` callback, and a new photo
 * arrives through `setUrl`, which fills `_image` at once from the cache or later from the loader's
 * callback.
 */
#include "features/photo/memories/photo_chapter_stage.h"

#include "features/photo/memories/photo_memory_widgets.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QUrl>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>

namespace nas {
namespace {

// A pause this long between horizontal wheel events starts a new gesture.
constexpr qint64 kWheelGestureGapMs = 250;
constexpr double kDragThreshold = 8;

}  // namespace

PhotoChapterStage::PhotoChapterStage(ui::NasImageLoader& loader, QMap<QString, QString> headers, std::function<void(int)> onStep, QWidget* parent)
    : QWidget(parent), _loader(loader), _headers(std::move(headers)), _onStep(std::move(onStep)) {
    setObjectName(QStringLiteral("chapterStage"));
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PhotoChapterStage::~PhotoChapterStage() = default;

// Setting the current url again returns early, so it neither repaints nor retries a failed load.
void PhotoChapterStage::setUrl(const QString& url) {
    if (url == _url) return;
    _url = url;
    _failed = false;
    _image = _loader.cached(QUrl(url), kDecodeWidth);
    _ticket.reset();
    if (_image.isNull()) {
        QPointer<PhotoChapterStage> self(this);
        _ticket = _loader.load(QUrl(url), _headers, kDecodeWidth, [self, url](const QImage& image) {
            // The answer may come after the widget is gone or has moved to another url; either way
            // it is dropped, so a late photo can't replace the current one.
            if (!self || self->_url != url) return;
            self->_image = image;
            self->_failed = image.isNull();
            self->update();
        });
    }
    update();
}

int PhotoChapterStage::stepOfDrag(double velocity) {
    if (std::abs(velocity) < kSwipeSpeed) return 0;
    return velocity >= 0 ? -1 : +1;
}

void PhotoChapterStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 12, 12);
    painter.setClipPath(clip);
    const auto& colors = ui::nasTheme(this).colors;
    painter.fillRect(rect(), colors.surfaceContainerHighestOrSurface());
    if (!_image.isNull()) {
        painter.drawImage(QRectF(rect()), _image, coverCrop(_image.size(), size()));
    } else if (_failed) {
        ui::paintIcon(painter, ui::NasIcon::brokenImage, QRectF(width() / 2.0 - 24, height() / 2.0 - 24, 48, 48), colors.onSurfaceVariantOrOnSurface());
    }
}

void PhotoChapterStage::mousePressEvent(QMouseEvent* event) {
    _pressAt = event->position();
    _pressTime.start();
    QWidget::mousePressEvent(event);
}

void PhotoChapterStage::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF moved = event->position() - _pressAt;
    if (_pressTime.isValid() && std::abs(moved.x()) >= kDragThreshold && std::abs(moved.x()) > std::abs(moved.y())) {
        // Speed is the average over the whole press, with at least 1 ms to avoid dividing by zero.
        // A drag of -90 px in 500 ms gives -180 px/s and steps +1; over 1 s it gives -90 and does
        // nothing.
        const double seconds = std::max<qint64>(1, _pressTime.elapsed()) / 1000.0;
        if (const int step = stepOfDrag(moved.x() / seconds); step != 0 && _onStep) _onStep(step);
    }
    _pressTime.invalidate();
    QWidget::mouseReleaseEvent(event);
}

void PhotoChapterStage::wheelEvent(QWheelEvent* event) {
    const int dx = event->angleDelta().x();
    if (dx == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    const bool newGesture = !_lastWheel.isValid() || _lastWheel.elapsed() > kWheelGestureGapMs;
    // Restarting at each event measures the gap from the last one: events at 0, 200 and 400 ms
    // step once, and one at 700 ms steps again.
    _lastWheel.start();
    if (newGesture && _onStep) _onStep(dx > 0 ? -1 : +1);
}

}  // namespace nas

#include "moc_photo_chapter_stage.cpp"
