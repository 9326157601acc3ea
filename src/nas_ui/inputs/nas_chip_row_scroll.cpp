#include "nas_ui/inputs/nas_chip_row_scroll.h"

#include "nas_ui/controls/transparent_scroll.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace nas::ui {

namespace {

constexpr int kStepPerNotch = 48;  // about a short chip per wheel notch

}  // namespace

NasChipRowScroll::NasChipRowScroll(QWidget* content, QWidget* parent)
    : QScrollArea(parent), fades_(new QGraphicsOpacityEffect(this)) {
    makeTransparentScroll(this, content);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab stops at the chips, and the row scrolls to the one reached; the row itself would hold the focus unseen.
    setFocusPolicy(Qt::NoFocus);
    // The fades are an opacity mask over the viewport, so that the chips fade into whatever lies behind the row.
    fades_->setOpacity(1.0);
    fades_->setEnabled(false);
    viewport()->setGraphicsEffect(fades_);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateFades(); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateFades(); });
}

bool NasChipRowScroll::moreBefore() const { return horizontalScrollBar()->value() > horizontalScrollBar()->minimum(); }

bool NasChipRowScroll::moreAfter() const { return horizontalScrollBar()->value() < horizontalScrollBar()->maximum(); }

void NasChipRowScroll::wheelEvent(QWheelEvent* event) {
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

void NasChipRowScroll::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    updateFades();
}

void NasChipRowScroll::updateFades() {
    const bool before = moreBefore();
    const bool after = moreAfter();
    // A row that shows all its chips is drawn as it is, without the effect's extra pass.
    fades_->setEnabled(before || after);
    if (!before && !after) return;
    const int width = std::max(1, viewport()->width());
    const double fade = std::min(0.5, double(kFadeWidth) / width);
    QLinearGradient mask(0, 0, width, 0);
    mask.setColorAt(0, before ? Qt::transparent : Qt::black);
    mask.setColorAt(fade, Qt::black);
    mask.setColorAt(1 - fade, Qt::black);
    mask.setColorAt(1, after ? Qt::transparent : Qt::black);
    fades_->setOpacityMask(mask);
}

}  // namespace nas::ui
