// The AI settings page: its state, the load and the periodic re-read, the action runner and the shared card frame.
#include "features/photo/intelligence/settings/photo_ai_settings_page.h"
#include "core/live_text.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/intelligence/settings/ai_card_slot.h"
#include "features/photo/intelligence/settings/ai_settings_actions.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_faces.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace nas {
namespace {

using nas::t;

constexpr std::chrono::seconds kRefreshEvery{5};

}  // namespace

PhotoAiSettingsPage::PhotoAiSettingsPage(PhotoContext context, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoAiSettingsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The cards are built again from what the page holds (typed and moved values included).
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    // A QCoro task runs at once up to its first suspension, so _load() has already put up the
    // loading view before the constructor goes on. It needs the layout made above.
    runDetached(_load());
    _timer = new ui::NasPollTimer(this, kRefreshEvery, [this] { return _refresh(); });
}

PhotoAiSettingsPage::~PhotoAiSettingsPage() = default;

// Hands out shared ownership, so a coroutine that holds the result keeps that client alive across
// its awaits, even when the page is destroyed meanwhile. The context's session must not be null.
std::shared_ptr<const ApiClient> PhotoAiSettingsPage::client() const { return _context.session->clientPtr(); }

// Full load: shows the loading view, reads everything the cards need, then swaps in the content or
// the error view with its retry button. Unlike _reread(), it also overwrites the face tuning
// values and the account list.
QCoro::Task<void> PhotoAiSettingsPage::_load() {
    QPointer<PhotoAiSettingsPage> self(this);
    // Taken before the first await. If another load starts meanwhile, this one is no longer the
    // latest and leaves without touching the fields or _loading, which then belong to the newer
    // load.
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    rebuild();
    std::shared_ptr<const ApiClient> api = client();
    std::exception_ptr failure;
    std::vector<Json> users;
    try {
        // Both reads go out together.
        auto settingsCall = api->photoAiConfig();
        auto mcpCall = api->photoMcpStatus();
        PhotoAiSettings settings = co_await std::move(settingsCall);
        PhotoMcpStatus mcp = co_await std::move(mcpCall);
        try {
            const Json list = co_await api->userList();
            if (list.is_object() && list.contains("items") && list.at("items").is_array())
                for (const Json& entry : list.at("items"))
                    if (entry.is_object()) users.push_back(entry);
        } catch (...) {
            // Without the account list the user choice offers the bound account alone.
        }
        if (!self || !_loads.isLatest(ticket)) co_return;
        // An action's re-read is not held back by _loading, so one may still be under way here.
        // Dropping it keeps its older answer from replacing what this load stores.
        _reads.dropPending();
        // The tuning values are copied out only here, before settings is moved from. applyReads()
        // leaves these three members alone, which is how unsent edits survive the periodic
        // re-read.
        _matchSim = settings.config.tuning.matchSim;
        _minVotes = settings.config.tuning.minVotes;
        _threads = settings.config.tuning.threads;
        _settings = std::move(settings);
        _mcp = std::move(mcp);
        _users = std::move(users);
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked again because a failure jumps past the test inside the try block, and the page may
    // have gone during any of the awaits.
    if (!self || !_loads.isLatest(ticket)) co_return;
    _error = failure;
    // Both flags must be set before rebuild(), which picks the view from them.
    _loading = false;
    rebuild();
    if (!failure) co_await _loadModelApi();
}

QCoro::Task<void> PhotoAiSettingsPage::_refresh() {
    // Nothing to refresh before the first load lands; an action re-reads on its own when it ends.
    if (_busy || _loading) co_return;
    co_await _reread();
}

QCoro::Task<void> PhotoAiSettingsPage::_refreshAsked() {
    if (_busy || _loading) co_return;
    QPointer<PhotoAiSettingsPage> self(this);
    // Awaits _reread() directly instead of _refresh(), since only the former hands the failure
    // back.
    const ReadOutcome read = co_await _reread();
    if (self && read.failure) snack(LiveText::withFailure(QStringLiteral("common.loadFailed"), read.failure));
}

// Reads settings and MCP status without looking at _busy, so an action can call it while it still
// holds the flag. A failure comes back as a value and is not thrown, so in _run() a failed re-read
// after a successful action is not reported as a failed action.
QCoro::Task<PhotoAiSettingsPage::ReadOutcome> PhotoAiSettingsPage::_reread() {
    QPointer<PhotoAiSettingsPage> self(this);
    const auto ticket = _reads.next();
    std::shared_ptr<const ApiClient> api = client();
    try {
        auto settingsCall = api->photoAiConfig();
        auto mcpCall = api->photoMcpStatus();
        PhotoAiSettings settings = co_await std::move(settingsCall);
        PhotoMcpStatus mcp = co_await std::move(mcpCall);
        // An answer overtaken by a newer re-read or by a load is dropped, yet still counts as a
        // success for the caller.
        if (self && _reads.isLatest(ticket)) applyReads(std::move(settings), std::move(mcp));
        co_return ReadOutcome{};
    } catch (...) {
        // A failed re-read keeps what the page shows.
        co_return ReadOutcome{std::current_exception()};
    }
}

// Stores both answers and redraws only what differs. When only the MCP status changed, the queue,
// GPU, module and face status cards keep their widgets.
void PhotoAiSettingsPage::applyReads(PhotoAiSettings settings, PhotoMcpStatus mcp) {
    // Compared before the moves below overwrite the old values. A first answer, with nothing
    // stored yet, counts as a change.
    const bool settingsChanged = !_settings || !(*_settings == settings);
    const bool mcpChanged = !_mcp || !(*_mcp == mcp);
    _settings = std::move(settings);
    _mcp = std::move(mcp);
    if (!_queueSlot) return;  // the loading or error view is up
    if (settingsChanged) rebuildSettingsCards();
    if (mcpChanged) _mcpSlot->replace(_mcpCard());
}

// Runs one server action at a time: a call made while another runs returns without sending
// anything. The action is a by-value parameter, so it and what it captured live in the coroutine
// frame until the call has ended.
QCoro::Task<void> PhotoAiSettingsPage::_run(QString label, Action action) {
    if (_busy) co_return;
    QPointer<PhotoAiSettingsPage> self(this);
    setBusy(true);
    std::exception_ptr failure;
    try {
        const std::optional<QString> text = co_await action();
        if (!self) co_return;
        // An absent or empty answer text falls back to the action's label.
        snack(text && !text->isEmpty() ? *text : label);
        // The page stays busy during the re-read, so the gated controls come back only once the
        // new state is shown.
        co_await _reread();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) snack(LiveText(failure));
    setBusy(false);
}

void PhotoAiSettingsPage::startAction(const QString& label, ApiCall call) {
    // The client is fixed when the action is started and owned by the closure, so the reference
    // passed to call stays valid for the whole request.
    Action action = [api = client(), call = std::move(call)] { return call(*api); };
    runDetached(_run(label, std::move(action)));
}

// Sends a configuration change without taking the busy flag, and reports a failure itself instead
// of throwing. The redraw at the end is unconditional because applyReads() skips equal settings:
// after a refused change from off to on, the re-read still says off and would leave the switch
// showing on.
QCoro::Task<void> PhotoAiSettingsPage::_save(PhotoAiConfigBody body) {
    QPointer<PhotoAiSettingsPage> self(this);
    std::exception_ptr failure;
    try {
        // The temporary shared pointer lives to the end of the full expression, suspension
        // included, so the client outlasts the request.
        co_await client()->photoAiConfigSet(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) snack(LiveText(failure));
    co_await _refresh();
    // The switches keep no state of their own: they show the last configuration read, also after a refusal.
    if (self && _queueSlot) rebuildSettingsCards();
}

QCoro::Task<void> PhotoAiSettingsPage::_setAiMaster(bool on) {
    QPointer<PhotoAiSettingsPage> self(this);
    PhotoAiConfigBody body;
    // One request carries the same value for all four modules. Switching on also queues a scan
    // afterwards; switching off only saves.
    body.faceEnabled = body.placeEnabled = body.activityEnabled = body.ocrEnabled = on;
    co_await _save(body);
    if (self && on) co_await _queueScan();
}

// Follows the same steps as _run(), but picks its message from the typed answer and passes it as a
// translatable text, where _run() takes a plain string.
QCoro::Task<void> PhotoAiSettingsPage::_queueScan() {
    if (_busy) co_return;
    QPointer<PhotoAiSettingsPage> self(this);
    setBusy(true);
    std::exception_ptr failure;
    try {
        const PhotoAiScanResponse answer = co_await client()->photoAiScan();
        if (!self) co_return;
        snack(ui::translated(answer.reused ? "photo.ai.alreadyQueued" : "photo.ai.queued"));
        co_await _reread();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) snack(LiveText(failure));
    setBusy(false);
}

QCoro::Task<void> PhotoAiSettingsPage::_backfillFaces() {
    if (_busy) co_return;
    QPointer<PhotoAiSettingsPage> self(this);
    setBusy(true);
    // Taken now, so that the result still shows after the user has left the page.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    try {
        const PhotoFaceBackfillResponse answer = co_await client()->photoFaceBackfill();
        // The three counts are copied into the closure, so the text can be built again later
        // without the page or the answer.
        ui::TextSource text = [photos = answer.photos, faces = answer.faces, remaining = answer.remaining] {
            return nas::tr(QStringLiteral("photo.ai.backfillDone"), {{QStringLiteral("photos"), countedText(QStringLiteral("count.photos"), photos)},
                                                                    {QStringLiteral("faces"), countedText(QStringLiteral("count.faces"), faces)},
                                                                    {QStringLiteral("remaining"), QString::number(remaining)}});
        };
        ui::NasSnack::showOn(host, std::move(text), {.duration = std::chrono::seconds(5)});
        // Only the re-read and the busy flag need the page; the result and a failure go to the
        // host taken above.
        if (self) co_await _reread();
    } catch (...) {
        ui::NasSnack::showOn(host, LiveText(std::current_exception()));
    }
    if (self) setBusy(false);
}

QCoro::Task<bool> PhotoAiSettingsPage::_confirm(QString title, QString message) {
    // Kept as a local so that the texts stay alive in the coroutine frame while the dialog is
    // open.
    const ui::NasConfirmDialog::Texts texts{std::move(title), std::move(message), t("common.ok"), t("common.cancel")};
    const bool yes = co_await ui::NasConfirmDialog::show(this, texts);
    co_return yes;
}

QCoro::Task<void> PhotoAiSettingsPage::_resetAllFaces() {
    QPointer<PhotoAiSettingsPage> self(this);
    const bool yes = co_await _confirm(t("photo.ai.resetAll"), t("photo.ai.resetAllConfirm"));
    // The page can be destroyed while the dialog is open, so self is tested before anything else.
    // The busy test comes later, in _run().
    if (!self || !yes) co_return;
    startAction(t("photo.ai.resetAll"), [](const ApiClient& api) { return opMessage(api.photoFaceResetAll()); });
}

void PhotoAiSettingsPage::setBusy(bool busy) {
    _busy = busy;
    // Rebuilt cards leave null pointers behind. Without this the list would grow with each redraw,
    // and the loop below would call through null.
    std::erase_if(_gated, [](const QPointer<QWidget>& w) { return w.isNull(); });
    for (const QPointer<QWidget>& widget : _gated) widget->setEnabled(!busy);
}

// Registers a control that setBusy() switches. One created during an action starts disabled: the
// re-read inside _run() rebuilds cards while _busy is still true, and the setBusy(false) after it
// enables them.
QWidget* PhotoAiSettingsPage::gated(QWidget* widget) {
    widget->setEnabled(!_busy);
    _gated.emplace_back(widget);
    return widget;
}

void PhotoAiSettingsPage::snack(const QString& text) { ui::NasSnack::show(this, text); }
void PhotoAiSettingsPage::snack(ui::TextSource text) { ui::NasSnack::show(this, std::move(text)); }

void PhotoAiSettingsPage::rebuild() {
    // These point into the view about to be replaced, so they are cleared first. They stay null
    // under the loading and error views, which is what applyReads() and _save() test.
    _queueSlot = _mcpSlot = _gpuSlot = _modulesSlot = _faceStatusSlot = _modelButtonsSlot = nullptr;
    QWidget* next = nullptr;
    if (_loading) next = new ui::NasLoading;
    else if (_error) next = new ui::NasErrorState(*_error, [this] { runDetached(_load()); }, nas::tr(QStringLiteral("common.retry")));
    else next = buildContent();
    ui::replaceChild(this, _content, next);
}

// Reached only after a successful load, so settings and MCP status are present. The slots stay in
// place while their cards are swapped, so a re-read does not rebuild the whole page.
QWidget* PhotoAiSettingsPage::buildContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(14);
    ui::NasElidedLabel* hint = ui::makeLabel(t("photo.ai.hint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setObjectName(QStringLiteral("aiSettingsHint"));
    hint->setWrapping(true);
    column->addWidget(hint);
    _queueSlot = new AiCardSlot;
    _mcpSlot = new AiCardSlot;
    _gpuSlot = new AiCardSlot;
    _modulesSlot = new AiCardSlot;
    _faceStatusSlot = new AiCardSlot;
    column->addWidget(_queueSlot);
    // Added without a slot, so a settings re-read does not replace the endpoint fields while
    // someone types in them.
    column->addWidget(_modelApiCard());
    column->addWidget(_mcpSlot);
    column->addWidget(_gpuSlot);
    column->addWidget(_modulesSlot);
    // Only the status part sits in a slot; the rest of the face card, with the tuning edits, is
    // left alone by re-reads.
    column->addWidget(_faceCard(_faceStatusSlot));
    column->addStretch(1);
    rebuildSettingsCards();
    _mcpSlot->replace(_mcpCard());
    syncModelApiCard();
    return photoScroll(content);
}

// Uses the slots without a null test. They are set and cleared together, so callers need to test
// only _queueSlot.
void PhotoAiSettingsPage::rebuildSettingsCards() {
    _queueSlot->replace(_queueCard());
    _gpuSlot->replace(_gpuCard());
    _modulesSlot->replace(_modulesCard());
    _faceStatusSlot->replace(_faceStatus());
}

// Returns the outer panel for the page layout and hands back, through column, the inner layout
// that the caller fills.
QWidget* PhotoAiSettingsPage::_card(const QString& objectName, QVBoxLayout*& column) {
    auto* body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* card = new ui::NasPanel(body, QMargins(16, 16, 16, 16));
    card->setObjectName(objectName);
    return card;
}

QWidget* PhotoAiSettingsPage::_titleRow(const QString& title, const QString& hint, QWidget* control) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::makeLabel(title, 14, QFont::DemiBold, ui::NasTextColor::onSurface()));
    ui::NasElidedLabel* sub = ui::makeLabel(hint, 12, QFont::Normal, ui::NasTextColor::secondary());
    sub->setWrapping(true);
    texts->addWidget(sub);
    // The texts take all spare width and the control keeps its own size; with no control the texts
    // fill the row.
    line->addLayout(texts, 1);
    if (control) line->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QWidget* PhotoAiSettingsPage::_kv(const QString& label, const QString& value, const QString& objectName) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    ui::NasElidedLabel* name = ui::makeLabel(label, 12, QFont::Normal, ui::NasTextColor::secondary());
    // A fixed width makes the values of successive rows start at the same x position.
    name->setFixedWidth(86);
    line->addWidget(name);
    auto* text = new QLabel(value);
    text->setObjectName(objectName);
    // QLabel guesses the format by default, so a value that looks like rich text would otherwise
    // be rendered as such.
    ui::usePlainText(text);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono(QStringLiteral("monospace"));
    // Lets Qt pick another fixed-width font where no family of that name exists.
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    text->setFont(mono);
    text->setWordWrap(true);
    line->addWidget(text, 1);
    return row;
}

}  // namespace nas

#include "moc_photo_ai_settings_page.cpp"
