/*
 * Draws a combo box in the theme's style and decides who moves its selection. A pick arrives
 * through the activated signal: with a caller's value set, the box goes back to that value before
 * the callback hears of the pick, and setValue moves it later. The width comes from the longest
 * text and is cached until the items, font or style change. The pop-up list is given its font and
 * colours just before it opens.
 */
#include "nas_ui/inputs/nas_dropdown.h"

#include "nas_ui/inputs/nas_dropdown_list.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/paint/font_preload.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

namespace nas::ui {

namespace {
constexpr int kArrow = 18;
}

NasDropdown::NasDropdown(Params params, QWidget* parent)
    : QComboBox(parent),
      decoration_(std::move(params.decoration)),
      hint_(std::move(params.hint)),
      onChanged_(std::move(params.onChanged)),
      value_(params.value),
      dense_(params.dense.value_or(true)),
      expanded_(params.expanded) {
    for (const auto& item : params.items) addItem(item.label, item.value);
    const std::optional<QVariant> shown = params.value ? params.value : params.initialValue;
    // A value that no item carries gives -1 from findData, so the box then shows no choice, just
    // as with no value at all.
    setCurrentIndex(shown ? findData(*shown) : -1);
    setEnabled(static_cast<bool>(onChanged_));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(expanded_ ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(textFont(this));
    // Connected after the items above are added, so that filling the box does not ask for a new
    // layout once per item.
    const auto itemsChanged = [this] {
        sizeHint_.reset();
        updateGeometry();
    };
    QAbstractItemModel* items = model();
    connect(items, &QAbstractItemModel::rowsInserted, this, itemsChanged);
    connect(items, &QAbstractItemModel::rowsRemoved, this, itemsChanged);
    connect(items, &QAbstractItemModel::dataChanged, this, itemsChanged);
    connect(items, &QAbstractItemModel::modelReset, this, itemsChanged);
    connect(items, &QAbstractItemModel::layoutChanged, this, itemsChanged);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant picked = itemData(index);
        // The combo box has already moved to the pick when activated comes, so it is put back
        // here. This must precede the callback: a setValue made inside it would otherwise be
        // undone. The pick was read first, as the index is about to change.
        if (value_) setCurrentIndex(findData(*value_));
        auto callback = onChanged_;
        if (callback) callback(picked);
    });
}

std::optional<QVariant> NasDropdown::currentValue() const {
    if (currentIndex() < 0) return std::nullopt;
    return currentData();
}

// Also switches the mode: after a call with none, value_ is empty and the box keeps the next pick
// itself. The callback is not run, since activated comes from the user's picks and not from
// setCurrentIndex.
void NasDropdown::setValue(const std::optional<QVariant>& value) {
    value_ = value;
    setCurrentIndex(value ? findData(*value) : -1);
}

QFont NasDropdown::textFont(const QWidget* host) { return fontIn(host, 14, QFont::Medium); }

QSize NasDropdown::sizeHint() const {
    if (sizeHint_) return *sizeHint_;
    int textWidth = 0;
    for (int i = 0; i < count(); ++i) textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(itemText(i)));
    if (hint_) textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(*hint_));
    if (decoration_) textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(decoration_->label));
    const int height = decoration_ ? 56 : (dense_ ? 34 : 48);
    // A longest text of 100 gives 100 + 50 = 150. The paint then leaves the text 150 - 44 = 106 in
    // a plain box and 150 - 42 = 108 in a decorated one, so it is not elided at this width. Change
    // these numbers together with those in paintEvent.
    sizeHint_ = QSize(textWidth + 20 + 4 + kArrow + 8, height);
    return *sizeHint_;
}

void NasDropdown::changeEvent(QEvent* event) {
    // Dropped ahead of both return paths below, because the widths were measured in the old font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) sizeHint_.reset();
    // QComboBox makes its pop-up list on a font change to hand it the font, so a form of drop-downs made all their
    // lists while it was built; the list takes the font when it opens instead.
    if (event->type() == QEvent::FontChange) return QWidget::changeEvent(event);
    QComboBox::changeEvent(event);
}

void NasDropdown::showPopup() {
    // The view usually sits in a pop-up container; the font goes to the container so that the view
    // inherits it.
    QWidget* list = view()->parentWidget() ? view()->parentWidget() : view();
    list->setFont(font());
    // The list takes the colours of the theme in force now.
    styleDropdownList(this);
    QComboBox::showPopup();
}

void NasDropdown::paintEvent(QPaintEvent*) {
    const NasTheme& theme = nasTheme(this);
    const NasColorScheme& c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF content;
    const QColor fill = decoration_ ? theme.input.fill : withOpacity(c.surfaceContainerHighestOrSurface(), 0.35);
    const bool hasValue = currentIndex() >= 0;
    QColor textColor = hasValue ? c.onSurface : c.onSurfaceVariantOrOnSurface();
    if (!isEnabled()) textColor = withOpacity(c.onSurface, 0.38);
    if (decoration_) {
        const QColor outline = hasFocus() ? theme.input.focusedOutline : theme.input.outline;
        paintRoundedBox(painter, rect(), theme.input.radius, fill, outline);
        QFont small = font();
        small.setPixelSize(12);
        small.setWeight(QFont::Normal);
        painter.setFont(small);
        painter.setPen(c.onSurfaceVariantOrOnSurface());
        painter.drawText(QRectF(16, 6, width() - 32, 16), Qt::AlignLeft | Qt::AlignVCenter, decoration_->label);
        // The value sits under the label: at a height of 56 it runs from 22 to 50.
        content = QRectF(16, 22, width() - 16 - 8 - kArrow, height() - 28);
    } else {
        paintRoundedBox(painter, rect(), 8, fill, withOpacity(c.outlineVariantResolved(), 0.6));
        content = QRectF(2 + 10, 0, width() - 12 - 10 - kArrow - 4, height());
    }
    if (hasFocus()) paintFocusRing(painter, rect(), decoration_ ? theme.input.radius : 8, c, {fill, textColor});
    painter.setFont(font());
    painter.setPen(textColor);
    // With nothing chosen, a decorated box shows its label alone and a plain one shows the hint,
    // if it has one.
    const QString text = hasValue ? currentText() : (decoration_ ? QString() : hint_.value_or(QString()));
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     elidedToWidth(fontMetrics(), text, int(content.width())));
    const QRectF arrow(width() - 8 - kArrow, (height() - kArrow) / 2.0, kArrow, kArrow);
    paintIcon(painter, NasIcon::dropDown, arrow, isEnabled() ? c.onSurfaceVariantOrOnSurface() : textColor);
}

}  // namespace nas::ui

#include "moc_nas_dropdown.cpp"
