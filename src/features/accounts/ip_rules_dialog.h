#pragma once

#include "nas_core/api/json/json_value.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace nas {

class ApiSession;
class AccountListSlot;

namespace ui {
class NasButton;
class NasElidedLabel;
}  // namespace ui

// The IP blacklist: the rules, adding a typed rule and removing one. After each change the list is read again
// from the server and handed to `onChanged`, so the page's count follows.
class IpRulesDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    IpRulesDialog(ApiSession& session, std::vector<Json> rules, std::function<void(const std::vector<Json>&)> onChanged, QWidget* parent);

    const std::vector<Json>& rules() const { return _rules; }
    bool busy() const { return _busy; }

    QCoro::Task<void> _add();
    QCoro::Task<void> _remove(QString rule);
    // Adds or removes one rule, then reloads the list; a refusal is shown by snack. True when the server took it.
    QCoro::Task<bool> _change(QString rule, bool add);

private:
    QCoro::Task<void> _reload();
    void present();

    ApiSession& _session;
    std::vector<Json> _rules;
    ui::LatestAnswerGuard _reloads;
    std::function<void(const std::vector<Json>&)> _onChanged;
    bool _busy = false;
    ui::NasElidedLabel* _count;
    QWidget* _content = nullptr;
    ui::NasButton* _addButton;
};

// Opens the blacklist dialog over `parent` and waits until it is closed.
QCoro::Task<void> showIpRules(QWidget* parent, ApiSession& session, std::vector<Json> rules,
                              std::function<void(const std::vector<Json>&)> onChanged);

}  // namespace nas
