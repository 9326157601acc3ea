/*
 * Draws an icon button with a lit and an unlit look. setLit stores the state and recolours the
 * icon, and paintEvent adds the background from that state.
 */
#include "features/video/list/video_tool_button.h"

#include "nas_core/i18n.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas {

VideoToolButton::VideoToolButton(ui::NasIcon icon, const char* tooltipKey, const char* name, std::function<void()> onPressed)
    : ui::NasIconButton(icon, {.box = 32, .iconSize = 19, .radius = 8}, tooltipKey ? nas::tr(QLatin1String(tooltipKey)) : QString(),
                        std::move(onPressed)) {
    setObjectName(QLatin1String(name));
    if (!tooltipKey) return;
    // Copied into a QString, so the callback doesn't depend on how long the caller's characters
    // live.
    const QString key = QLatin1String(tooltipKey);
    ui::onLanguageChange(this, [this, key] { ui::setPlainToolTip(this, nas::tr(key)); });
}

void VideoToolButton::setLit(bool lit) {
    _lit = lit;
    setProperty("active", lit);
    setIconColor(lit ? std::optional<ui::NasTextColor>(ui::NasTextColor::primary()) : std::nullopt);
    // The wash is drawn from _lit in paintEvent, so a change needs a repaint.
    update();
}

void VideoToolButton::paintEvent(QPaintEvent* event) {
    // The wash goes first so that the icon lands on top. The block ends this painter before the
    // base handler runs, as a widget takes one active painter at a time.
    if (_lit) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor wash = ui::nasTheme(this).colors.primary;
        wash.setAlphaF(0.14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    ui::NasIconButton::paintEvent(event);
}

}  // namespace nas

#include "moc_video_tool_button.cpp"
