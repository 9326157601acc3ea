/*
 * Lays out a bar of chips of which one is highlighted, in one of three fits: sharing the width,
 * scrolling or wrapping. The bar alone holds the selected index, and each chip compares its own
 * index with it while painting. A click only reports the chip's index; the highlight moves when
 * setSelectedIndex is called, which repaints the chips.
 */
#include "nas_ui/inputs/nas_floating_chips.h"

#include "nas_ui/inputs/nas_chip_row_scroll.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace nas::ui {

namespace {

class SegmentChip : public QAbstractButton {
public:
    SegmentChip(const QString& label, const NasFloatingChips* bar) : bar_(bar) {
        setText(label);
        setFixedHeight(32);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        setFont(f);
    }
    // The 24 is the 12 kept free on each side of the text when painting: a label 60 wide gives a
    // chip of 84, and the paint has 60 left for it.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 24, 32}; }
    QSize minimumSizeHint() const override { return {24, 32}; }
    int index = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        const NasColorScheme& c = nasTheme(this).colors;
        const bool selected = bar_->selectedIndex() == index;
        QPainter painter(this);
        if (selected) paintRoundedBox(painter, rect(), 16, c.primary, Qt::transparent);
        else if (underMouse()) paintRoundedBox(painter, rect(), 16, withOpacity(c.onSurface, 0.06), Qt::transparent);
        painter.setPen(selected ? c.onPrimary : c.onSurface);
        const QString shown = elidedToWidth(fontMetrics(), text(), width() - 24);
        painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextSingleLine, shown);
    }

private:
    const NasFloatingChips* bar_;
};

}  // namespace

NasFloatingChips::NasFloatingChips(const QStringList& labels, int selectedIndex, std::function<void(int)> onSelected,
                                   ChipsFit fit, QWidget* parent)
    : QWidget(parent), onSelected_(std::move(onSelected)), selected_(selectedIndex) {
    const bool scrollable = fit == ChipsFit::scroll;
    const bool wrapping = fit == ChipsFit::wrap;
    // When wrapping, the bar itself holds the chips; otherwise they go in a widget of their own,
    // which the outer layout or the scroll area takes in below.
    auto* rowHost = wrapping ? this : new QWidget;
    QLayout* row = nullptr;
    if (wrapping) {
        // One line is as tall as the bar of the other fits; more lines make the bar taller.
        auto* flow = new NasFlowLayout(2, this, 4);
        // One line makes 6 + 32 + 7 = 45, the fixed height of the other fits.
        flow->setContentsMargins(6, 6, 6, 7);
        row = flow;
        setMinimumHeight(45);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    } else {
        setFixedHeight(45);
        auto* line = new QHBoxLayout(rowHost);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        row = line;
    }
    for (int i = 0; i < labels.size(); ++i) {
        auto* chip = new SegmentChip(labels[i], this);
        chip->index = i;
        connect(chip, &QAbstractButton::clicked, this, [this, i] {
            auto callback = onSelected_;
            if (callback) callback(i);
        });
        if (auto* line = qobject_cast<QHBoxLayout*>(row)) {
            line->addSpacing(2);
            line->addWidget(chip, scrollable ? 0 : 1);
        } else {
            row->addWidget(chip);
        }
        // When sharing, the text's width is ignored, so the equal stretch gives chips of equal
        // width and long labels are elided. In the other fits each chip keeps the width of its
        // label.
        chip->setSizePolicy(fit == ChipsFit::share ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Fixed);
        chips_.push_back(chip);
    }
    // The flow layout is already the bar's own, and a widget takes only one layout.
    if (wrapping) return;
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 0);
    if (scrollable) {
        // The stretch takes up the spare width, so that a short row stays at the left. The cast
        // holds because a scrolling row is built as a QHBoxLayout.
        static_cast<QHBoxLayout*>(row)->addStretch(1);
        outer->addWidget(new NasChipRowScroll(rowHost));
    } else {
        outer->addWidget(rowHost);
    }
}

// Does not run the callback. An index that no chip has, such as -1, leaves every chip without the
// highlight.
void NasFloatingChips::setSelectedIndex(int index) {
    selected_ = index;
    for (auto* chip : chips_) chip->update();
}

void NasFloatingChips::paintEvent(QPaintEvent*) {
    const NasColorScheme& c = nasTheme(this).colors;
    QPainter painter(this);
    // Half of 45, so a bar of one line has round ends; a taller wrapped bar keeps the same
    // corners.
    paintRoundedBox(painter, rect(), 22.5, withOpacity(c.surface, 0.94), withOpacity(c.outlineVariantResolved(), 0.6));
}

}  // namespace nas::ui

#include "moc_nas_floating_chips.cpp"
