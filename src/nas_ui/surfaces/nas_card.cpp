/*
 * Paints a rounded box whose border and shadows follow the hover state kept by the base class.
 * Each hoverProgressChanged step recomputes the shadows and hands them to the shadow layer, while
 * a paint works out the border colour afresh from the style, the selection and the current
 * progress.
 */
#include "nas_ui/surfaces/nas_card.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/shadow_layer.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::ui {

NasCard::NasCard(QWidget* child, Callback onTap, QMargins padding, std::optional<int> height, bool selected,
                 QWidget* parent)
    : NasHoverable(parent), shadows_(new NasShadowLayer(this)), selected_(selected) {
    setContentsMargins(padding);
    if (height) setFixedHeight(*height);
    if (child) setContent(child);
    setOnTap(std::move(onTap));
    connect(this, &NasHoverable::hoverProgressChanged, this, [this] { refreshShadows(); });
    connect(this, &NasHoverable::focusedChanged, this, [this] { update(); });
}

void NasCard::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

QColor NasCard::currentBorderColor() const {
    const NasStyleSpecPtr spec = nasStyle(this);
    const QColor primary = nasTheme(this).colors.primary;
    if (selected_) return withOpacity(primary, 0.55);
    // Reached only when not selected, so selection hides the hover blend. At progress 0.5 the
    // border lies midway between the style's colour and primary at 0.30 opacity.
    return lerpColor(spec->borderColor, withOpacity(primary, 0.30), hoverProgress());
}

std::vector<NasShadow> NasCard::currentShadows() const {
    std::vector<NasShadow> shadows = nasStyle(this)->hoverShadows;
    const double t = hoverProgress();
    if (t <= 0) return {};
    // Scales each shadow's own alpha: 0.4 at progress 0.5 becomes 0.2.
    for (auto& s : shadows) s.color = withOpacity(s.color, s.color.alphaF() * t);
    return shadows;
}

void NasCard::refreshShadows() { shadows_->setShadows(currentShadows(), nasStyle(this)->cardRadius); }

void NasCard::paintEvent(QPaintEvent*) {
    const NasStyleSpecPtr spec = nasStyle(this);
    // Setting the radius requests a ring repaint, so doing it unconditionally would ask for
    // another one from every paint.
    if (focusRingRadius() != spec->cardRadius) setFocusRingRadius(spec->cardRadius);
    QPainter painter(this);
    paintRoundedBox(painter, rect(), spec->cardRadius, spec->panelColor, currentBorderColor());
}

}  // namespace nas::ui

#include "moc_nas_card.cpp"
