#include "nas_ui/inputs/nas_floating_chips.h"

#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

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

// The row of a scrolling bar shows no scroll bar, so a wheel turned over it moves it sideways: otherwise the chips
// past its end could only be reached from the keyboard. A row that fits leaves the wheel to the page around it.
class SidewaysChipRow : public QScrollArea {
    static constexpr int kStepPerNotch = 48;  // about a short chip per wheel notch

protected:
    void wheelEvent(QWheelEvent* event) override {
        QScrollBar* bar = horizontalScrollBar();
        const QPoint delta = event->angleDelta();
        const int notches = qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
        if (bar->maximum() == 0 || notches == 0) {
            event->ignore();
            return;
        }
        bar->setValue(bar->value() - notches * kStepPerNotch / 120);
        event->accept();
    }
};

}  // namespace

NasFloatingChips::NasFloatingChips(const QStringList& labels, int selectedIndex, std::function<void(int)> onSelected,
                                   bool scrollable, QWidget* parent)
    : QWidget(parent), onSelected_(std::move(onSelected)), selected_(selectedIndex) {
    setFixedHeight(45);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 0);
    auto* rowHost = new QWidget;
    auto* row = new QHBoxLayout(rowHost);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* chip = new SegmentChip(labels[i], this);
        chip->index = i;
        connect(chip, &QAbstractButton::clicked, this, [this, i] {
            auto callback = onSelected_;
            if (callback) callback(i);
        });
        row->addSpacing(2);
        row->addWidget(chip, scrollable ? 0 : 1);
        chip->setSizePolicy(scrollable ? QSizePolicy::Fixed : QSizePolicy::Ignored, QSizePolicy::Fixed);
        chips_.push_back(chip);
    }
    if (scrollable) {
        row->addStretch(1);
        auto* scroll = new SidewaysChipRow;
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        makeTransparentScroll(scroll, rowHost);
        outer->addWidget(scroll);
    } else {
        outer->addWidget(rowHost);
    }
}

void NasFloatingChips::setSelectedIndex(int index) {
    selected_ = index;
    for (auto* chip : chips_) chip->update();
}

void NasFloatingChips::paintEvent(QPaintEvent*) {
    const NasColorScheme& c = nasTheme(this).colors;
    QPainter painter(this);
    paintRoundedBox(painter, rect(), 22.5, withOpacity(c.surface, 0.94), withOpacity(c.outlineVariantResolved(), 0.6));
}

}  // namespace nas::ui

#include "moc_nas_floating_chips.cpp"
