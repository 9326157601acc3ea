/*
 * The page is a plain child with no layout around it; place sets its geometry and the scroll bar's
 * together. It runs again when this widget is resized, when the page asks for other room and when
 * the bar moves. The page pointer becomes null once the page is deleted or given another parent,
 * and the methods then treat the holder as empty.
 */
#include "nas_ui/layout/nas_sideways_room.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace nas::ui {

NasSidewaysRoom::NasSidewaysRoom(QWidget* page, QWidget* parent)
    : QWidget(parent), page_(page), bar_(new QScrollBar(Qt::Horizontal, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bar_->hide();
    connect(bar_, &QScrollBar::valueChanged, this, [this] { place(); });
    // Setting the parent hides the page, so it is shown again below; the filter goes on afterwards
    // and does not see this change of parent.
    page->setParent(this);
    page->installEventFilter(this);
    page->show();
    bar_->raise();
    place();
}

int NasSidewaysRoom::pageLeastWidth() const {
    if (!page_) return 0;
    if (page_->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) return page_->minimumWidth();
    return std::max(page_->minimumSizeHint().width(), page_->minimumWidth());
}

QSize NasSidewaysRoom::sizeHint() const {
    return page_ ? page_->sizeHint().expandedTo(page_->minimumSize()) : QSize();
}

// The zero width lets the window become narrower than the page; the page's least height is still
// passed on.
QSize NasSidewaysRoom::minimumSizeHint() const {
    if (!page_) return {0, 0};
    const int least = std::max(page_->minimumSizeHint().height(), page_->minimumHeight());
    return {0, std::max(least, 0)};
}

void NasSidewaysRoom::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool NasSidewaysRoom::event(QEvent* event) {
    // The page asks for other room (a new state, a longer text): place it again and tell the layout above.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

bool NasSidewaysRoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::ParentChange && page_->parentWidget() != this) {
        page_->removeEventFilter(this);
        page_ = nullptr;
        bar_->hide();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void NasSidewaysRoom::place() {
    if (!page_) return;
    const int pageWidth = std::max(width(), pageLeastWidth());
    const bool scrolls = pageWidth > width();
    const int barHeight = scrolls ? bar_->sizeHint().height() : 0;
    bar_->setVisible(scrolls);
    if (scrolls) {
        // With a width of 300 and a page needing 480, the range is 0 to 180. Narrowing the range
        // can change the value and run place again from the signal; that inner run finds the range
        // already set and ends.
        bar_->setRange(0, pageWidth - width());
        bar_->setPageStep(width());
        bar_->setSingleStep(24);
        bar_->setGeometry(0, height() - barHeight, width(), barHeight);
    } else {
        bar_->setValue(0);
    }
    page_->setGeometry(-bar_->value(), 0, pageWidth, height() - barHeight);
}

}  // namespace nas::ui
