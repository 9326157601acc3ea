/*
 * Lists a user's API tokens and lets them be created and revoked. The work runs in detached
 * coroutines: _load fetches the list, and _create and _revoke ask the user, send the request and
 * then call _load again. The result of a load goes into _loading, _error and _tokens, and _body
 * redraws the list from these three. A coroutine may outlive the tab, so each one that goes on
 * after a wait first checks a QPointer to the tab before it touches members.
 */
#include "features/accounts/tokens_tab.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/platform/native_dialogs.h"
#include "features/accounts/account_list_slot.h"
#include "features/accounts/account_records.h"
#include "features/accounts/account_widgets.h"
#include "features/accounts/token_rules.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

using nas::t;

// The create dialog's three fields.
struct TokenForm {
    // The three fields sit inside body, so these plain pointers are good just as long as body
    // lives.
    QWidget* body;
    QLineEdit* name;
    QLineEdit* scopes;
    QLineEdit* lifetime;
};

TokenForm tokenForm() {
    auto* body = new QWidget;
    body->setObjectName("tokenForm");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const LabelledField name = labelledField(t("accounts.tokens.name"), QString(), t("accounts.tokens.nameHint"));
    // The example scopes are literal scope strings, the same in every language.
    const LabelledField scopes = labelledField(t("accounts.tokens.scopes"), QStringLiteral("files:read"), QStringLiteral("files:read, video:read"));
    const LabelledField lifetime = labelledField(t("accounts.tokens.expires"), QStringLiteral("30"));
    name.field->setObjectName("tokenName");
    scopes.field->setObjectName("tokenScopes");
    lifetime.field->setObjectName("tokenLifetime");
    // A hint for on-screen keyboards and not a check; parseLifetimeDays decides what the typed
    // text means.
    lifetime.field->setInputMethodHints(Qt::ImhDigitsOnly);
    for (QWidget* field : {name.widget, scopes.widget, lifetime.widget}) column->addWidget(field);
    return {body, name.field, scopes.field, lifetime.field};
}

}  // namespace

// An answer without an "items" array gives an empty list. Entries that are not objects are
// dropped, so the row code can count on objects.
std::vector<Json> accountItems(const Json& answer) {
    std::vector<Json> out;
    const auto items = answer.find("items");
    if (items == answer.end() || !items->is_array()) return out;
    for (const Json& item : *items)
        if (item.is_object()) out.push_back(item);
    return out;
}

TokensTab::TokensTab(ApiSession& session, QString uid, QWidget* parent) : QWidget(parent), _session(session), _uid(std::move(uid)) {
    setObjectName("tokensTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(24, 4, 8, 4);
    tools->addStretch(1);
    auto* create = iconTextButton(ui::NasIcon::vpnKey, t("accounts.tokens.new"), [this] { runDetached(_create()); });
    create->setObjectName("tokenNew");
    tools->addWidget(create);
    auto* refresh = new ui::NasRefreshButton([this] { runDetached(_load()); });
    refresh->setObjectName("tokenRefresh");
    tools->addWidget(refresh);
    column->addLayout(tools);
    column->addWidget(accountsDivider());
    // Has to exist before _body runs, because _body draws into it.
    _list = new AccountListSlot;
    column->addWidget(_list, 1);
    _body();
    runDetached(_load());
}

QCoro::Task<void> TokensTab::_load() {
    QPointer<TokensTab> self(this);
    // Taken before the wait: a later _load takes a newer ticket, which makes this one stale.
    const ui::LatestAnswerGuard::Ticket ticket = _loads.next();
    _loading = true;
    _error.reset();
    _body();
    // The coroutine holds the client and its own copy of the uid, so the request does not lean on
    // the tab staying alive.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const QString uid = _uid;
    std::optional<std::vector<Json>> loaded;
    std::exception_ptr failure;
    try {
        loaded = accountItems(co_await client->apiTokenList(uid));
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the newest load is shown, whatever order the answers come in.
    if (!self || !_loads.isLatest(ticket)) co_return;
    // After a failed reload the earlier _tokens are still there, but _body looks at the error
    // first and does not show them.
    if (loaded) _tokens = std::move(*loaded);
    else _error = LiveText::wordedBy([failure] { return accountsFailure(failure); });
    // A stale load returns above without clearing this flag, so the tab stays in its loading state
    // until the newest load is answered.
    _loading = false;
    _body();
}

// The order of the checks matters: while a load runs, _tokens may be empty or old, and after an
// error it says nothing about the server, so both are ruled out before emptiness is judged.
void TokensTab::_body() {
    if (_loading) return _list->showLoading();
    if (_error) return _list->showError(*_error, [this] { runDetached(_load()); });
    if (_tokens.empty()) return _list->showEmpty(t("accounts.tokens.empty"), ui::NasIcon::vpnKey);
    std::vector<QWidget*> rows;
    for (const Json& token : _tokens) rows.push_back(row(token));
    _list->showRows(rows);
}

QWidget* TokensTab::row(const Json& token) {
    const bool revoked = lenient::isTrue(token, "revoked");
    QWidget* trailing = nullptr;
    // A token without an id cannot be named to the server.
    if (!revoked && accountId(token)) {
        // The token is copied into the handler because the parameter refers into _tokens, which
        // the next load replaces.
        auto* revoke = new ui::NasButton(t("accounts.tokens.revoke"), ui::NasButton::Variant::text, [this, token] { runDetached(_revoke(token)); });
        revoke->setObjectName("tokenRevoke");
        trailing = revoke;
    }
    AccountRow::Look look{.icon = revoked ? ui::NasIcon::block : ui::NasIcon::vpnKey,
                          .iconColor = revoked ? std::optional<ui::NasTextColor>(ui::NasTextColor::secondary()) : std::nullopt,
                          .subtitleLines = 2};
    auto* row = new AccountRow(tokenTitle(token), tokenSubtitle(token), look, trailing);
    row->setObjectName(QStringLiteral("tokenRow:") + accountIdText(token).value_or(QString()));
    return row;
}

QCoro::Task<void> TokensTab::_create() {
    QPointer<TokensTab> self(this);
    const TokenForm form = tokenForm();
    ui::NasTitledDialog* dialog = accountsDialog(this, ui::translated("accounts.tokens.new"), form.body, ui::translated("common.create"), 420);
    dialog->setObjectName("tokenCreateDialog");
    // Watches the body that holds the fields. If it is gone after the wait, the plain pointers in
    // form must not be read.
    QPointer<QWidget> fields(form.body);
    const bool confirmed = co_await confirmedDialog(dialog);
    if (!confirmed || !self || !fields) co_return;
    Json body = tokenCreateBody(_uid, form.name->text(), form.scopes->text(), form.lifetime->text());
    // Looked up before the request, so that a failure can still be shown when the tab goes away
    // during the wait. For the same reason the failure is handled before self is checked.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await client->apiTokenCreate(std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        ui::NasSnack::showOn(host, LiveText::withFailure(QStringLiteral("common.createFailed"), failure, accountsFailure), {.error = true});
        co_return;
    }
    if (!self) co_return;
    // _load turns a failed request into the tab's error state and does not throw it on, so the new
    // token is still shown when the list cannot be reloaded.
    co_await _load();
    if (!self) co_return;
    // The new token is in this answer only; it is shown once and kept nowhere.
    const QString token = lenient::textOr(*answer, "token", QString());
    answer.reset();
    if (!token.isEmpty()) co_await _showSecret(token);
}

namespace {

// The height `view` needs to show all of `text` wrapped anywhere at `width`, without scrolling.
int wrappedTextHeight(const QPlainTextEdit& view, const QString& text, int width) {
    const QFontMetricsF metrics(view.font());
    const int frame = 2 * view.frameWidth();
    const double margins = 2 * view.document()->documentMargin();
    const double room = std::max(1.0, width - frame - margins - view.contentsMargins().left() - view.contentsMargins().right());
    // A fixed-width font: every character takes the same advance (one character's width to spare for rounding).
    const double advance = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('M')));
    // With a width of 480, a frame of 2, margins of 8 and no contents margins, room is 470. At an
    // advance of 8 that gives int(462 / 8) = 57 characters a line. The lower bound of 1 keeps the
    // next division valid in a very narrow view.
    const int perLine = std::max(1, int((room - advance) / advance));
    // Division rounded up: 120 characters at 57 a line give 176 / 57 = 3 lines. An empty text
    // still counts as one line.
    const int lines = std::max<int>(1, int((text.size() + perLine - 1) / perLine));
    // Three lines with a spacing of 18 come to 54 + 8 = 62, and with the frame and 4 pixels to
    // spare to 68.
    return int(std::ceil(lines * metrics.lineSpacing() + margins)) + frame + 4;
}

}  // namespace

QCoro::Task<void> TokensTab::_showSecret(QString token) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The whole token in view, wrapped at the dialog's width anywhere (a token has no place to break a line) and
    // selected, ready to copy; the view grows to hold every line, so nothing of it scrolls out of sight.
    const int bodyWidth = ui::NasTitledDialog::bodyWidthFor(this, 480);
    auto* value = new QPlainTextEdit(token);
    value->setObjectName("tokenSecret");
    value->setReadOnly(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    value->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    value->setWordWrapMode(QTextOption::WrapAnywhere);
    value->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    value->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    value->setFont(mono);
    // Measured after setFont, because the helper reads the view's font, and with the same
    // bodyWidth that the body is fixed to below. Another font or width would make the line count
    // wrong, and with the scroll bars off the last lines could be cut.
    value->setFixedHeight(wrappedTextHeight(*value, token, bodyWidth));
    value->selectAll();
    column->addWidget(value);
    ui::NasElidedLabel* hint = ui::makeLabel(t("accounts.tokens.secretHint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    column->addWidget(hint);
    body->setFixedWidth(bodyWidth);

    auto* dialog = new ui::NasTitledDialog(t("accounts.tokens.secretTitle"), this);
    dialog->setObjectName("tokenSecretDialog");
    dialog->setBody(body);
    // The copy handler checks this before it puts a notice on the dialog; the clipboard is written
    // either way.
    QPointer<ui::NasTitledDialog> open(dialog);
    auto* copy = iconTextButton(ui::NasIcon::copy, t("accounts.tokens.copy"), [open, token] {
        nativeDialogs().setClipboardText(token);
        if (open) ui::NasSnack::show(open, ui::translated("accounts.tokens.copied"));
    });
    copy->setObjectName("tokenCopy");
    auto* close = new ui::NasButton(t("common.close"), ui::NasButton::Variant::filled, [dialog] { dialog->accept(); });
    close->setObjectName("dialogConfirm");
    dialog->actions()->addWidget(copy);
    dialog->actions()->addWidget(close);
    // With the focus here and the text selected, the keyboard's copy shortcut takes the whole
    // token at once.
    value->setFocus();
    co_await ui::awaitNasDialog(dialog);
}

// Takes the token by value: a reload during the wait can destroy the row whose button started
// this, along with the button's copy, and the id is still needed afterwards.
QCoro::Task<void> TokensTab::_revoke(Json token) {
    QPointer<TokensTab> self(this);
    // Built before the co_await: GCC 12 destroys a braced temporary inside an awaited expression twice.
    const ui::NasConfirmDialog::Texts question{t("accounts.tokens.revoke"), accountText(token, "name"), t("accounts.tokens.revoke"), t("common.cancel")};
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, question);
    if (!confirmed || !self) co_return;
    Json body = Json::object();
    body["id"] = jsonOf(accountIdText(token).value_or(QString()));
    body["uid"] = jsonOf(_uid);
    // As in _create, the host is found before the request so that a failure can be shown without
    // the tab.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        co_await client->apiTokenRevoke(std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    // After a failure the list is left as it was. After a success the row is not edited here; the
    // reload draws whatever the server now reports for it.
    if (failure) co_return ui::NasSnack::showOn(host, LiveText::wordedFailure(failure, accountsFailure), {.error = true});
    if (self) co_await _load();
}

}  // namespace nas

#include "moc_tokens_tab.cpp"
