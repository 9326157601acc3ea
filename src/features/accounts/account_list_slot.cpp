/*
 * Shows one view at a time in a column without margins. The show methods each build a fresh
 * widget, give it an object name and pass it to replace(), which discards the view before it and
 * lets the new one fill the slot. Nothing is reused between calls, so pointers into an earlier
 * view should not be kept across them.
 */
#include "features/accounts/account_list_slot.h"

#include "features/accounts/account_widgets.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/scope/child_slot.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

AccountListSlot::AccountListSlot(QWidget* parent) : QWidget(parent) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
}

void AccountListSlot::replace(QWidget* next) {
    if (_current) ui::discardWidget(_current);
    _current = next;
    _column->addWidget(next, 1);
}

void AccountListSlot::showLoading() {
    auto* loading = new ui::NasLoading;
    loading->setObjectName("listLoading");
    replace(loading);
}

void AccountListSlot::showError(const QString& message, std::function<void()> retry) {
    // The retry label is the system's own text.
    auto* failed = new ui::NasErrorState(message, std::move(retry), nas::tr(QStringLiteral("common.retry")));
    failed->setObjectName("listError");
    replace(failed);
}

void AccountListSlot::showEmpty(const QString& text, ui::NasIcon icon) {
    auto* empty = new ui::NasEmptyState(text, std::nullopt, icon);
    empty->setObjectName("listEmpty");
    replace(empty);
}

// The layout makes the rows children of the list, so the caller hands them over. Three rows get
// two dividers; an empty vector gives a blank scroll area, not the empty view.
void AccountListSlot::showRows(const std::vector<QWidget*>& rows) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) column->addWidget(accountsDivider());
        column->addWidget(rows[i]);
    }
    // Takes the spare height, so that a few rows stay together at the top.
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("listRows");
    ui::makeTransparentScroll(scroll, list);
    replace(scroll);
}

}  // namespace nas

#include "moc_account_list_slot.cpp"
