/*
 * Sizes and paints a push button from the theme, which is read again at each call, so no colour is
 * kept here. effectiveBackground and labelColor turn variant and tone into the enabled colours.
 * paintEvent starts from those two, then either replaces them with faded ones when disabled or
 * lays a hover and press tint over the fill. sizeHint and paintEvent both count the icon, kIconGap
 * and the text, so a change to that arrangement has to be made in both.
 */
#include "nas_ui/controls/nas_button.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::ui {

namespace {
constexpr int kIconGap = 6;
}  // namespace

NasButton::NasButton(const QString& label, Variant variant, std::function<void()> onPressed, QWidget* parent)
    : NasPressable(std::move(onPressed), parent), variant_(variant) {
    setText(label);
    setFocusPolicy(Qt::TabFocus);  // clicks do not focus it, so the ring only follows the keyboard
    setDrawsOwnFocusRing();  // on its fill, in its words' colour
    // Set on the widget itself, so that fontMetrics() in sizeHint measures with the same font that
    // paintEvent draws with.
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

void NasButton::setTone(Tone tone) {
    tone_ = tone;
    update();
}

void NasButton::setLeadingIcon(NasIcon icon, int size) {
    icon_ = icon;
    iconSize_ = size;
    // An icon changes the width in sizeHint, so the layout has to ask again; a new tone changes
    // colours alone and needs just the repaint.
    updateGeometry();
    update();
}

QColor NasButton::effectiveBackground() const {
    if (variant_ != Variant::filled) return Qt::transparent;
    const NasColorScheme& c = nasTheme(this).colors;
    return tone_ == Tone::destructive ? c.errorFill() : c.primary;
}

QColor NasButton::labelColor() const {
    const NasColorScheme& c = nasTheme(this).colors;
    const bool destructive = tone_ == Tone::destructive;
    if (variant_ != Variant::filled) return destructive ? c.readableText(c.error) : c.primary;
    return destructive ? c.onError : c.onPrimary;
}

// An unfilled button with a 16 px icon and a label 60 px wide comes to 16 + 6 + 60 + 24 = 106 px;
// the height never goes below 36.
QSize NasButton::sizeHint() const {
    const QMarginsF pad = variant_ == Variant::filled ? nasTheme(this).filledButton.padding : QMarginsF(12, 8, 12, 8);
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    const int icon = icon_ == NasIcon::none ? 0 : iconSize_ + kIconGap;
    return {icon + text.width() + int(pad.left() + pad.right()), std::max(36, text.height() + int(pad.top() + pad.bottom()))};
}

void NasButton::paintEvent(QPaintEvent*) {
    const NasTheme& theme = nasTheme(this);
    const NasColorScheme& c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool filled = variant_ == Variant::filled;
    const bool outlined = variant_ == Variant::outlined;
    const double radius = filled ? theme.filledButton.radius : outlined ? theme.outlinedButton.radius : theme.textButtonRadius;
    QColor fill = effectiveBackground();
    QColor text = labelColor();
    if (!isEnabled()) {
        fill = filled ? withOpacity(c.onSurface, 0.12) : QColor(Qt::transparent);
        text = withOpacity(c.onSurface, 0.38);
    } else {
        // The tint has the label's colour: 0.08 opaque when fully hovered, 0.18 when also held
        // down.
        const QColor overlay = withOpacity(filled ? text : labelColor(), 0.08 * hoverValue() + (isDown() ? 0.1 : 0));
        // A filled button blends the tint into its fill, giving one colour to paint and to hand to
        // the focus ring; the other variants paint the tint itself, so what lies behind them shows
        // through.
        fill = filled ? compositeOver(overlay, fill) : overlay;
    }
    QColor border = Qt::transparent;
    if (outlined) border = isEnabled() ? theme.outlinedButton.outline : withOpacity(c.onSurface, 0.12);
    paintRoundedBox(painter, rect(), radius, fill, border);
    if (hasFocus() && isEnabled()) paintFocusRing(painter, rect(), radius, c, {fill, text});
    painter.setFont(font());
    QRect label = rect();
    if (icon_ != NasIcon::none) {
        // Icon and label are centred together.
        const int width = iconSize_ + kIconGap + fontMetrics().horizontalAdvance(this->text());
        // With a 16 px icon, a 60 px label and the centre at x = 60, the group is 82 wide: the
        // icon starts at 19 and the label at 41.
        const int left = rect().center().x() - width / 2;
        paintIcon(painter, icon_, QRectF(left, rect().center().y() - iconSize_ / 2.0, iconSize_, iconSize_), text);
        label.setLeft(left + iconSize_ + kIconGap);
        painter.setPen(text);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, this->text());
        return;
    }
    painter.setPen(text);
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, this->text());
}

}  // namespace nas::ui

#include "moc_nas_button.cpp"
