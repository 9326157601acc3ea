/*
 * Paints a glyph over the whole of a fixed square, resolving its colour at each paint, so a new
 * icon or colour needs just a repaint.
 */
#include "nas_ui/controls/nas_icon_view.h"

#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::ui {

NasIconView::NasIconView(NasIcon icon, int size, std::optional<NasTextColor> color, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), color_(std::move(color)) {
    setFixedSize(size, size);
    // Mouse events pass to what lies beneath, so an icon laid on a button does not block its
    // clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NasIconView::setIcon(NasIcon icon) {
    icon_ = icon;
    update();
}

void NasIconView::setColor(std::optional<NasTextColor> color) {
    color_ = std::move(color);
    update();
}

QColor NasIconView::effectiveColor() const { return color_ ? color_->resolve(this) : nasTheme(this).colors.onSurface; }

void NasIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintIcon(painter, icon_, QRectF(rect()), effectiveColor());
}

}  // namespace nas::ui

#include "moc_nas_icon_view.cpp"
