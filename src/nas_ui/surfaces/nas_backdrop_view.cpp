#include "nas_ui/surfaces/nas_backdrop_view.h"

#include "nas_ui/paint/banded_image.h"
#include "nas_ui/paint/blur.h"
#include "nas_ui/paint/row_bands.h"
#include "nas_ui/theme/style_scope.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace nas::ui {

NasBackdropView::NasBackdropView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

NasBackdropView* NasBackdropView::of(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<NasBackdropView*>(w)) return view;
    }
    return nullptr;
}

const QImage& NasBackdropView::backdrop() {
    const NasStyleSpecPtr spec = nasStyle(this);
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (backdrop_.size() != pixels || backdropSpec_ != spec.get()) {
        // The backdrop is smooth gradients only: painted at a quarter of the size and scaled up, it looks the same
        // for a fraction of the work (the window's first paint, and every step of a resize, paints it again).
        // The reduced copy is painted in bands of rows: small enough for this thread alone, where Qt's raster engine
        // would hand each gradient fill to its pool's threads and wait for them.
        constexpr int kReduce = 4;
        QImage reduced((pixels / kReduce).expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&reduced);
            forRowBands(0, reduced.height(), kUnthreadedRows, [&](int top, int rows) {
                painter.save();
                painter.setClipRect(QRect(0, top, reduced.width(), rows));
                painter.scale(double(reduced.width()) / std::max(1, width()), double(reduced.height()) / std::max(1, height()));
                spec->background.paint(painter, QRectF(rect()));
                painter.restore();
            });
        }
        // Drawn up bilinearly: far cheaper than the smooth scaling of QImage::scaled.
        backdrop_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&backdrop_);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), pixels), reduced);
        }
        // Every backdrop starts from an opaque base: marked opaque, the copy to the screen is a plain copy of rows
        // instead of a blend of every pixel.
        backdrop_.reinterpretAsFormat(QImage::Format_RGB32);
        backdrop_.setDevicePixelRatio(dpr);
        backdropSpec_ = spec.get();
        blurred_.clear();
    }
    return backdrop_;
}

const QImage& NasBackdropView::blurred(double sigma) {
    const QImage& source = backdrop();
    auto it = blurred_.find(sigma);
    if (it != blurred_.end()) return it->second;
    // Blur a reduced copy: the result is smooth, so scaling it back up loses nothing visible.
    const double reduce = std::clamp(sigma / 3.0, 1.0, 8.0);
    const QSize small = (QSizeF(source.size()) / reduce).toSize().expandedTo(QSize(1, 1));
    QImage reduced = source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    reduced.setDevicePixelRatio(1);
    QImage result = gaussianBlurred(reduced, sigma * source.devicePixelRatio() / reduce);
    ++blurRenders_;
    return blurred_.emplace(sigma, std::move(result)).first->second;
}

void NasBackdropView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage& image = backdrop();
    const double ratio = image.devicePixelRatio();
    const QRect area = event->rect();
    const QRect pixels = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
    drawImageInBands(painter, QPointF(pixels.topLeft()) / ratio, image, pixels);
}

}  // namespace nas::ui

#include "moc_nas_backdrop_view.cpp"
