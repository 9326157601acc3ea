/*
 * Builds and paints the small widgets of the sync pages: chips, progress bars, pill buttons,
 * tinted strips and switch rows. The widgets hold texts, tones and flags but no resolved colours;
 * each looks its colours up in the theme while painting, chips and strips by way of
 * `syncToneColor`. Where a size follows from a text, the size hint and the paint code measure with
 * the same font and repeat the same paddings, so a number changed in one has to change in the
 * other. Taps leave through the callback given at construction, while the switch row relies on the
 * checked state of its button base.
 */
#include "features/sync/sync_widgets.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace nas {

// The area comes back without a parent, so the caller has to place it in a layout or give it one;
// `content` becomes its child.
QScrollArea* syncPlainScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport is a widget of its own lying over the area, so both have to stop filling or the
    // page's background stays hidden.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turned it on
    return scroll;
}

// `secondary` leaves the switch and shares the last return, which also answers for a value outside
// the enum. Without a default case, a compiler that warns about unhandled enumerators points here
// when a tone is added.
QColor syncToneColor(const QWidget* widget, SyncTone tone) {
    const ui::NasColorScheme& c = ui::nasTheme(widget).colors;
    switch (tone) {
    case SyncTone::primary: return c.primary;
    case SyncTone::error: return c.error;
    case SyncTone::tertiary: return c.tertiaryResolved();
    case SyncTone::secondary: break;
    }
    return ui::nasTextSecondary(widget);
}

SyncChip::SyncChip(const QString& text, SyncTone tone, bool outlined, double fillOpacity, QFont::Weight weight, QWidget* parent)
    : QWidget(parent), _text(text), _tone(tone), _outlined(outlined), _fillOpacity(fillOpacity) {
    // The font is set on the widget itself, so `fontMetrics()` in the size hint and the painter in
    // `paintEvent` both use it.
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(weight);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SyncChip::sizeHint() const {
    // Room around the words, so that they stand clear of the outline: a light line that hugs them reads as their ground.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, _text);
    // 6 px at each side and 5 px above and below: a text of 30 by 13 makes a chip of 42 by 23.
    return {text.width() + 12, text.height() + 10};
}

void SyncChip::paintEvent(QPaintEvent*) {
    const QColor color = syncToneColor(this, _tone);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is drawn half a pixel in, so that a one-pixel outline centred on its edge lies
    // inside the widget and is not cut at the border.
    ui::paintRoundedBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, ui::withOpacity(color, _fillOpacity),
                        _outlined ? ui::withOpacity(color, 0.4) : QColor(Qt::transparent));
    // The scheme picks the ink from the tone and the fill's opacity together, so this must be the
    // opacity the box was filled with.
    painter.setPen(ui::nasTheme(this).colors.chipText(color, _fillOpacity));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, _text);
}

// The clamp keeps the filled part inside the track: 1.3 is stored as 1.0 and -0.2 as 0, and
// `fraction()` returns the stored value.
SyncProgressBar::SyncProgressBar(double fraction, QWidget* parent) : QWidget(parent), _fraction(std::clamp(fraction, 0.0, 1.0)) {
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SyncProgressBar::paintEvent(QPaintEvent*) {
    const QColor primary = ui::nasTheme(this).colors.primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    ui::paintRoundedBox(painter, track, 3, ui::withOpacity(primary, 0.15), Qt::transparent);
    // At 0.25 a track 200 px wide is filled for 50 px; at 0 the fill is skipped.
    if (_fraction > 0) ui::paintRoundedBox(painter, QRectF(0, 0, track.width() * _fraction, track.height()), 3, primary, Qt::transparent);
}

SyncActionButton::SyncActionButton(ui::NasIcon icon, const QString& label, Look look, std::function<void()> onPressed, QWidget* parent)
    : ui::NasPressable(std::move(onPressed), parent), _icon(icon), _look(look) {
    setText(label);
    // Tab reaches the button but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setFocusRingRadius(1e4);  // a pill
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

QSize SyncActionButton::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    // An 18 px icon, a 6 px gap and 14 px at each end: a label 40 px wide asks for 92 px.
    // `paintEvent` centres the same icon, gap and label.
    return {text.width() + 18 + 6 + 28, 34};
}

// The disabled state is tested first because it overrides the look; a disabled text button still
// has no fill. `paintEvent` and the focus ring both take their colours from here.
ui::FocusRingOn SyncActionButton::fillAndInk() const {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    if (!isEnabled()) return {_look == Look::text ? QColor(Qt::transparent) : ui::withOpacity(c.onSurface, 0.12), ui::withOpacity(c.onSurface, 0.38)};
    if (_look == Look::filled) return {c.primary, c.onPrimary};
    return {_look == Look::tonal ? ui::withOpacity(c.primary, 0.14) : QColor(Qt::transparent), c.primary};
}

ui::FocusRingOn SyncActionButton::focusRingOn() const { return fillAndInk(); }

void SyncActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [fill, ink] = fillAndInk();
    const double radius = height() / 2.0;
    ui::paintRoundedBox(painter, QRectF(rect()), radius, fill, Qt::transparent);
    // Hover and press wash over the (possibly translucent) fill.
    const double wash = isEnabled() ? 0.08 * hoverValue() + (isDown() ? 0.1 : 0) : 0;
    // On a filled button the wash takes the ink's colour, since primary over primary would not
    // show. With `hoverValue()` at 1 and the button held down its opacity is 0.08 + 0.1 = 0.18.
    if (wash > 0) ui::paintRoundedBox(painter, QRectF(rect()), radius, ui::withOpacity(_look == Look::filled ? ink : ui::nasTheme(this).colors.primary, wash), Qt::transparent);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // In a button 120 px wide, a 40 px label gives left = (120 - 64) / 2 = 28: the icon spans 28
    // to 46 and the label starts at 52.
    const double left = (width() - (18 + 6 + textWidth)) / 2.0;
    ui::paintIcon(painter, _icon, QRectF(left, (height() - 18) / 2.0, 18, 18), ink);
    painter.setPen(ink);
    painter.drawText(QRectF(left + 24, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// The layout makes `content` a child of the strip. `onTap` may be empty; the release handler
// checks it.
SyncTintedStrip::SyncTintedStrip(QWidget* content, SyncTone tone, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _tone(tone), _onTap(std::move(onTap)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(content);
    setCursor(Qt::PointingHandCursor);
}

void SyncTintedStrip::paintEvent(QPaintEvent*) {
    const QColor color = syncToneColor(this, _tone);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui::paintRoundedBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, ui::withOpacity(color, 0.10),
                        ui::withOpacity(color, 0.35));
}

// A release counts as a tap only inside the strip, so dragging off before letting go cancels it.
// The callback runs last, and nothing of the strip is read here after it.
void SyncTintedStrip::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

SyncToggleRow::SyncToggleRow(const QString& title, const QString& subtitle, bool on, QWidget* parent)
    : QAbstractButton(parent), _subtitle(subtitle) {
    setText(title);
    setCheckable(true);
    // Set while nothing can be connected yet, so the starting state reaches no `toggled` listener.
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // as tall as its texts at its width
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SyncToggleRow::setTexts(const QString& title, const QString& subtitle) {
    _subtitle = subtitle;
    setText(title);
    // New texts may wrap into another number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
}

namespace {

// The 42 px track starts at width - 46, which leaves 4 px to its right and 12 px between it and
// the texts.
constexpr int kSwitchRoom = 58;     // the switch at the row's right end and the gap before it
constexpr int kLeastTextRoom = 140;
constexpr int kSubtitleGap = 2;

// The rectangle is far taller than a text needs, so only the width limits the wrapping. A row
// narrower than the switch would give a room of 0 or less, which is raised to 1.
int wrappedHeight(const QFont& font, int room, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, room), 1 << 20), Qt::TextWordWrap, text).height();
}

}  // namespace

QFont SyncToggleRow::subtitleFont() const {
    QFont small = font();
    small.setPixelSize(12);
    return small;
}

std::pair<int, int> SyncToggleRow::textHeights(int room) const {
    return {wrappedHeight(font(), room, text()), _subtitle.isEmpty() ? 0 : wrappedHeight(subtitleFont(), room, _subtitle)};
}

// With a 17 px title and a 15 px subtitle the sum is 17 + 2 + 15 + 12 = 46, raised to 52; a title
// wrapped to 34 px gives 63. Without a subtitle, 17 + 16 = 33 is raised to 40.
int SyncToggleRow::heightForWidth(int width) const {
    const auto [title, subtitle] = textHeights(width - kSwitchRoom);
    return _subtitle.isEmpty() ? std::max(40, title + 16) : std::max(52, title + kSubtitleGap + subtitle + 12);
}

QSize SyncToggleRow::sizeHint() const { return {360, heightForWidth(360)}; }

QSize SyncToggleRow::minimumSizeHint() const { return {kSwitchRoom + kLeastTextRoom, heightForWidth(kSwitchRoom + kLeastTextRoom)}; }

void SyncToggleRow::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(width() - 46, (height() - 24) / 2.0, 42, 24);
    // The title and the subtitle under it, each wrapped in the room the switch leaves, as a block in the middle.
    const int room = width() - kSwitchRoom;
    // Measured with the same room as in `heightForWidth`, so the texts wrap here as they did when
    // the height was worked out.
    const auto [title, subtitle] = textHeights(room);
    // In a 52 px row with texts of 17 and 15 px, top is (52 - 17 - 17) / 2 = 9 and the subtitle
    // starts at 28.
    const double top = (height() - title - (_subtitle.isEmpty() ? 0 : kSubtitleGap + subtitle)) / 2.0;
    painter.setPen(c.onSurface);
    painter.drawText(QRectF(0, top, room, title), Qt::AlignLeft | Qt::TextWordWrap, text());
    if (!_subtitle.isEmpty()) {
        painter.setFont(subtitleFont());
        painter.setPen(ui::nasTextSecondary(this));
        painter.drawText(QRectF(0, top + title + kSubtitleGap, room, subtitle), Qt::AlignLeft | Qt::TextWordWrap, _subtitle);
    }
    const bool on = isChecked();
    ui::paintRoundedBox(painter, track, 12, on ? c.primary : ui::withOpacity(c.onSurface, 0.12),
                        on ? QColor(Qt::transparent) : ui::withOpacity(c.onSurface, 0.4));
    const double knob = on ? 18 : 14;
    // The centre sits half the track's height from its end: in a 360 px row the track spans 314 to
    // 356, so the knob is centred at 344 when on and at 326 when off.
    const QPointF centre(on ? track.right() - 12 : track.left() + 12, track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? c.onPrimary : ui::withOpacity(c.onSurface, 0.55));
    painter.drawEllipse(centre, knob / 2, knob / 2);
}

}  // namespace nas

#include "moc_sync_widgets.cpp"
