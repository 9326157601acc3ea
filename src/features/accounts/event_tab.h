/*
 * Declares a tab that loads one list of account events when built and redraws itself from three
 * pieces of state: loading, error and items.
 */
#pragma once

#include "core/live_text.h"
#include "features/accounts/account_log_rules.h"
#include "nas_core/api/json/json_value.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

class AccountListSlot;
class ApiSession;

// One user's sign-in records or audit events: the newest 100, as the server orders them.
class EventTab : public QWidget {
    Q_OBJECT
public:
    EventTab(ApiSession& session, QString uid, EventKind kind, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    // Keeps the last good answer while a reload runs or after one fails, so read it together with
    // loading() and error().
    const std::vector<Json>& items() const { return _items; }

    QCoro::Task<void> _load();

private:
    void present();

    ApiSession& _session;
    const QString _uid;
    const EventKind _kind;
    // Starts true so that the first present() shows loading rather than the empty message.
    bool _loading = true;
    LiveText _error;
    std::vector<Json> _items;
    ui::LatestAnswerGuard _loads;
    AccountListSlot* _list;
};

}  // namespace nas
