#pragma once

#include <QScrollArea>

namespace nas::ui {

// A frameless scroll area that paints nothing itself, so the panel or backdrop behind it shows through.
inline void makeTransparentScroll(QScrollArea* area, QWidget* content) {
    area->setFrameShape(QFrame::NoFrame);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->setWidgetResizable(true);
    area->setWidget(content);
    content->setAutoFillBackground(false);
}

}  // namespace nas::ui
