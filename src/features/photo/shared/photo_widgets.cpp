/*
 * Small painted widgets and builder functions that the photo pages share. The painted widgets look
 * up the theme's colours inside paintEvent instead of storing them, so a repaint is enough to show
 * new ones. Their sizes are set in the constructor or in sizeHint, and the painting relies on the
 * same numbers, so the two must change together. The free functions at the end wrap a given widget
 * in a scroll area or a centring box, set a dialog's width, or pick between a thumbnail and a
 * glyph. The widgets they create have no parent, so the caller must place them in a layout or give
 * them one.
 */
#include "features/photo/shared/photo_widgets.h"

#include "features/photo/shared/photo_context.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/scope/shown_watch.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {

using ui::withOpacity;

PhotoTextButton::PhotoTextButton(ui::NasIcon icon, const QString& label, std::function<void()> onPressed,
                                 std::optional<ui::NasTextColor> color, QWidget* parent)
    : NasPressable(std::move(onPressed), parent), _icon(icon), _color(std::move(color)) {
    setText(label);
    setFocusPolicy(Qt::TabFocus);
    setDrawsOwnFocusRing();  // on its fill, in its words' colour
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

// The numbers mirror paintEvent: 18 for the icon, 6 for the gap after it and 10 of padding on
// either side. A label 50 px wide with an icon asks for 50 + 24 + 20 = 94 px; without an icon it
// asks for 70. The height never falls below 32.
QSize PhotoTextButton::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    const int icon = _icon == ui::NasIcon::none ? 0 : 18 + 6;
    return {text.width() + icon + 20, std::max(32, text.height() + 12)};
}

void PhotoTextButton::paintEvent(QPaintEvent*) {
    const ui::NasTheme& theme = ui::nasTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = _color ? _color->resolve(this) : theme.colors.primary;
    // The disabled ink also replaces a colour given to the constructor.
    if (!isEnabled()) ink = withOpacity(theme.colors.onSurface, 0.38);
    // Opacity of the fill: with hoverValue() at 1 it is 0.08, and 0.18 while also held down. A
    // disabled button gets 0, so no fill shows.
    const double hover = isEnabled() ? 0.08 * hoverValue() + (isDown() ? 0.1 : 0) : 0;
    const QColor fill = withOpacity(ink, hover);
    ui::paintRoundedBox(painter, rect(), theme.textButtonRadius, fill, Qt::transparent);
    if (hasFocus() && isEnabled()) ui::paintFocusRing(painter, rect(), theme.textButtonRadius, theme.colors, {fill, ink});
    QRectF box = QRectF(rect()).adjusted(10, 0, -10, 0);
    if (_icon != ui::NasIcon::none) {
        ui::paintIcon(painter, _icon, QRectF(box.left(), (height() - 18) / 2.0, 18, 18), ink);
        // Moves the text past the icon and its gap, the same 18 + 6 that sizeHint reserves.
        box.setLeft(box.left() + 24);
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

PhotoIcon::PhotoIcon(ui::NasIcon icon, int size, ui::NasTextColor color, QWidget* parent)
    : QWidget(parent), _icon(icon), _color(std::move(color)) {
    setFixedSize(size, size);
    // Clicks pass through to the widget underneath, so a glyph laid over something clickable does
    // not swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PhotoIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ui::paintIcon(painter, _icon, QRectF(rect()), _color.resolve(this));
}

PhotoLinearProgress::PhotoLinearProgress(QWidget* parent) : QWidget(parent) {
    setFixedHeight(3);
    _run.setStartValue(0.0);
    _run.setEndValue(1.0);
    _run.setDuration(1200);
    // A loop count of -1 repeats until stop() is called.
    _run.setLoopCount(-1);
    connect(&_run, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // It runs only while on screen.
    new ui::ShownWatch(this, [this](bool shown) { shown ? _run.start() : _run.stop(); }, ui::ShownWatch::Clipping::counts);
}

void PhotoLinearProgress::paintEvent(QPaintEvent*) {
    const QColor primary = ui::nasTheme(this).colors.primary;
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(primary, 0.2));
    const double t = _run.currentValue().toDouble();
    const double span = width() * 0.35;
    // The bar starts just outside the left edge and ends just outside the right one, so the jump
    // back at the end of a loop is not seen. At a width of 200 the span is 70 and left runs from
    // -70 to 200, passing 65 halfway.
    const double left = -span + (width() + span) * t;
    painter.fillRect(QRectF(left, 0, span, height()), primary);
}

PhotoSwitch::PhotoSwitch(bool on, std::function<void(bool)> onToggled, QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    // Set before the signal is connected, so the initial value does not reach the callback. A
    // later setChecked() that changes the value does.
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    // Must be read before the callback is moved into the lambda below, which leaves onToggled
    // unspecified.
    setEnabled(bool(onToggled));
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::toggled, this, [callback = std::move(onToggled)](bool value) {
        if (callback) callback(value);
    });
}

void PhotoSwitch::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    QColor fill = isChecked() ? c.primary : c.surfaceContainerHighestOrSurface();
    QColor knob = isChecked() ? c.onPrimary : c.onSurfaceVariantOrOnSurface();
    if (!isEnabled()) {
        fill = withOpacity(c.onSurface, isChecked() ? 0.12 : 0.06);
        knob = withOpacity(c.onSurface, 0.38);
    }
    ui::paintRoundedBox(painter, track, track.height() / 2, fill, isChecked() ? Qt::transparent : c.outlineVariantResolved());
    // The knob keeps 3 px of the track around it. At 40 x 24 the track is 38 x 18 and starts at x
    // = 1, so the knob is 12 wide and sits at x = 4 when off and x = 24 when on.
    const double d = track.height() - 6;
    const double x = isChecked() ? track.right() - 3 - d : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(knob);
    painter.drawEllipse(QRectF(x, track.top() + 3, d, d));
}

PhotoDivider::PhotoDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

void PhotoDivider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ui::nasTheme(this).dividerColor); }

QScrollArea* photoScroll(QWidget* content) {
    auto* area = new QScrollArea;
    ui::makeTransparentScroll(area, content);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// The 96 px are kept free beside the body. A window 400 wide gives 304, one 1000 wide is capped at
// 340, and one 250 wide is held at 200. Without a context the width is 340. Only the minimum is
// set, so a layout may still make the body wider.
void fitDialogBody(QWidget* body, const QWidget* context) {
    const int room = context && context->window() ? context->window()->width() - 96 : 340;
    body->setMinimumWidth(std::clamp(room, 200, 340));
}

// Equal stretches above and below centre the child vertically; the alignment flag centres it
// horizontally and keeps it from being stretched to the full width.
QWidget* photoCentred(QWidget* child) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

// Only a missing path leads to the glyph: an empty string still counts as a path and goes to the
// loader.
QWidget* photoThumbSquare(const PhotoContext& context, const std::optional<QString>& path, const PhotoThumbLook& look) {
    QWidget* square = nullptr;
    if (path) {
        square = new ui::NasCoverImage({.url = context.media().thumbnail(*path, look.fetchSize), .headers = context.authHeaders(),
                                        .icon = look.failedIcon, .cacheWidth = look.decodeWidth, .radius = look.radius},
                                       &context.loader());
    } else {
        square = new PhotoIcon(look.emptyIcon, look.emptyIconSize);
    }
    square->setFixedSize(look.edge, look.edge);
    return square;
}

}  // namespace nas

#include "moc_photo_widgets.cpp"
