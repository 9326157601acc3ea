#include "nas_ui/layout/nas_page_stack.h"


namespace nas::ui {

NasPageStack::NasPageStack(QWidget* parent) : QStackedWidget(parent) {
    // The shown page changes what this asks for.
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QWidget* NasPageStack::replacePage(int index, QWidget* page) {
    // A widget stacked or deleted behind the shown page still repaints the rectangle it has in the stack, which
    // redraws the page shown (a new widget is 640x480 at the corner). Out of the stack's rectangle, nothing is
    // redrawn; the stack sets a page's place when it shows it.
    const auto outOfView = [](QWidget* widget) { widget->move(-widget->width() - 1, -widget->height() - 1); };
    QWidget* old = widget(index);
    page->hide();
    outOfView(page);
    insertWidget(index, page);
    if (old && old != currentWidget()) outOfView(old);
    removeWidget(old);
    return old;
}

QSize NasPageStack::sizeHint() const {
    const QWidget* page = currentWidget();
    return page ? page->sizeHint().expandedTo(page->minimumSize()) : QSize();
}

QSize NasPageStack::minimumSizeHint() const {
    const QWidget* page = currentWidget();
    if (!page) return QSize(0, 0);
    // As a layout reads a widget's least size: a minimum set on the page wins over its hint, an ignored direction
    // asks for nothing.
    QSize least = page->minimumSizeHint().expandedTo(QSize(0, 0));
    const QSizePolicy policy = page->sizePolicy();
    if (policy.horizontalPolicy() == QSizePolicy::Ignored) least.setWidth(0);
    if (policy.verticalPolicy() == QSizePolicy::Ignored) least.setHeight(0);
    const QSize set = page->minimumSize();
    if (set.width() > 0) least.setWidth(set.width());
    if (set.height() > 0) least.setHeight(set.height());
    return least.boundedTo(page->maximumSize());
}

}  // namespace nas::ui
