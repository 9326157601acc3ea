// The assistant's model endpoint and MCP access cards of the AI settings page. Two secrets pass through here: the
// API key the user types (sent, never read back) and a rotated MCP token (straight to the clipboard). Neither is
// shown, and every text that could echo one is masked before it reaches a snack.
#include "features/photo/intelligence/settings/ai_card_slot.h"
#include "features/photo/intelligence/settings/ai_settings_actions.h"
#include "features/photo/intelligence/settings/ai_settings_texts.h"
#include "features/photo/intelligence/settings/photo_ai_settings_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/platform/native_dialogs.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// A dense field under its label, kept in step with `text` both ways.
QLineEdit* boundField(ui::NasTextController& text, const QString& objectName) {
    auto* edit = new QLineEdit(text.text());
    edit->setObjectName(objectName);
    // textEdited fires for the user's typing but not for setText(), so a text set by the program
    // is not sent back to the controller. `text` is the context object, which ends the connection
    // before the captured reference can dangle.
    QObject::connect(edit, &QLineEdit::textEdited, &text, [&text](const QString& value) { text.setText(value); });
    // The comparison matters while typing: the controller reports the same text back, and setting
    // it again would move the cursor to the end. With `edit` as context, a deleted field no longer
    // listens to the controller.
    QObject::connect(&text, &ui::NasTextController::textChanged, edit, [edit](const QString& value) {
        if (edit->text() != value) edit->setText(value);
    });
    return edit;
}

QWidget* labelled(const QString& label, QWidget* field) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ui::makeLabel(label, 12, QFont::Normal, ui::NasTextColor::secondary()));
    column->addWidget(field);
    return box;
}

// The key field hides its text unless the user asked to see it, and stays out of input-method memory.
void applyKeyEcho(QLineEdit* edit, bool shown) {
    edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // Must follow setEchoMode(), which changes these hints itself: switching to Normal drops the
    // sensitive-data flag, and this line puts it back.
    edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

}  // namespace

// Builds the lasting widgets of the card and stores those that change later in members. The key
// caption and the button row stay empty, and the unread line keeps its default visibility, until
// syncModelApiCard() runs, so that call has to follow before the card shows the real state.
QWidget* PhotoAiSettingsPage::_modelApiCard() {
    QVBoxLayout* column = nullptr;
    QWidget* card = _card(QStringLiteral("modelApiCard"), column);
    column->addWidget(_titleRow(t("photo.modelApi.title"), t("photo.modelApi.hint")));
    column->addWidget(labelled(t("photo.modelApi.base"), boundField(_baseUrlField, QStringLiteral("modelBaseUrl"))));
    column->addWidget(labelled(t("photo.modelApi.model"), boundField(_modelField, QStringLiteral("modelName"))));

    _keyEdit = boundField(_keyField, QStringLiteral("modelKey"));
    applyKeyEcho(_keyEdit, _showKey);
    // The press changes the existing field and icon through the members instead of building the
    // card again, so the typed key stays in place. `_showKey` belongs to the page, so a card built
    // later starts with the same choice.
    _keyEye = new ui::NasIconButton(_showKey ? ui::NasIcon::visibilityOff : ui::NasIcon::visibility, {.box = 32, .iconSize = 18, .radius = 16},
                                    t(_showKey ? "settings.llm.hideKey" : "settings.llm.showKey"), [this] {
                                        _showKey = !_showKey;
                                        applyKeyEcho(_keyEdit, _showKey);
                                        _keyEye->setIcon(_showKey ? ui::NasIcon::visibilityOff : ui::NasIcon::visibility);
                                        _keyEye->setToolTip(t(_showKey ? "settings.llm.hideKey" : "settings.llm.showKey"));
                                    });
    _keyEye->setObjectName(QStringLiteral("modelKeyEye"));
    auto* keyRow = new QWidget;
    auto* keyLine = new QHBoxLayout(keyRow);
    keyLine->setContentsMargins(0, 0, 0, 0);
    keyLine->setSpacing(4);
    keyLine->addWidget(_keyEdit, 1);
    keyLine->addWidget(_keyEye);
    column->addWidget(labelled(t("photo.modelApi.key"), keyRow));
    _keyCaption = new QLabel;
    _keyCaption->setObjectName(QStringLiteral("modelKeyCaption"));
    // The caption contains the key tail sent by the server; as plain text, markup in it would be
    // shown as characters and not rendered.
    ui::usePlainText(_keyCaption);
    column->addWidget(_keyCaption);

    // Changes the member and sends nothing; the value goes out with the next Save.
    _modelEnableSwitch = new ui::NasSwitch(_modelApiEnabled, [this](bool on) { _modelApiEnabled = on; });
    _modelEnableSwitch->setObjectName(QStringLiteral("modelEnable"));
    column->addWidget(_titleRow(t("settings.llm.enable"), QString(), _modelEnableSwitch));

    // Shown after a failed read: Save stays off until the stored settings are known.
    _modelUnread = new QWidget;
    _modelUnread->setObjectName(QStringLiteral("modelUnread"));
    auto* unreadLine = new QHBoxLayout(_modelUnread);
    unreadLine->setContentsMargins(0, 0, 0, 0);
    unreadLine->addWidget(ui::makeLabel(t("photo.modelApi.unread"), 12, QFont::Normal, ui::NasTextColor::danger()), 1);
    auto* retry = new ui::NasButton(t("common.retry"), ui::NasButton::Variant::text, [this] { runDetached(_loadModelApi()); });
    retry->setObjectName(QStringLiteral("modelRetry"));
    unreadLine->addWidget(retry);
    column->addWidget(_modelUnread);

    // The buttons sit in a slot because their label and enabled state change with the busy flag.
    // Replacing this row alone leaves the text fields untouched.
    _modelButtonsSlot = new AiCardSlot;
    column->addWidget(_modelButtonsSlot);
    return card;
}

QWidget* PhotoAiSettingsPage::_modelApiButtons() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* save = new ui::NasButton(t("photo.modelApi.save"), ui::NasButton::Variant::filled, [this] { runDetached(_saveModelApi()); });
    save->setObjectName(QStringLiteral("modelSave"));
    // Save sends the address, model and enabled state together, so without a completed read it
    // could overwrite stored settings with values the user never saw.
    save->setEnabled(!_modelApiBusy && _modelApi.has_value());
    auto* test = new ui::NasButton(t(_modelApiBusy ? "photo.modelApi.testing" : "photo.modelApi.test"), ui::NasButton::Variant::outlined,
                                   [this] { runDetached(_testModelApi()); });
    test->setObjectName(QStringLiteral("modelTest"));
    // A test sends what the fields hold now and stores nothing on this page, so it does not wait
    // for a completed read as Save does.
    test->setEnabled(!_modelApiBusy);
    line->addWidget(save);
    line->addWidget(test);
    line->addStretch(1);
    return row;
}

void PhotoAiSettingsPage::syncModelApiCard() {
    // A read may end before the card is built. The slot is the last member _modelApiCard() sets,
    // so once it is there the caption, switch and unread line have been set too.
    if (!_modelButtonsSlot) return;
    const bool kept = _modelApi && _modelApi->hasKey;
    _keyCaption->setText(kept ? t("photo.modelApi.keyKept") + QStringLiteral(" ····") + _modelApi->keyTail : t("photo.modelApi.noKey"));
    _modelEnableSwitch->setChecked(_modelApiEnabled);
    // After one good read the line stays hidden even if a later read fails: `_modelApi` keeps the
    // earlier answer and Save stays usable.
    _modelUnread->setVisible(_modelApiReadFailed && !_modelApi);
    _modelButtonsSlot->replace(_modelApiButtons());
}

void PhotoAiSettingsPage::setModelApiBusy(bool busy) {
    // The flag has to change before the sync, because the new buttons read it while they are being
    // built.
    _modelApiBusy = busy;
    syncModelApiCard();
}

// Reads the stored endpoint settings into the fields and members, then syncs the card on success
// and failure alike. It catches its own errors, so awaiting callers learn of a failure through
// `_modelApiReadFailed` and not through an exception.
QCoro::Task<void> PhotoAiSettingsPage::_loadModelApi() {
    QPointer<PhotoAiSettingsPage> self(this);
    // With overlapping reads the last one started counts. If read 1 answers after read 2 has
    // begun, its ticket is no longer the latest and its answer is dropped, so it cannot undo newer
    // values.
    const auto ticket = _modelReads.next();
    try {
        PhotoModelApi answer = co_await client()->photoAiModelApi();
        // The page may be gone after the wait, so `self` is tested first; `_modelReads` is itself
        // a member of the page.
        if (!self || !_modelReads.isLatest(ticket)) co_return;
        _baseUrlField.setText(answer.baseUrl);
        _modelField.setText(answer.model);
        _modelApiEnabled = answer.enabled;
        // Moved last, since the lines above still read from `answer`. The key field is not filled;
        // the card uses just `hasKey` and `keyTail` to describe the stored key.
        _modelApi = std::move(answer);
        _modelApiReadFailed = false;
    } catch (...) {
        // An outdated read must not report its failure over a newer success either.
        if (!self || !_modelReads.isLatest(ticket)) co_return;
        _modelApiReadFailed = true;
    }
    syncModelApiCard();
}

QCoro::Task<void> PhotoAiSettingsPage::_saveModelApi() {
    if (_modelApiBusy || !_modelApi) co_return;
    QPointer<PhotoAiSettingsPage> self(this);
    // Set before the first wait, so a second press, or a press of Test, finds the flag and returns
    // at once.
    setModelApiBusy(true);
    // Copied before the wait: the same text is needed afterwards to mask the error, even if the
    // user has edited the field meanwhile.
    const QString key = _keyField.text().trimmed();
    PhotoModelApiBody body{_baseUrlField.text().trimmed(), _modelField.text().trimmed(), std::nullopt, _modelApiEnabled};
    // An empty field leaves `apiKey` unset, so the body says "no new key" and not "an empty key".
    if (!key.isEmpty()) body.apiKey = key;
    std::optional<QString> failure;
    try {
        co_await client()->photoAiModelApiSet(body);
    } catch (...) {
        failure = ai_settings::withoutSecrets(errorMessageOf(std::current_exception()), {key});
    }
    if (!self) co_return;
    if (!failure) {
        // Cleared only after success; when saving fails the typed key stays for another try.
        _keyField.clear();
        // Fetches the new key tail for the caption. A failure here does not turn the save into an
        // error, as the read handles it itself.
        co_await _loadModelApi();
        // The second wait needs its own check, as the page can close during the re-read too.
        if (!self) co_return;
        snack(ui::translated("photo.ai.saved"));
    } else {
        snack(*failure);
    }
    // Both outcomes come through here. The early returns after the flag was set happen only when
    // the page, and the flag with it, no longer exists.
    setModelApiBusy(false);
}

QCoro::Task<void> PhotoAiSettingsPage::_testModelApi() {
    if (_modelApiBusy) co_return;
    QPointer<PhotoAiSettingsPage> self(this);
    setModelApiBusy(true);
    const QString key = _keyField.text().trimmed();
    PhotoModelApiTestBody body{_baseUrlField.text().trimmed(), _modelField.text().trimmed(), std::nullopt};
    if (!key.isEmpty()) body.apiKey = key;
    QString text;
    try {
        // Failure has two forms: an answer whose `ok` is false, worded by modelTestSummary(), and
        // an exception, worded in the handler. Both end in `text` and are masked below in one
        // place.
        const PhotoModelApiTestResult result = co_await client()->photoAiModelApiTest(body);
        text = ai_settings::modelTestSummary(result);
    } catch (...) {
        text = t("photo.modelApi.fail") + QStringLiteral(": ") + errorMessageOf(std::current_exception());
    }
    if (!self) co_return;
    // The server may echo what it was sent.
    snack(ai_settings::withoutSecrets(text, {key}));
    setModelApiBusy(false);
}

QWidget* PhotoAiSettingsPage::_mcpCard() {
    // Null stands for "nothing to show", which AiCardSlot::replace() answers by hiding itself.
    if (!_mcp) return nullptr;
    QVBoxLayout* column = nullptr;
    QWidget* card = _card(QStringLiteral("mcpCard"), column);
    const QString label = t("photo.ai.mcp");
    // Left enabled while an action runs: a change then does nothing, as the runner refuses to start.
    auto* toggle = new ui::NasSwitch(_mcp->enabled, [this, label](bool on) {
        // Sets one field of the request and leaves `uid` unset; the account choice below does the
        // reverse. Neither sends along a value the user did not change.
        startAction(label, [on](const ApiClient& api) { return opMessage(api.photoMcpConfigSet({.enabled = on})); });
    });
    toggle->setObjectName(QStringLiteral("mcpSwitch"));
    column->addWidget(_titleRow(label, t("photo.ai.mcp.readonly"), toggle));
    column->addWidget(_kv(t("photo.ai.mcp.endpoint"), _mcp->baseUrl, QStringLiteral("mcpEndpoint")));
    column->addWidget(_kv(t("photo.ai.mcp.token"), _mcp->tokenMasked, QStringLiteral("mcpToken")));

    std::vector<ui::NasDropdownItem> items;
    for (const ai_settings::UserChoice& choice : ai_settings::mcpUserChoices(_users, _mcp->uid)) items.push_back({choice.id, choice.label});
    std::optional<QVariant> value;
    // Left without a value when no account is bound, so the dropdown has its hint to show instead
    // of an empty account.
    if (!_mcp->uid.isEmpty()) value = QVariant(_mcp->uid);
    auto* users = new ui::NasDropdown({.value = value, .items = items, .onChanged = [this, label](const QVariant& chosen) {
                                           // An invalid value would turn into an empty `uid` and
                                           // be sent as if it had been chosen.
                                           if (!chosen.isValid()) return;
                                           startAction(label, [uid = chosen.toString()](const ApiClient& api) {
                                               return opMessage(api.photoMcpConfigSet({.uid = uid}));
                                           });
                                       },
                                       .hint = t("photo.ai.mcp.noUid")});
    users->setObjectName(QStringLiteral("mcpUser"));
    users->setMinimumWidth(180);
    auto* userRow = new QHBoxLayout;
    ui::NasElidedLabel* userLabel = ui::makeLabel(t("photo.ai.mcp.uid"), 12, QFont::Normal, ui::NasTextColor::secondary());
    userLabel->setFixedWidth(86);
    userRow->addWidget(userLabel);
    userRow->addWidget(users);
    userRow->addStretch(1);
    column->addLayout(userRow);
    column->addWidget(_kv(t("photo.ai.mcp.tools"), ai_settings::toolsText(_mcp->tools), QStringLiteral("mcpTools")));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* rotate = new ui::NasButton(t("photo.ai.mcp.rotate"), ui::NasButton::Variant::outlined, [this] { runDetached(_rotateToken()); });
    rotate->setObjectName(QStringLiteral("mcpRotate"));
    auto* copy = new ui::NasButton(t("photo.ai.mcp.copy"), ui::NasButton::Variant::outlined, [this] { _copyMcpConfig(); });
    copy->setObjectName(QStringLiteral("mcpCopy"));
    buttons->addWidget(rotate);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return card;
}

namespace {

// The new token goes to the clipboard and nowhere else; the page keeps no copy. `api` outlives the call (the
// runner holds it).
QCoro::Task<std::optional<QString>> rotateIntoClipboard(const ApiClient& api) {
    // Waits for the answer before touching the clipboard, so a failed rotation throws past the
    // next line and leaves the clipboard as it was.
    PhotoMcpTokenResponse answer = co_await api.photoMcpTokenRotate();
    nativeDialogs().setClipboardText(answer.token);
    // Has to come after the hand-over above. fill() keeps the length, so a 40-character token
    // becomes 40 asterisks.
    answer.token.fill(QLatin1Char('*'));
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<void> PhotoAiSettingsPage::_rotateToken() {
    QPointer<PhotoAiSettingsPage> self(this);
    const bool yes = co_await _confirm(t("photo.ai.mcp.rotate"), t("photo.ai.mcp.rotateConfirm"));
    // `self` is tested because the page can close while the question is open; startAction() is a
    // member and needs it.
    if (!self || !yes) co_return;
    startAction(t("photo.ai.mcp.rotate"), [](const ApiClient& api) { return rotateIntoClipboard(api); });
}

void PhotoAiSettingsPage::_copyMcpConfig() {
    if (!_mcp) return;
    // The token itself is not available here, as the page holds its masked form only, so the
    // copied text carries a translated placeholder in its place.
    nativeDialogs().setClipboardText(ai_settings::mcpClientConfig(_mcp->baseUrl, t("photo.ai.mcpTokenPlaceholder")));
    // The masked token is captured as a copy, so the text can be produced without reading `_mcp`
    // again.
    snack([masked = _mcp->tokenMasked] { return t("photo.ai.mcp.copied") + QLatin1Char(' ') + masked; });
}

}  // namespace nas
