/*
 * Paints a translucent rounded box and, where the style blurs and a backdrop lies above it in the
 * widget tree, first puts the matching part of the blurred backdrop underneath. A paint reads
 * radius, border and style afresh, but the shadow layer keeps its own shadows and radius. These
 * are brought in step directly on show, and by a queued call when a paint finds them out of date.
 */
#include "nas_ui/surfaces/nas_panel.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/shadow_layer.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/surfaces/nas_backdrop_view.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace nas::ui {

NasPanel::NasPanel(QWidget* child, QMargins padding, std::optional<double> radius, std::optional<QColor> border,
                   QWidget* parent)
    : QWidget(parent), shadows_(new NasShadowLayer(this)), radius_(radius), border_(border) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    setChild(child);
}

void NasPanel::setChild(QWidget* child) {
    replaceChild(this, child_, child);
}

void NasPanel::setRadiusFactor(double factor) {
    radiusFactor_ = factor;
    update();
}

// An explicit radius ignores the factor; otherwise a factor of 0.5 on a style radius of 20 gives
// 10.
double NasPanel::effectiveRadius() const { return radius_.value_or(radiusFactor_ * nasStyle(this)->panelRadius); }

QColor NasPanel::effectiveBorder() const { return border_.value_or(nasStyle(this)->borderColor); }

bool NasPanel::shadowsMatchStyle() const {
    return shadows_->shadows() == nasStyle(this)->panelShadows && shadows_->radius() == effectiveRadius();
}

void NasPanel::applyStyleShadows() { shadows_->setShadows(nasStyle(this)->panelShadows, effectiveRadius()); }

void NasPanel::showEvent(QShowEvent* event) {
    // The layer is placed before the first paint: showing it afterwards would repaint everything under it again.
    applyStyleShadows();
    QWidget::showEvent(event);
}

void NasPanel::paintEvent(QPaintEvent*) {
    const NasStyleSpecPtr spec = nasStyle(this);
    const double r = effectiveRadius();
    // After a style change or a new radius while shown. Moving the sibling layer while painting is not allowed;
    // do it right after.
    if (!shadowsMatchStyle()) QMetaObject::invokeMethod(this, [this] { applyStyleShadows(); }, Qt::QueuedConnection);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Reset first, so it stays 0 when the style does not blur or no backdrop is found.
    lastBlurSigma_ = 0;
    if (spec->blurSigma > 0) {
        if (NasBackdropView* backdrop = NasBackdropView::of(this)) {
            const QImage& frosted = backdrop->blurred(spec->blurSigma);
            const QRectF area(mapTo(backdrop, QPoint(0, 0)), size());
            // The blurred image may be smaller than the view, so the panel's area is converted to
            // image pixels. With a view 1000 wide and an image 250 wide sx is 0.25, and a panel at
            // x 200 reads from column 50.
            const double sx = frosted.width() / double(backdrop->width());
            const double sy = frosted.height() / double(backdrop->height());
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), r, r);
            // Keeps the clip and the smooth scaling to the frosted image; the fill and border
            // below are drawn without them.
            painter.save();
            painter.setClipPath(clip);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(rect()), frosted,
                              QRectF(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy));
            painter.restore();
            lastBlurSigma_ = spec->blurSigma;
        }
    }
    paintRoundedBox(painter, rect(), r, spec->panelColor, effectiveBorder());
}

}  // namespace nas::ui

#include "moc_nas_panel.cpp"
