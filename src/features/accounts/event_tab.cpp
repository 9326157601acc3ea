/*
 * Shows one user's audit events or sign-in records as a list of rows; the EventKind given at
 * construction picks the client call, the wording and the icons. _load() fetches and leaves either
 * items or an error behind, and present() turns that state into what the list slot shows. Loads
 * may overlap, so a ticket from _loads keeps an older answer from overwriting a newer one.
 */
#include "features/accounts/event_tab.h"

#include "core/api_session.h"
#include "features/accounts/account_list_slot.h"
#include "features/accounts/account_records.h"
#include "features/accounts/account_widgets.h"
#include "features/accounts/tokens_tab.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QPointer>
#include <QVBoxLayout>

namespace nas {

EventTab::EventTab(ApiSession& session, QString uid, EventKind kind, QWidget* parent)
    : QWidget(parent), _session(session), _uid(std::move(uid)), _kind(kind) {
    setObjectName(kind == EventKind::audit ? "auditTab" : "loginTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _list = new AccountListSlot;
    column->addWidget(_list);
    present();
    runDetached(_load());
}

QCoro::Task<void> EventTab::_load() {
    QPointer<EventTab> self(this);
    const ui::LatestAnswerGuard::Ticket ticket = _loads.next();
    _loading = true;
    _error.reset();
    present();
    // The shared pointer and the copied uid live in the coroutine, so the request does not lean on
    // the tab, which may be destroyed during the wait.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const QString uid = _uid;
    const bool audit = _kind == EventKind::audit;
    std::optional<std::vector<Json>> loaded;
    std::exception_ptr failure;
    try {
        Json answer;
        if (audit) answer = co_await client->userAuditLogs(uid);
        else answer = co_await client->userLoginRecords(uid);
        loaded = accountItems(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // self is tested first because _loads is a member and goes with the tab. If a newer load began
    // during the wait, this result is dropped, failure included.
    if (!self || !_loads.isLatest(ticket)) co_return;
    if (loaded) _items = std::move(*loaded);
    else _error = LiveText::wordedBy([failure] { return accountsFailure(failure); });
    _loading = false;
    present();
}

void EventTab::present() {
    // The order of these tests matters: items from an earlier load stay in _items through a reload
    // or a failure, so loading and error must win over them.
    if (_loading) return _list->showLoading();
    if (_error) return _list->showError(*_error, [this] { runDetached(_load()); });
    const bool audit = _kind == EventKind::audit;
    if (_items.empty())
        return _list->showEmpty(nas::tr(audit ? "accounts.auditEmpty" : "accounts.loginEmpty"), audit ? ui::NasIcon::receipt : ui::NasIcon::login);
    std::vector<QWidget*> rows;
    for (const Json& item : _items) {
        const QString type = accountText(item, "type");
        // Stays empty for the plain tone; success and danger set a colour.
        std::optional<ui::NasTextColor> color;
        switch (eventTone(_kind, type)) {
        case EventTone::success:
            color = ui::argb(0xFF22C55E);
            break;
        case EventTone::danger:
            color = ui::NasTextColor::danger();
            break;
        case EventTone::plain:
            break;
        }
        auto* row = new AccountRow(eventTitle(_kind, item), eventSubtitle(item), {.icon = eventIcon(_kind, type), .iconColor = color});
        row->setObjectName("eventRow");
        rows.push_back(row);
    }
    _list->showRows(rows);
}

}  // namespace nas

#include "moc_event_tab.cpp"
