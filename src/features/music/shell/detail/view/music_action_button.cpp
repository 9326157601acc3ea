/*
 * Draws a pill-shaped button and decides whether its label can be shown whole. The size hint, the
 * fit test and the painting measure with the same font and spacing, so a button given its hinted
 * width shows its label. Colours are worked out from the theme, the look and the enabled state
 * each time they are asked for. A resize only renews the tooltip; painting repeats the fit test
 * itself.
 */
#include "features/music/shell/detail/view/music_action_button.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::music {

namespace {

constexpr int kHeight = 40;
constexpr int kIconSize = 18;
constexpr int kGap = 8;

// Measuring and painting both take their font from here; a different size or weight in one of them
// would make labelFits wrong.
QFont labelFont(const QWidget* widget) {
    QFont font = widget->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

MusicActionButton::MusicActionButton(ui::NasIcon icon, const QString& label, std::function<void()> onTap, Look look, bool wide,
                                     QWidget* parent)
    : ui::NasPressable(std::move(onTap), parent), _icon(icon), _label(label.trimmed()), _look(look), _wide(wide) {
    setObjectName(QStringLiteral("musicActionButton"));
    setFocusRingRadius(1e4);  // a pill
    // The label is its name wherever it is shown, and its tooltip once the button is too narrow to write it whole.
    setText(_label);
    setAccessibleName(_label);
    setFixedHeight(kHeight);
    // A fixed width policy makes a layout use sizeHint as it is, while a wide button grows into
    // the space it is offered.
    setSizePolicy(wide ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MusicActionButton::setIcon(ui::NasIcon icon) {
    _icon = icon;
    // A repaint is enough: the icon always takes kIconSize, so the hinted size does not change.
    update();
}

void MusicActionButton::setLook(Look look) {
    _look = look;
    update();
}

QColor MusicActionButton::background() const {
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    switch (_look) {
    case Look::filled: return colors.primary;
    case Look::tonal: return ui::withOpacity(colors.primary, 0.1);
    case Look::plain: break;
    }
    return ui::withOpacity(colors.surfaceContainerHighestOrSurface(), 0.5);
}

QColor MusicActionButton::foreground() const {
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    // Tested before the look, so a disabled button has the same ink in all three looks.
    if (!isEnabled()) return ui::withOpacity(colors.onSurface, 0.38);
    switch (_look) {
    case Look::filled: return colors.onPrimary.isValid() ? colors.onPrimary : QColor(Qt::white);
    case Look::tonal: return colors.primary;
    case Look::plain: break;
    }
    return colors.onSurface;
}

// A narrow button with a label 60 wide asks for 2 * 14 + 18 + 8 + 60 = 114; without a label it
// asks for 46.
QSize MusicActionButton::sizeHint() const {
    const int padding = _wide ? 16 : 14;
    int width = 2 * padding + kIconSize;
    if (!_label.isEmpty()) width += kGap + QFontMetrics(labelFont(this)).horizontalAdvance(_label);
    return {width, kHeight};
}

// The reverse of sizeHint, and the two have to change together: at a width of 114 the room is 114
// - 28 - 18 - 8 = 60, just enough for that label. In a very narrow button it goes below zero and
// no text fits.
int MusicActionButton::labelRoom() const { return width() - 2 * (_wide ? 16 : 14) - kIconSize - (_label.isEmpty() ? 0 : kGap); }

bool MusicActionButton::labelFits() const { return QFontMetrics(labelFont(this)).horizontalAdvance(_label) <= labelRoom(); }

void MusicActionButton::resizeEvent(QResizeEvent* event) {
    ui::NasPressable::resizeEvent(event);
    setToolTip(labelFits() ? QString() : _label);
}

void MusicActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.5);
    painter.setPen(Qt::NoPen);
    QColor fill = background();
    // QColor::lighter takes a percentage where 100 means unchanged, so full hover gives 106 and
    // half hover 103.
    if (hoverValue() > 0) fill = fill.lighter(100 + int(6 * hoverValue()));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    const QColor ink = foreground();
    const QFont font = labelFont(this);
    const QFontMetrics metrics(font);
    // An action's word is never cut (an ellipsis measured to the pixel cut labels the button was sized to hold):
    // where it does not fit, the button shows its icon alone and names itself in its tooltip.
    const QString label = labelFits() ? _label : QString();
    const int content = kIconSize + (label.isEmpty() ? 0 : kGap + metrics.horizontalAdvance(label));
    // Icon, gap and label are centred as one block: at a width of 200 with a label of 60 the block
    // is 86, the icon starts at 57 and the text at 83.
    const double left = (width() - content) / 2.0;
    ui::paintIcon(painter, _icon, QRectF(left, (height() - kIconSize) / 2.0, kIconSize, kIconSize), ink);
    if (label.isEmpty()) return;
    painter.setFont(font);
    painter.setPen(ink);
    // The extra pixel keeps a fraction lost in the whole-number text width from clipping the last
    // letter.
    painter.drawText(QRectF(left + kIconSize + kGap, 0, metrics.horizontalAdvance(label) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
}

}  // namespace nas::music
