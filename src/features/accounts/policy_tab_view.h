#pragma once

#include "features/accounts/account_policy.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QScrollArea;

namespace nas {

// The policy tab as drawn from the page's policy state: the app restriction with its chips, the path rules and
// the save button. Every change goes back through the actions; the page redraws the tab.
class PolicyTabView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> retry;
        std::function<void(bool)> setRestrict;
        std::function<void(const QString&)> toggleApp;
        std::function<void(int, const QString&)> setAccess;
        std::function<void(int)> removePath;
        std::function<void()> addPath;
        std::function<void()> save;
    };

    // `canSave`: the shown policy belongs to the selected user and no save is running.
    PolicyTabView(const PolicyState& state, bool canSave, Actions actions, int scroll = 0, QWidget* parent = nullptr);
    int scrollPosition() const;

private:
    QWidget* content(const PolicyState& state, bool canSave, const Actions& actions);
    QScrollArea* _scroll = nullptr;
};

// The add-path dialog: a typed path and read-only or read-write; the rule, trimmed, when confirmed with a path.
QCoro::Task<std::optional<PolicyRule>> askPolicyPath(QWidget* parent);

}  // namespace nas
