/*
 * Computes the size hints through which a dialog's layout sizes its scrolling body. Both hints
 * start from the content's least size and add room for the vertical bar, so a bar that appears
 * does not cut into the content's least width. The preferred height follows from the width, since
 * wrapped text grows taller as it narrows.
 */
#include "nas_ui/feedback/nas_dialog_scroll.h"

#include <QScrollBar>

#include <algorithm>

namespace nas::ui {

namespace {

constexpr int kLeastHeight = 96;

}  // namespace

NasDialogScroll::NasDialogScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which turns the content's background filling on.
    content->setAutoFillBackground(false);
}

void NasDialogScroll::setWantedWidth(int width) {
    _wantedWidth = width;
    // The layout keeps using the old hint until it is told that it changed.
    updateGeometry();
}

int NasDialogScroll::barRoom() const {
    const QScrollBar* bar = verticalScrollBar();
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || !bar ? 0 : bar->sizeHint().width();
}

QSize NasDialogScroll::sizeHint() const {
    const QWidget* content = widget();
    if (!content) return QScrollArea::sizeHint();
    const QSize least = content->minimumSizeHint().expandedTo(content->minimumSize());
    const QSize wanted = content->sizeHint().expandedTo(least);
    // With 400 wanted, a least width of 300 and a bar of 10, this gives 400; with 200 wanted it
    // gives 310.
    const int width = _wantedWidth > 0 ? std::max(_wantedWidth, least.width() + barRoom()) : wanted.width() + barRoom();
    // Wrapped text is as tall as the width it gets: the width it has once shown, the one it asks for before.
    const int textWidth = std::max(least.width(), (isVisible() ? viewport()->width() : width) - barRoom());
    const int height = content->hasHeightForWidth() ? content->heightForWidth(textWidth) : wanted.height();
    return {width, std::max(height, least.height())};
}

QSize NasDialogScroll::minimumSizeHint() const {
    const QWidget* content = widget();
    if (!content) return QScrollArea::minimumSizeHint();
    const QSize least = content->minimumSizeHint().expandedTo(content->minimumSize());
    // Content 40 high asks for 40, content 300 high for 96 and scrolls the rest.
    return {least.width() + barRoom(), std::min(kLeastHeight, std::max(least.height(), 1))};
}

}  // namespace nas::ui
