/*
 * Paints the small pressable pieces of the header, a text pill with an optional icon and a square
 * icon button, and makes its caption labels. Both pressables leave the tap callback and hover
 * progress to NasPressable and read their colours from the theme at each paint, so they store no
 * colours. The pill measures and draws with the same font, padding and icon gap; a change to its
 * drawing must be matched in its size hint, or the label loses its room.
 */
#include "features/discover/header/discover_chips.h"

#include "features/discover/core/compat/compat_tr.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QLabel>
#include <QPainter>

namespace nas::discover {

namespace {

constexpr int kPillRadius = 14;
constexpr int kPillPadding = 12;
constexpr int kIconGap = 4;

}  // namespace

DiscoverPill::DiscoverPill(const QString& label, Look look, std::function<void()> onTap, QWidget* parent)
    : NasPressable(std::move(onTap), parent), _label(label), _look(look) {
    // The same two heights stand in sizeHint and must agree with these.
    setFixedHeight(look.dense ? 26 : 30);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFocusRingRadius(kPillRadius);
    setAccessibleName(label);
}

QFont DiscoverPill::labelFont() const {
    QFont f = font();
    // A dense pill turns a 10 pt font into 9.2 pt.
    f.setPointSizeF(f.pointSizeF() * (_look.dense ? 0.92 : 1.0));
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize DiscoverPill::sizeHint() const {
    const int text = QFontMetrics(labelFont()).horizontalAdvance(_label);
    const int icon = _look.icon == ui::NasIcon::none ? 0 : iconSize() + kIconGap;
    // A 50 px text without an icon gives 24 + 50 = 74 px; an icon adds its own size and the 4 px
    // gap.
    return {2 * kPillPadding + icon + text, _look.dense ? 26 : 30};
}

QColor DiscoverPill::fillColor() const {
    const auto& c = ui::nasTheme(this).colors;
    return _look.selected ? c.primary : ui::withOpacity(c.primary, 0.06);
}

QColor DiscoverPill::contentColor() const {
    const auto& c = ui::nasTheme(this).colors;
    // This choice must follow fillColor: onPrimary is meant for the solid primary fill, while the
    // 6 percent tint lets the surface show through and needs onSurface.
    return _look.selected ? c.onPrimary : c.onSurface;
}

void DiscoverPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ui::paintRoundedBox(p, rect(), kPillRadius, fillColor(), Qt::transparent);
    // The hover layer lies over the fill and under the icon and text; at a hover value of 0.5 it
    // has 4 percent opacity.
    if (const double hover = hoverValue(); hover > 0)
        ui::paintRoundedBox(p, rect(), kPillRadius, ui::withOpacity(contentColor(), 0.08 * hover), Qt::transparent);
    int x = kPillPadding;
    if (_look.icon != ui::NasIcon::none) {
        const int s = iconSize();
        ui::paintIcon(p, _look.icon, QRectF(x, (height() - s) / 2.0, s, s), contentColor());
        x += s + kIconGap;
    }
    p.setFont(labelFont());
    p.setPen(contentColor());
    // At the hinted width this rectangle is one pixel wider than the measured text, which leaves a
    // little room for rounding.
    p.drawText(QRect(x, 0, width() - x - kPillPadding + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
}

QLabel* discoverTitleRow(const QString& key, QWidget* parent) {
    // The text is read once, when the row is made, so showing another language takes a new row.
    auto* label = new QLabel(dtr(key) + captionColon(), parent);
    ui::usePlainText(label);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.86);
    label->setFont(f);
    return label;
}

DiscoverSquareIcon::DiscoverSquareIcon(ui::NasIcon icon, const QString& tooltip, std::function<void()> onTap, bool filled, QWidget* parent)
    : NasPressable(std::move(onTap), parent), _icon(icon), _filled(filled) {
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFocusRingRadius(10);
    ui::setPlainToolTip(this, tooltip);
}

ui::FocusRingOn DiscoverSquareIcon::fillAndIcon() const {
    const auto& c = ui::nasTheme(this).colors;
    const QColor fill = _filled ? c.primary : c.surfaceContainerHighestOrSurface();
    const QColor icon = _filled ? c.onPrimary : c.onSurfaceVariantOrOnSurface();
    // Fill and icon fade alike when disabled, and paintEvent then leaves out the hover layer.
    if (!isEnabled()) return {ui::withOpacity(fill, 0.5), ui::withOpacity(icon, 0.5)};
    return {fill, icon};
}

void DiscoverSquareIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto [fill, icon] = fillAndIcon();
    ui::paintRoundedBox(p, rect(), 10, fill, Qt::transparent);
    if (const double hover = hoverValue(); hover > 0 && isEnabled()) ui::paintRoundedBox(p, rect(), 10, ui::withOpacity(icon, 0.08 * hover), Qt::transparent);
    // Centres an 18 px icon in the fixed 36 px square: (36 - 18) / 2 = 9.
    ui::paintIcon(p, _icon, QRectF(9, 9, 18, 18), icon);
}

}  // namespace nas::discover

#include "moc_discover_chips.cpp"
