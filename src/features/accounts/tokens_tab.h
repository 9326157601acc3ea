#pragma once

#include "core/live_text.h"
#include "nas_core/api/json/json_value.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

class AccountListSlot;
class ApiSession;

// The API tokens of one user: list, create (the new token shown once to copy), revoke.
class TokensTab : public QWidget {
    Q_OBJECT
public:
    TokensTab(ApiSession& session, QString uid, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<Json>& tokens() const { return _tokens; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _create();
    QCoro::Task<void> _showSecret(QString token);
    QCoro::Task<void> _revoke(Json token);

private:
    void _body();
    QWidget* row(const Json& token);

    ApiSession& _session;
    const QString _uid;
    bool _loading = true;
    LiveText _error;
    std::vector<Json> _tokens;
    ui::LatestAnswerGuard _loads;
    AccountListSlot* _list;
};

// The answer's `items` that are objects, in server order (missing or null is none).
std::vector<Json> accountItems(const Json& answer);

}  // namespace nas
