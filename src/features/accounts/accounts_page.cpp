/*
 * Holds the state of the accounts page and the server calls that change it. A load takes a ticket,
 * awaits the client, drops its answer if a newer load has started since, then stores the result
 * and calls the refresh methods that redraw the widgets. Successful create, edit, delete, disable
 * and two-factor actions do not patch the record in memory but read the user list again. The page
 * may be destroyed while a request runs, so the coroutines watch it through a QPointer, checked
 * before members are used after a wait, and hold the client through a shared pointer.
 */
#include "features/accounts/accounts_page.h"

#include "core/api_session.h"
#include "features/accounts/account_records.h"
#include "features/accounts/ip_rules_dialog.h"
#include "features/accounts/policy_tab_view.h"
#include "features/accounts/tokens_tab.h"
#include "features/accounts/two_factor_tab.h"
#include "features/accounts/user_form_dialog.h"
#include "features/accounts/user_list_model.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/api/off_thread_call.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/scope/language_change.h"

#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// `key`'s text with the failure worded by `words` as its {error}, both read at each show.
LiveText withError(const char* key, const std::exception_ptr& failure, LiveText::FailureWords words) {
    return LiveText::withFailure(QLatin1String(key), failure, words);
}

// The id goes out as the JSON value it is given, unlike the text form that `_selectedId` keeps for
// comparing.
Json idBody(const Json& id) {
    Json body = Json::object();
    body["id"] = id;
    return body;
}

// Why an enabling code was not taken, or none when it was: a refused code is said as such, anything else as the
// enabling's failure.
QCoro::Task<std::optional<ui::TextSource>> sendTwoFactorCode(std::shared_ptr<const ApiClient> client, Json id, QString code) {
    Json body = idBody(id);
    body["code"] = jsonOf(code);
    std::exception_ptr failure;
    bool codeRefused = false;
    try {
        co_await client->userTotpEnable(std::move(body));
    } catch (const ApiError& e) {
        // Status 400 or 422 is taken as the code being wrong. Any other status, say 500, leaves
        // the flag false and is worded as a general failure with its cause.
        codeRefused = e.status() == 400 || e.status() == 422;
        // Keeps the exception alive past the catch block, so that it can be worded later and again
        // after a language change.
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return std::nullopt;
    if (codeRefused) co_return ui::translated("accounts.twofa.wrongCode");
    co_return withError("accounts.enable2faFailed", failure, accountsFailure);
}

}  // namespace

AccountsPage::AccountsPage(ApiSession& session, QWidget* parent) : QWidget(parent), _session(session) {
    setObjectName("accountsPage");
    // The controller and the model must exist before buildFrame, which hands both to the search
    // field and the list view. Being children of the page and not of the frame, they also outlive
    // a rebuilt frame.
    _searchCtrl = new ui::NasTextController(this);
    _userModel = new UserListModel(this);
    connect(_searchCtrl, &ui::NasTextController::textChanged, this, [this](const QString& text) {
        if (text != _query) setQuery(text);
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    buildFrame();
    ui::onLanguageChange(this, [this] { retranslate(); });
    // Started after buildFrame, because both loads redraw their part of the page before they first
    // wait.
    runDetached(_loadUsers());
    runDetached(_loadRules());
    // Signed in again after the server forgot the session: the users and the selected user's rights are read again,
    // since they may have changed while the server was away.
    connect(&session, &ApiSession::signedInAgain, this, [this] {
        runDetached(_loadUsers(true));
        if (_selectedId) runDetached(_loadPolicy(*_selectedId));
    });
}

AccountsPage::~AccountsPage() = default;

// Searches by id at each call, since a load replaces `_users` and a remembered position could then
// mean another user. None is returned both when nothing is selected and when the id is no longer
// in the list.
std::optional<Json> AccountsPage::_selectedUser() const {
    if (!_selectedId) return std::nullopt;
    for (const Json& user : _users)
        if (accountIdText(user) == _selectedId) return user;
    return std::nullopt;
}

std::vector<Json> AccountsPage::_filteredUsers() const {
    std::vector<QString> folded;
    folded.reserve(_users.size());
    // One name is pushed for each record, so that the indexes from matchUserNames fit `_users`.
    // Leaving one out would shift those after it.
    for (const Json& user : _users) folded.push_back(accountText(user, "username").toLower());
    std::vector<Json> out;
    for (int index : matchUserNames(folded, _query)) out.push_back(_users[size_t(index)]);
    return out;
}

void AccountsPage::setQuery(const QString& query) {
    // Stored before the field is written: setText reports the change back to the handler in the
    // constructor, which stops because the text already equals `_query`.
    _query = query;
    if (_searchCtrl->text() != query) _searchCtrl->setText(query);
    _userModel->setQuery(query);
    // The search may have left no rows or brought some back, so the choice between the list and
    // the empty hint is made again.
    refreshList();
}

bool AccountsPage::policySavable() const {
    // After a switch from one user to another, `loadedFor` still names the first until the new
    // rules land, so the id comparison stops a save in between. The loading and error checks
    // matter for a second read of the same user, when the ids match already.
    return !_policy.saving && !_policy.loading && !_policy.error && _selectedId && _policy.loadedFor == _selectedId;
}

QCoro::Task<void> AccountsPage::_loadUsers(bool quietly) {
    QPointer<AccountsPage> self(this);
    // Taken before the first wait, so that tickets follow the order in which loads start, whatever
    // order the answers come in.
    const ui::LatestAnswerGuard::Ticket ticket = _userLoads.next();
    if (!quietly) {
        _usersLoading = true;
        _usersError.reset();
        refreshList();
    }
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    // The records and the rows made from them travel as a pair, because a click turns a row into
    // an index into `_users`. Rows of one load over records of another could open the wrong user.
    struct Loaded {
        std::vector<Json> users;
        UserListModel::Rows rows;
    };
    std::optional<Loaded> loaded;
    std::exception_ptr failure;
    try {
        // A long user list is decoded and its rows prepared on a worker thread, so that the page stays responsive.
        const auto read = [](const Json& answer) {
            // Runs off the page's thread, so it works on its argument alone and captures nothing
            // of the page.
            std::vector<Json> users = accountItems(answer);
            UserListModel::Rows rows = UserListModel::rowsOf(users);
            return Loaded{std::move(users), std::move(rows)};
        };
        loaded = co_await callOffThread(*client, ApiRequest::get("/api/v1/accounts/users"), read);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the newest load is shown: an action's reload may overtake an earlier refresh.
    if (!self || !_userLoads.isLatest(ticket)) co_return;
    _usersLoading = false;
    // A failure leaves `_users` and the selection as they were: the list pane turns to the error
    // while the detail goes on showing the last known record.
    if (!loaded) {
        _usersError = LiveText::wordedBy([failure] { return accountsHint(failure); });
        // Set before refreshList, which chooses by it between an error with a retry button and a
        // plain label.
        _usersRetryable = !accountsRefused(failure);
        refreshList();
        co_return;
    }
    if (quietly && !_usersError && loaded->users == _users) co_return;
    _usersError.reset();
    // Both values are taken before the swap: new rows may move the scroll bar, and _selectedUser
    // reads `_users`, so afterwards it would find the new record.
    const int scrolled = _listView->verticalScrollBar()->value();
    const std::optional<Json> selectedBefore = _selectedUser();
    _users = std::move(loaded->users);
    _userModel->setRows(std::move(loaded->rows));
    // Has to follow the replacement of `_users`, since the lookup must run on the new records. In
    // the one-pane layout, dropping the selection also brings the list back.
    if (_selectedId && !_selectedUser()) setSelectedId(std::nullopt);  // the selected user has gone
    refreshList();
    // A quiet read leaves the detail alone when the selected record is the same. A vanished user
    // counts as a change, because none differs from the earlier record.
    if (!quietly || _selectedUser() != selectedBefore) refreshDetail();
    // Read again in the background, the list stays where the user had scrolled it.
    if (quietly) _listView->verticalScrollBar()->setValue(scrolled);
}

void AccountsPage::_selectUser(const Json& user) {
    const std::optional<QString> id = accountIdText(user);
    if (!id) return;  // a user the server sent without an id offers nothing
    // The id is set first because refreshDetail reads it and _loadPolicy compares its answer with
    // it. Choosing the same user again keeps the built tabs but reads the policy anew.
    setSelectedId(id);
    refreshDetail();
    runDetached(_loadPolicy(*id));
}

void AccountsPage::clearSelection() {
    setSelectedId(std::nullopt);
    refreshDetail();
}

// The one place that writes `_selectedId`, which keeps the page and the model in agreement. It
// adjusts the panes but does not redraw the detail; callers follow it with refreshDetail.
void AccountsPage::setSelectedId(std::optional<QString> id) {
    _selectedId = std::move(id);
    _userModel->setSelectedId(_selectedId);
    applyLayout();
}

QCoro::Task<void> AccountsPage::_createUser() {
    QPointer<AccountsPage> self(this);
    // Holds the page weakly, so an attempt made after the page has gone answers false and sends
    // nothing.
    UserFormSubmit send = [self](UserFormValues values) -> QCoro::Task<bool> {
        if (!self) co_return false;
        co_return co_await self->_sendNewUser(std::move(values));
    };
    co_await runUserForm(this, std::nullopt, std::move(send));
}

QCoro::Task<bool> AccountsPage::_sendNewUser(UserFormValues values) {
    QPointer<AccountsPage> self(this);
    // Looked up while the page still exists, so that a refusal can be shown even if the page is
    // destroyed during the request.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        co_await client->userCreate(userCreateBody(values));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        ui::NasSnack::showOn(host, withError("common.createFailed", failure, accountsFailure), {.error = true});
        co_return false;
    }
    // Detached, so that the form gets its answer at once and does not wait for the list to be
    // read.
    if (self) runDetached(_loadUsers());
    co_return true;
}

// The record is taken by value because the coroutine outlives its caller: onSelected passes a
// local that ends as soon as the button's handler returns.
QCoro::Task<void> AccountsPage::_editUser(Json user) {
    QPointer<AccountsPage> self(this);
    const std::optional<Json> id = accountId(user);
    if (!id) co_return;
    UserFormSubmit send = [self, id = *id](UserFormValues values) -> QCoro::Task<bool> {
        if (!self) co_return false;
        co_return co_await self->_sendUserUpdate(id, std::move(values));
    };
    co_await runUserForm(this, user, std::move(send));
}

QCoro::Task<bool> AccountsPage::_sendUserUpdate(Json id, UserFormValues values) {
    QPointer<AccountsPage> self(this);
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    // Turned down before any request is made; false tells the form that the values were not taken.
    if (values.scopes.isEmpty()) {
        ui::NasSnack::showOn(host, ui::translated("accounts.scope.required"), {.error = true});
        co_return false;
    }
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        co_await client->userUpdate(userUpdateBody(id, values));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        ui::NasSnack::showOn(host, withError("common.saveFailed", failure, accountsHint), {.error = true});
        co_return false;
    }
    if (self) runDetached(_loadUsers());
    co_return true;
}

QCoro::Task<void> AccountsPage::_deleteUser(Json user) {
    QPointer<AccountsPage> self(this);
    const std::optional<Json> id = accountId(user);
    if (!id) co_return;
    const QString message = nas::tr("accounts.deleteConfirm", {{QStringLiteral("name"), accountText(user, "username")}});
    // Built before the co_await: GCC 12 destroys a braced temporary inside an awaited expression twice.
    const ui::NasConfirmDialog::Texts question{t("accounts.deleteTitle"), message, t("common.delete"), t("common.cancel")};
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, question);
    if (!confirmed || !self) co_return;
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        co_await client->userDelete(idBody(*id));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_return ui::NasSnack::showOn(host, withError("common.deleteFailed", failure, accountsHint), {.error = true});
    if (!self) co_return;
    // Done before the reload, so that the deleted account's detail is not left on screen while the
    // list is read.
    clearSelection();
    co_await _loadUsers();
}

QCoro::Task<void> AccountsPage::_toggleDisabled(Json user) {
    QPointer<AccountsPage> self(this);
    const std::optional<Json> id = accountId(user);
    if (!id) co_return;
    // The request names the wanted state instead of asking for a flip: a record with `disabled`
    // true sends false. The old value is kept because the failure message words the attempted
    // action from it.
    const bool wasDisabled = lenient::isTrue(user, "disabled");
    Json body = idBody(*id);
    body["disabled"] = !wasDisabled;
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        co_await client->userDisable(std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before the failure is handled, since this message is shown through the page itself
    // and has no separately held host.
    if (!self) co_return;
    if (failure) {
        ui::TextSource text = [wasDisabled, failure] {
            return nas::tr("accounts.toggleFailed", {{QStringLiteral("action"), t(wasDisabled ? "ui.accounts.007" : "ui.accounts.008")},
                                                     {QStringLiteral("error"), accountsFailure(failure)}});
        };
        co_return ui::NasSnack::show(this, std::move(text), true);
    }
    co_await _loadUsers();
}

QCoro::Task<void> AccountsPage::_loadPolicy(QString uid) {
    QPointer<AccountsPage> self(this);
    const ui::LatestAnswerGuard::Ticket ticket = _policyLoads.next();
    _policy.loading = true;
    _policy.error.reset();
    // Also locks saving while the rules are read, since the redraw asks policySavable, which looks
    // at `loading`.
    refreshPolicyTab();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<LoadedPolicy> loaded;
    std::exception_ptr failure;
    try {
        // Reading the answer is inside the try as well, so an exception from readPolicy ends as a
        // load failure like one from the request.
        loaded = readPolicy(co_await client->userPolicyGet(uid));
    } catch (...) {
        failure = std::current_exception();
    }
    // An answer lands only on its own user, and only the newest load's: one user's rules never show under another.
    if (!self || !_policyLoads.isLatest(ticket) || _selectedId != uid) co_return;
    if (loaded) {
        _policy.apply(uid, std::move(*loaded));
    } else {
        _policy.error = LiveText::wordedFailure(failure, accountsHint);
        // The earlier rules and `loadedFor` are not cleared here; it is the error just set that
        // keeps policySavable false.
        _policy.loading = false;
    }
    refreshPolicyTab();
}

QCoro::Task<void> AccountsPage::_savePolicy() {
    QPointer<AccountsPage> self(this);
    const std::optional<Json> user = _selectedUser();
    if (!user || !policySavable()) co_return;
    // Comes before `saving` is set, so that the tab stays usable and the user can pick an app or
    // lift the restriction.
    if (_policy.restrictApps && _policy.allowedApps.isEmpty()) co_return ui::NasSnack::show(this, ui::translated("accounts.policy.noApps"), true);
    // Makes policySavable false, so a second press during the request ends at the check above.
    _policy.saving = true;
    refreshPolicyTab();
    // Built before the wait, so edits made while the request runs do not alter what is sent. The
    // id is that of the loaded rules, which policySavable has just matched with the selection.
    Json body = policyBody(*_policy.loadedFor, _policy.restrictApps, _policy.allowedApps, _policy.paths);
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        co_await client->userPolicySet(std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) ui::NasSnack::showOn(host, withError("common.saveFailed", failure, accountsHint), {.error = true});
    else ui::NasSnack::showOn(host, ui::translated("accounts.policy.saved"), {.icon = true});
    if (!self) co_return;
    // Cleared after a refusal too, so that the same edits can be sent again.
    _policy.saving = false;
    refreshPolicyTab();
}

QCoro::Task<void> AccountsPage::_addPolicyPath() {
    QPointer<AccountsPage> self(this);
    const std::optional<PolicyRule> rule = co_await askPolicyPath(this);
    if (!rule || !self) co_return;
    // Changes only the rules in memory; they reach the server when _savePolicy sends the whole
    // policy.
    _policy.paths.push_back(*rule);
    refreshPolicyTab();
}

QCoro::Task<void> AccountsPage::_enable2fa(Json user) {
    QPointer<AccountsPage> self(this);
    const std::optional<Json> id = accountId(user);
    if (!id) co_return;
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    bool enabled = false;
    try {
        // The secret and the link live in this frame and the dialog only.
        const TwoFactorSetup setup = readTwoFactorSetup(co_await client->userTotpSetup(idBody(*id)));
        if (!self) co_return;
        // A code the server refuses keeps the dialog open over the same secret: a new set-up would void the one
        // the authenticator app has just scanned.
        // Named first: GCC 12 destroys a temporary inside a co_await expression twice.
        TwoFactorCodeSend send = [client, id = *id](QString code) { return sendTwoFactorCode(client, id, code); };
        enabled = co_await runTwoFactorSetup(this, setup, std::move(send));
    } catch (...) {
        // Catches failures of the set-up request, of reading its answer and of the dialog alike,
        // and all are worded the same way.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return ui::NasSnack::show(this, withError("accounts.enable2faFailed", failure, accountsFailure), true);
    // The two-factor tab follows the `totpEnabled` flag of the record, so the users are read again
    // to bring it up to date.
    if (enabled) co_await _loadUsers();
}

QCoro::Task<void> AccountsPage::_disable2fa(Json user) {
    QPointer<AccountsPage> self(this);
    const std::optional<Json> id = accountId(user);
    if (!id) co_return;
    const ui::NasConfirmDialog::Texts question{t("ui.accounts.016"), t("accounts.twofa.disableConfirm"), t("ui.accounts.016"), t("common.cancel")};
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, question);
    if (!confirmed || !self) co_return;
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        co_await client->userTotpDisable(idBody(*id));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return ui::NasSnack::show(this, withError("accounts.disable2faFailed", failure, accountsFailure), true);
    co_await _loadUsers();
}

QCoro::Task<void> AccountsPage::_loadRules() {
    QPointer<AccountsPage> self(this);
    const ui::LatestAnswerGuard::Ticket ticket = _ruleLoads.next();
    _ipRulesLoading = true;
    refreshIpEntry();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<std::vector<Json>> loaded;
    try {
        loaded = accountItems(co_await client->securityIpList());
    } catch (...) {
        // The entry keeps the count it had; nothing is said.
    }
    if (!self || !_ruleLoads.isLatest(ticket)) co_return;
    if (loaded) _ipRules = std::move(*loaded);
    // Cleared after a failure as well, otherwise the entry would stay disabled.
    _ipRulesLoading = false;
    refreshIpEntry();
}

QCoro::Task<void> AccountsPage::_openIpRules() {
    // The dialog starts from `_ipRules`, which is not settled until the running load has ended.
    if (_ipRulesLoading) co_return;
    QPointer<AccountsPage> self(this);
    std::function<void(const std::vector<Json>&)> onChanged = [self](const std::vector<Json>& rules) {
        if (!self) return;
        // Takes over the list the dialog reports, so the count on the entry follows without
        // another request.
        self->_ipRules = rules;
        self->refreshIpEntry();
    };
    co_await showIpRules(this, _session, _ipRules, std::move(onChanged));
}

}  // namespace nas

#include "moc_accounts_page.cpp"
