/*
 * Supplies the building blocks of the sync wizard and its dialogs: switch rows, the numbered step
 * strip, badges, captioned fields, buttons, scroll areas and dividers. The painted widgets read
 * the theme when they draw. The step strip and the badge measure and draw with fonts from a shared
 * helper each, which keeps their size hints in line with the drawing. Several of the functions
 * return a widget without a parent, which the caller has to place.
 */
#include "features/sync/sync_wizard_widgets.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {

using ui::makeLabel;
using ui::NasTextColor;

// `onChanged` must hold a function, as it is called without a check. Without a subtitle no label
// is made, so the row is only as tall as its check box.
SyncSwitchRow::SyncSwitchRow(const QString& title, const std::optional<QString>& subtitle, bool on,
                             std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    _box = new QCheckBox(title, this);
    // Set before the connection below, so the starting state does not call back.
    _box->setChecked(on);
    connect(_box, &QCheckBox::toggled, this, [callback = std::move(onChanged)](bool checked) { callback(checked); });
    column->addWidget(_box);
    if (subtitle) {
        ui::NasElidedLabel* hint = makeLabel(*subtitle, 11, QFont::Normal, NasTextColor::secondary());
        hint->setWrapping(true);
        hint->setContentsMargins(24, 0, 0, 0);
        column->addWidget(hint);
    }
}

namespace {
constexpr int kCircle = 22;
constexpr int kGap = 8;
constexpr int kLine = 36;

QFont stripFont(const QWidget* widget, bool bold) {
    QFont f = widget->font();
    f.setPixelSize(12);
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return f;
}
}  // namespace

SyncStepStrip::SyncStepStrip(QStringList labels, QWidget* parent) : QWidget(parent), _labels(std::move(labels)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SyncStepStrip::setStep(int step) {
    // A repaint is enough: the size hint does not depend on the current step.
    _step = step;
    update();
}

QSize SyncStepStrip::sizeHint() const {
    // Measured in the bold font for every label, since each can become the current one; the strip
    // then keeps its size as the steps advance.
    const QFontMetrics metrics(stripFont(this, true));
    int width = 0;
    for (const QString& label : _labels) width += kCircle + kGap + metrics.horizontalAdvance(label) + kGap;
    // Lines stand only between steps. Three labels of 40 px take 3 * 78 = 234, and two lines with
    // their gaps add 88, which makes 322.
    width += int(_labels.size() - 1) * (kLine + kGap);
    return {width, kCircle + 8};
}

// A running `x` walks from left to right, and each part moves it on by its own width and a gap,
// the same amounts that `sizeHint` adds up.
void SyncStepStrip::paintEvent(QPaintEvent*) {
    const ui::NasTheme& theme = ui::nasTheme(this);
    const QColor primary = theme.colors.primary;
    QColor neutral = theme.colors.onSurface;
    neutral.setAlphaF(0.12f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int mid = height() / 2;
    int x = 0;
    for (int i = 0; i < _labels.size(); ++i) {
        if (i > 0) {
            painter.setPen(QPen(theme.dividerColor, 1));
            painter.drawLine(x, mid, x + kLine, mid);
            x += kLine + kGap;
        }
        // Circles are filled up to and including the current step, but only the current label is
        // bold and primary: with `_step` at 1, circles 1 and 2 are filled and the second label
        // stands out.
        const bool reached = i <= _step;
        const QRectF circle(x, mid - kCircle / 2.0, kCircle, kCircle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(reached ? primary : neutral);
        painter.drawEllipse(circle);
        painter.setPen(reached ? theme.colors.onPrimary : theme.colors.onSurfaceVariantOrOnSurface());
        painter.setFont(stripFont(this, true));
        painter.drawText(circle, Qt::AlignCenter, QString::number(i + 1));
        x += kCircle + kGap;
        const bool current = i == _step;
        painter.setFont(stripFont(this, current));
        painter.setPen(current ? primary : theme.colors.onSurfaceVariantOrOnSurface());
        // Uses the font just set for this label, so the next step follows the text as drawn. The 2
        // px added to the rectangle are spare room for the last letter and do not move `x`.
        const int width = QFontMetrics(painter.font()).horizontalAdvance(_labels[i]);
        painter.drawText(QRect(x, 0, width + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, _labels[i]);
        x += width + kGap;
    }
}

SyncBadge::SyncBadge(const QString& text, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), _text(text), _color(std::move(color)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Derived from the widget's font on each call rather than stored, so both the size hint and the
// painting have to go through it.
QFont SyncBadge::badgeFont() const {
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize SyncBadge::sizeHint() const {
    // Room around the word, clear of the outline (as a sync chip's), measured in the fonts it is drawn in: a Chinese
    // word's font stands taller than the interface font.
    const QSize text = QFontMetrics(badgeFont()).size(Qt::TextSingleLine, _text);
    // 7 px at each side and 5 px above and below: a word of 20 by 14 makes a badge of 34 by 24.
    return {text.width() + 14, text.height() + 10};
}

void SyncBadge::paintEvent(QPaintEvent*) {
    const ui::NasColorScheme& scheme = ui::nasTheme(this).colors;
    // The fallback is chosen while painting, so a badge without a colour of its own follows the
    // theme's primary.
    const QColor color = _color.value_or(scheme.primary);
    constexpr double kTint = 0.12;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui::paintRoundedBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, ui::withOpacity(color, kTint), ui::withOpacity(color, 0.4));
    painter.setFont(badgeFont());
    // Takes the same tint as the fill, because the ink is chosen for the ground it stands on.
    painter.setPen(scheme.chipText(color, kTint));
    painter.drawText(rect(), Qt::AlignCenter, _text);
}

namespace {

// The layout makes the caption and the field children of the returned box, so they are deleted
// with it. An empty but present `supporting` still adds a hint label; only `nullopt` leaves it
// out.
QWidget* captionAbove(QLabel* caption, QWidget* field, const std::optional<QString>& supporting, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(caption);
    column->addWidget(field);
    if (supporting) {
        ui::NasElidedLabel* hint = makeLabel(*supporting, 11, QFont::Normal, NasTextColor::secondary());
        hint->setWrapping(true);
        column->addWidget(hint);
    }
    return box;
}

}  // namespace

QWidget* syncLabelledField(const QString& caption, QWidget* field, const std::optional<QString>& supporting, QWidget* parent) {
    return captionAbove(makeLabel(caption, 12, QFont::DemiBold, NasTextColor::onSurface()), field, supporting, parent);
}

// For a caption that comes from a text source: the label starts empty and is handed to `keepText`
// along with the source. The box has no parent yet.
QWidget* syncLabelledField(ui::TextSource caption, QWidget* field) {
    QLabel* label = makeLabel(QString(), 12, QFont::DemiBold, NasTextColor::onSurface());
    ui::keepText(label, std::move(caption));
    return captionAbove(label, field, std::nullopt, nullptr);
}

// Made without text or parent: the label comes from the translation key through `keepText`, and
// `name` becomes the object name by which the button can be found.
ui::NasButton* syncDialogButton(const char* name, const char* textKey, bool filled, std::function<void()> onPressed) {
    auto* button = new ui::NasButton(QString(), filled ? ui::NasButton::Variant::filled : ui::NasButton::Variant::text, std::move(onPressed));
    button->setObjectName(QString::fromLatin1(name));
    ui::keepText(button, ui::translated(QString::fromLatin1(textKey)));
    return button;
}

// Narrows a dialog to its window: 560 wanted in a window 400 px wide gives 400, in one of 900 it
// stays 560. Without a parent, or while the window's width is 0, the wanted width is returned.
int syncDialogWidth(const QWidget* parent, int wanted) {
    const QWidget* window = parent ? parent->window() : nullptr;
    return window && window->width() > 0 ? std::min(wanted, window->width()) : wanted;
}

// Scrolls along one axis only. The bar across it is switched off, so content too wide or too tall
// for the other axis gets no bar there.
QScrollArea* syncScroll(QWidget* content, Qt::Orientation direction) {
    auto* area = new QScrollArea;
    ui::makeTransparentScroll(area, content);
    const bool vertical = direction == Qt::Vertical;
    area->setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    return area;
}

namespace {
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    // The temporary painter lives until the end of the statement, so painting has ended before the
    // event returns.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ui::nasTheme(this).dividerColor); }
};
}  // namespace

QWidget* syncDivider(QWidget* parent) { return new Divider(parent); }

}  // namespace nas

#include "moc_sync_wizard_widgets.cpp"
