/*
 * Shows the sync tasks of the signed-in session and lets the user run, edit, delete and schedule
 * them. Tasks come from the server through load() into _tasks; redraw() then picks the loading,
 * error or list form and fillList() builds the cards of the tasks that match the search. Work that
 * waits runs as detached coroutines, which hold the page by QPointer and check it after a wait
 * before touching members. Engine bumps refresh the cards and, once a run has ended, read the list
 * again. A run that the engine holds back leads to a question and then to another run with the
 * answer.
 */
#include "features/sync/sync_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/sync/engine/io_sync_auto_start.h"
#include "features/sync/engine/sync_run_state.h"
#include "features/sync/engine/sync_scheduler.h"
#include "features/sync/engine/sync_tray_bridge.h"
#include "features/sync/sync_auto_dialog.h"
#include "features/sync/sync_page_model.h"
#include "features/sync/sync_record_dialog.h"
#include "features/sync/sync_task_card.h"
#include "features/sync/sync_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/app_nav_shell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace nas {

namespace {

// Only a stored true counts as on, both in the auto sync dialog and when the page closes; an unset
// value counts as off.
const QString kAutoKey = QStringLiteral("sync.auto");

// The questions' texts, read when asked and again whenever the language changes while one is open.
using DialogTexts = std::function<ui::NasConfirmDialog::Texts()>;

// The device name is copied into the function, which is called after this one has returned.
DialogTexts otherDeviceTexts(const QString& device) {
    return [device] {
        return ui::NasConfirmDialog::Texts{nas::tr("sync.otherDevice.title"), nas::tr("sync.otherDevice.body", {{QStringLiteral("device"), device}}),
                                           nas::tr("sync.otherDevice.confirm"), nas::tr("common.cancel")};
    };
}

// The first files of a list, one a line, and how many more there are.
QString fileLines(const QStringList& paths) {
    // With 11 paths the first 8 are listed and the last line counts the other 3; with exactly 8
    // there is no such line.
    constexpr qsizetype kShown = 8;
    QStringList lines = paths.mid(0, kShown);
    if (paths.size() > kShown) lines << nas::tr(QStringLiteral("sync.files.more"), {{QStringLiteral("count"), paths.size() - kShown}});
    return lines.join(u'\n');
}

// Names every deletion of the run, file by file, on both sides when it deletes on both.
DialogTexts massDeletionTexts(const SyncTask& task, const SyncMassDeletion& held) {
    const QString localFolder = task.localDir;
    // The prefix tells the server's folder from the local one where both are named in one
    // question.
    const QString serverFolder = QStringLiteral("NAS: ") + task.remoteDir;
    return [held, localFolder, serverFolder] {
        // The sum goes on the confirm button: 12 local and 5 remote deletions ask for 17. The
        // question itself gives the two numbers apart when both sides lose files.
        const qint64 count = held.local.count() + held.remote.count();
        QString question;
        if (held.local.count() > 0 && held.remote.count() > 0) {
            question = nas::tr(QStringLiteral("sync.massDelete.confirmBodyBoth"), {{QStringLiteral("local"), held.local.count()}, {QStringLiteral("folder"), localFolder},
                                                                                   {QStringLiteral("remote"), held.remote.count()}, {QStringLiteral("remoteFolder"), serverFolder}});
        } else {
            // Only one side has deletions here, so the total is that side's count and one folder
            // is enough.
            const TrParams folder = {{QStringLiteral("folder"), held.local.count() > 0 ? localFolder : serverFolder}};
            question = countedText(QStringLiteral("sync.massDelete.confirmBody"), count, folder);
        }
        QStringList names;
        if (held.local.count() > 0) names << localFolder + QStringLiteral(":\n") + fileLines(held.local.paths);
        if (held.remote.count() > 0) names << serverFolder + QStringLiteral(":\n") + fileLines(held.remote.paths);
        // The body reads from the reason, through the files of each side, to the question, so the
        // names are seen before the choice.
        return ui::NasConfirmDialog::Texts{nas::tr("sync.massDelete.title"),
                                           held.message() + QStringLiteral("\n\n") + names.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") + question,
                                           countedText(QStringLiteral("sync.massDelete.confirm"), count), nas::tr("common.cancel")};
    };
}

// Files edited here whose server copy was deleted: delete them here too, or keep them and upload them again.
DialogTexts editedDeletedTexts(const QStringList& paths) {
    // The cancel button carries the "keep" text here. It is an answer of its own and also leads to
    // a run, see offerEditedChoice.
    return [paths] {
        return ui::NasConfirmDialog::Texts{nas::tr("sync.edited.title"), nas::tr("sync.edited.body") + QStringLiteral("\n\n") + fileLines(paths),
                                           countedText(QStringLiteral("sync.edited.delete"), paths.size()), nas::tr("sync.edited.keep")};
    };
}

DialogTexts chooseFolderTexts(const SyncTask& task) {
    return [name = task.name, folder = task.localDir] {
        const TrParams params = {{QStringLiteral("name"), name}, {QStringLiteral("folder"), folder}};
        return ui::NasConfirmDialog::Texts{nas::tr("sync.folderConfirm.title"), nas::tr("sync.folderConfirm.body", params),
                                           nas::tr("sync.folderConfirm.confirm"), nas::tr("common.cancel")};
    };
}

DialogTexts deleteTexts() {
    return [] {
        return ui::NasConfirmDialog::Texts{nas::tr("sync.delete.title"), nas::tr("sync.delete.body"), nas::tr("common.delete"),
                                           nas::tr("common.cancel")};
    };
}

// The user's answer about files edited here whose server copy was deleted. Those to delete were named in the
// question: the guard against large deletions does not hold them back again.
SyncRunOptions editedChosen(const QStringList& paths, bool deleteThem) {
    // One answer covers the whole list: each path gets the same choice.
    SyncRunOptions options;
    for (const QString& path : paths) options.editedChoices.insert(path, deleteThem ? SyncEditedChoice::Delete : SyncEditedChoice::KeepAndUpload);
    // Filled in only when deleting. After "keep" it stays unset, so this answer confirms no
    // deletions at all. The remote half is empty because the question named local files only.
    if (deleteThem) options.confirmedMassDeletion = SyncMassDeletion{.local = {.paths = paths, .total = 0}, .remote = {}};
    return options;
}

Json taskIdBody(const QString& id) { return Json{{"id", id.toStdString()}}; }
Json deviceBody(const QString& id) { return Json{{"deviceId", id.toStdString()}}; }

// The client is taken by value as a shared pointer, so the coroutine keeps it alive while the
// request is under way.
QCoro::Task<std::vector<SyncTask>> fetchTasks(std::shared_ptr<const ApiClient> client) {
    const Json answer = co_await client->syncTaskList();
    co_return readSyncTaskList(answer);
}

// The outcome of a run; a failure in the error style.
void showRunResult(ui::NasSnackHost* host, const SyncRunResult& result) {
    ui::NasSnackOptions options;
    options.error = !result.ok;
    // The result is copied into the function, so its text can be made again later without the
    // caller's object.
    ui::NasSnack::showOn(host, [result] { return syncRunResultText(result); }, options);
}

// One scheduler pass, then the "checked" snack.
QCoro::Task<void> checkSchedulerNow(SyncScheduler& scheduler, QPointer<ui::NasSnackHost> host) {
    // The host is a QPointer because the pass may take longer than the window lives. The snack
    // comes after the pass, not when it begins.
    co_await scheduler._tick();
    ui::NasSnack::showOn(host, ui::translated("sync.auto.checkNow"));
}

}  // namespace

// The order matters in one place: _nav is created before the signals are connected, and its
// builder may leave the tasks view to a later redraw. Everything started here in the background
// copes with a page that closes early.
SyncPage::SyncPage(SyncPageServices services, QWidget* parent)
    : QWidget(parent), _services(std::move(services)), _search(new ui::NasTextController(this)) {
    setObjectName("syncPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _nav = new AppNavShell({.appId = QStringLiteral("sync"),
                            .initial = QStringLiteral("tasks"),
                            .builder = [this](const QString& itemId) { return buildPage(itemId); },
                            .dynamicEntries = {},
                            .features = {},
                            .titleOf = {},
                            .selection = nullptr,
                            .settings = &_services.settings});
    layout->addWidget(_nav);

    // One signal feeds two slots: the first redraws the cards' progress, the second looks for runs
    // that are over.
    connect(&_services.engine.revision, &ValueNotifierLike::bumped, this, &SyncPage::refreshCards);
    connect(&_services.engine.revision, &ValueNotifierLike::bumped, this, &SyncPage::noteRunEnds);
    connect(_search, &ui::NasTextController::textChanged, this, &SyncPage::redraw);
    // Started whatever the stored setting says; the destructor stops it again unless auto sync is
    // stored as on.
    _services.scheduler.start();
    // The device lookup and the first load do not wait for each other. If old tasks are then
    // claimed for this device, claimLegacy loads a second time.
    runDetached(initDevice());
    reload();
    ui::onLanguageChange(this, [this] { retranslate(); });
}

// With auto sync on, the scheduler goes on after the page is closed, so it must not depend on the
// page.
SyncPage::~SyncPage() {
    if (_services.settings.getBool(kAutoKey) != true) _services.scheduler.stop();
}

std::vector<SyncTask> SyncPage::visibleTasks() const { return visibleSyncTasks(_tasks, _search->text()); }

// Cards may already be deleted while their pointers are still in the list, so the empty ones are
// left out.
QList<SyncTaskCard*> SyncPage::cards() const {
    QList<SyncTaskCard*> out;
    for (const QPointer<SyncTaskCard>& card : _cards)
        if (card) out << card;
    return out;
}

// Measures the tasks view itself, and the whole page only while there is no such view yet.
bool SyncPage::isWide() const { return (_tasksHost ? _tasksHost->width() : width()) >= kWideWidth; }

// These wrappers let buttons and signals start a coroutine without waiting for it. Each coroutine
// takes its task by value, because _tasks may be replaced while it waits.
void SyncPage::reload() { runDetached(load()); }
void SyncPage::runTask(const SyncTask& task) { runDetached(run(task)); }
void SyncPage::deleteTask(const SyncTask& task) { runDetached(remove(task)); }
void SyncPage::openWizard(std::optional<SyncTask> editing) { runDetached(wizard(std::move(editing))); }
void SyncPage::openRecords(const SyncTask& task) { SyncRecordDialog::openFor(_services.session, task, this); }

// Redraws only when the width crosses kWideWidth: a "list:wide" view that becomes too narrow is
// rebuilt, while a resize within one form does nothing. Loading and error views have no forms to
// switch between. The event is passed on in either case.
bool SyncPage::eventFilter(QObject* watched, QEvent* event) {
    // The tasks view takes the form its own room allows, whatever the window's width and the navigation beside it.
    if (watched == _tasksHost && event->type() == QEvent::Resize && _builtKind.startsWith(u"list:") &&
        _builtKind != (isWide() ? u"list:wide" : u"list:narrow"))
        redraw();
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> SyncPage::initDevice() {
    QPointer<SyncPage> self(this);
    // A copy, so that the two lookups do not reach into _services after the page has gone.
    const IoSyncFs fs = _services.fs;
    QString id;
    QString name;
    try {
        // Both values are collected in locals and stored together. If the name cannot be resolved,
        // the id is not kept either.
        id = co_await fs.resolveDeviceId();
        name = co_await fs.resolveDeviceName();
    } catch (...) {
        co_return;  // the device stays unknown: runs are not checked against it and nothing is claimed
    }
    if (!self) co_return;
    _deviceId = id;
    _deviceName = name;
    co_await claimLegacy(id);
}

// Asks the server to assign older tasks to this device. An empty id sends no request, and a failed
// request ends quietly, since the list works without it.
QCoro::Task<void> SyncPage::claimLegacy(QString deviceId) {
    if (deviceId.isEmpty()) co_return;
    QPointer<SyncPage> self(this);
    std::shared_ptr<const ApiClient> client = _services.session.clientPtr();
    const Json body = deviceBody(deviceId);
    qint64 claimed = 0;
    try {
        const Json answer = co_await client->syncClaimLegacy(body);
        claimed = claimedTaskCount(answer);
    } catch (...) {
        co_return;
    }
    // Reads the list again only if the claim changed something; otherwise the load started by the
    // constructor is enough.
    if (claimed > 0 && self) co_await load();
}

// The load the user sees: it shows the loading view first and ends in the list or in the error
// view with its retry button. rereadAfterRun is the quiet counterpart.
QCoro::Task<void> SyncPage::load() {
    QPointer<SyncPage> self(this);
    _loading = true;
    _error.reset();
    redraw();
    std::shared_ptr<const ApiClient> client = _services.session.clientPtr();
    std::vector<SyncTask> loaded;
    // The failure is kept until after the page check, so that success and failure leave through
    // the same steps below.
    std::exception_ptr failure;
    try {
        loaded = co_await fetchTasks(client);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // On failure _tasks keeps the previous list, but redraw() shows the error view for as long as
    // _error is set.
    if (failure) _error = failure;
    else _tasks = std::move(loaded);
    _loading = false;
    redraw();
    // The tray follows only a list that was really read, and the load does not wait for it.
    if (!failure) runDetached(_services.tray.refresh());
}

// Reads the tasks without setting _loading, so the cards stay on screen during the request instead
// of giving way to the loading view.
QCoro::Task<void> SyncPage::rereadAfterRun() {
    QPointer<SyncPage> self(this);
    std::shared_ptr<const ApiClient> client = _services.session.clientPtr();
    std::vector<SyncTask> loaded;
    try {
        loaded = co_await fetchTasks(client);
    } catch (...) {
        // The cards stay as they are; the run's own outcome is on its card and in its snack.
        co_return;
    }
    if (!self) co_return;
    // Also clears an earlier error: a list that has now been read replaces the error view.
    _tasks = std::move(loaded);
    _loading = false;
    _error.reset();
    redraw();
}

void SyncPage::noteRunEnds() {
    // Whoever started it (this page, the schedule, a folder watch), a run that ended changed its task's record
    // on the server: its last run, status and error.
    bool ended = false;
    // Works by comparing bumps. A task seen running is put into _runsSeen; at a later bump where
    // it no longer runs, remove() returns true and the run counts as ended. remove() stands before
    // the "||", so it is carried out for each task even when another has already ended.
    for (const SyncTask& task : _tasks) {
        if (_services.engine.isRunning(task.id)) _runsSeen.insert(task.id);
        else ended = _runsSeen.remove(task.id) || ended;
    }
    // Several runs ending at the same bump cause one read of the list.
    if (ended) runDetached(rereadAfterRun());
}

QCoro::Task<bool> SyncPage::confirmOtherDevice(const SyncTask& task) {
    // No other device means no question, and the run may go ahead at once.
    const std::optional<QString> other = otherSyncDevice(task, _deviceId);
    if (!other) co_return true;
    const DialogTexts texts = otherDeviceTexts(*other);
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, texts);
    co_return confirmed;
}

// Runs a task and settles what holds it back, in this order: another device, a folder not yet
// chosen here, a large deletion, then files edited here but deleted on the server. Each yes leads
// to a new engine run, because the earlier one has already returned its result.
QCoro::Task<void> SyncPage::run(SyncTask task) {
    QPointer<SyncPage> self(this);
    // Looked up before the first wait, while the page is sure to exist.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    SyncEngine& engine = _services.engine;
    const bool go = co_await confirmOtherDevice(task);
    if (!self || !go) co_return;
    SyncRunResult result = co_await engine.run(task);
    if (!self) co_return;
    if (result.unchosenFolder) {
        // The folder came from the server: the user says once that it is theirs to sync.
        const DialogTexts texts = chooseFolderTexts(task);
        const bool chosen = co_await ui::NasConfirmDialog::show(this, texts);
        if (!self) co_return;
        if (!chosen) {
            showRunResult(host, result);
            co_return;
        }
        // The folder has to be registered before the second run, which would otherwise be held
        // back for the same reason.
        co_await engine.localFolders().add(task.localDir);
        // The new result replaces the old one and goes through the checks below, so a run just
        // allowed its folder can still be held for its deletions. The folder question is not asked
        // twice.
        result = co_await engine.run(task);
        if (!self) co_return;
    }
    // Checked before the edited files: a result carrying both leads to this question only. Both
    // offers show their own outcome, hence the return.
    if (result.massDeletion) {
        co_await offerMassDeletion(task, result, host);
        co_return;
    }
    if (!result.editedButDeletedOnServer.isEmpty()) {
        co_await offerEditedChoice(task, result, host);
        co_return;
    }
    // The list follows by itself: every run that ends reads it again (runEnded).
    showRunResult(host, result);
}

// Anything but the delete button keeps the files: they are uploaded again.
QCoro::Task<void> SyncPage::offerEditedChoice(SyncTask task, SyncRunResult held, QPointer<ui::NasSnackHost> host) {
    QPointer<SyncPage> self(this);
    SyncEngine& engine = _services.engine;
    const DialogTexts texts = editedDeletedTexts(held.editedButDeletedOnServer);
    // False stands for the keep button and for closing the dialog, and it still leads to a run
    // below, one that keeps the files.
    const bool deleteThem = co_await ui::NasConfirmDialog::show(this, texts);
    if (!self) co_return;
    const SyncRunOptions options = editedChosen(held.editedButDeletedOnServer, deleteThem);
    const SyncRunResult result = co_await engine.run(task, options);
    if (!self) co_return;
    // Deletions beyond the files just named are still the user's to confirm, with this answer kept.
    if (result.massDeletion) {
        // The options go along, so the next run has the choices about the edited files as well as
        // the new confirmation.
        co_await offerMassDeletion(task, result, host, options);
        co_return;
    }
    showRunResult(host, result);
}

// Used for a plain run and after the question about edited files; `options` carries the answers
// given so far.
QCoro::Task<void> SyncPage::offerMassDeletion(SyncTask task, SyncRunResult held, QPointer<ui::NasSnackHost> host, SyncRunOptions options) {
    QPointer<SyncPage> self(this);
    SyncEngine& engine = _services.engine;
    // The caller must have checked that massDeletion is set. The copy is used twice, for the
    // question and for the confirmation.
    const SyncMassDeletion deletion = *held.massDeletion;
    const DialogTexts texts = massDeletionTexts(task, deletion);
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, texts);
    if (!self) co_return;
    // If the user declines, the held result itself is shown, so the snack still tells why nothing
    // was done.
    SyncRunResult result = held;
    if (confirmed) {
        // The confirmation is the list the user has just seen and not a bare yes. If the new run
        // is held back again, its result is shown without another question.
        options.confirmedMassDeletion = deletion;
        result = co_await engine.run(task, options);
        if (!self) co_return;
    }
    showRunResult(host, result);
}

// Asks first, then deletes the task on the server. A failure shows a snack and leaves the list as
// it is; after success the whole list is loaded again, so the card goes only once the server has
// agreed.
QCoro::Task<void> SyncPage::remove(SyncTask task) {
    QPointer<SyncPage> self(this);
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    const DialogTexts texts = deleteTexts();
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, texts);
    if (!self || !confirmed) co_return;
    std::shared_ptr<const ApiClient> client = _services.session.clientPtr();
    const Json body = taskIdBody(task.id);
    std::exception_ptr failure;
    try {
        co_await client->syncTaskDelete(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        ui::NasSnack::showOn(host, LiveText(failure));
        co_return;
    }
    co_await load();
}

QCoro::Task<void> SyncPage::wizard(std::optional<SyncTask> editing) {
    QPointer<SyncPage> self(this);
    // The opener is copied, because the page and its services may be gone before the wizard
    // returns. Without an opener the call does nothing.
    const SyncWizardOpener opener = _services.openWizard;
    if (!opener) co_return;
    const bool saved = co_await opener(this, _services.session, std::move(editing), _deviceId, _deviceName);
    // An abandoned wizard changes nothing, so the list is read again only after a save.
    if (saved && self) co_await load();
}

void SyncPage::openAutoSync() {
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    SyncScheduler& scheduler = _services.scheduler;
    // The dialog starts from the state at this moment: the stored setting, the scheduler's
    // interval and the system's auto start.
    SyncAutoChoices initial;
    initial.autoSync = _services.settings.getBool(kAutoKey) == true;
    initial.intervalMin = scheduler.intervalMin();
    initial.autoStart = _services.autoStart.enabled();
    // The check function captures the scheduler and the snack host but not the page, so a pass may
    // finish after the page has closed.
    auto* dialog = new SyncAutoDialog(initial, [&scheduler, host] { return checkSchedulerNow(scheduler, host); }, this);
    // The choices are read while the dialog still exists and passed on by value. Any answer other
    // than Accepted saves nothing.
    connect(dialog, &QDialog::finished, this, [this, dialog, host](int answer) {
        if (answer == QDialog::Accepted) runDetached(saveAutoSync(dialog->choices(), host));
    });
    // open() returns at once, so the answer arrives through the signal connected above.
    dialog->open();
}

QCoro::Task<void> SyncPage::saveAutoSync(SyncAutoChoices chosen, QPointer<ui::NasSnackHost> host) {
    QPointer<SyncPage> self(this);
    // The result tells whether auto start could be set; only a failure there is reported.
    const bool autoStartSet = co_await saveSyncAutoChoices(chosen, _services.scheduler, _services.autoStart);
    if (!autoStartSet) ui::NasSnack::showOn(host, ui::translated("sync.autostart.failed"));
    // Drawn again because the banner depends on whether the scheduler is now enabled.
    if (self) redraw();
}

// Every id other than "help" gets the tasks view, which is returned empty and filled by the redraw
// queued below.
QWidget* SyncPage::buildPage(const QString& itemId) {
    if (itemId == u"help") return buildHelpView();
    _tasksHost = new QWidget;
    _tasksHost->setObjectName("syncTasksView");
    _tasksHost->installEventFilter(this);
    auto* layout = new QVBoxLayout(_tasksHost);
    layout->setContentsMargins(0, 0, 0, 0);
    // Forgets the form built in an earlier host. If the kind still matched, redraw() would skip
    // the rebuild and leave the new host empty.
    _builtKind.clear();
    // Built once the shell has placed it, so that the layout follows the window it is in.
    QTimer::singleShot(0, this, [this] { redraw(); });
    return _tasksHost;
}

QWidget* SyncPage::buildHelpView() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(ui::nasStyle(this)->pagePadding.toMargins());
    column->setSpacing(8);
    ui::NasElidedLabel* title = ui::makeLabel(QString(), 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    ui::keepText(title, ui::translated(QStringLiteral("sync.help.title")));
    column->addWidget(title);
    auto* body = new QWidget;
    auto* paragraphs = new QVBoxLayout(body);
    paragraphs->setContentsMargins(0, 0, 0, 0);
    paragraphs->setSpacing(8);
    // One label per paragraph: their number depends on the language.
    const auto fillBody = [paragraphs] {
        // Old labels go first, since the new language may split into fewer or more paragraphs.
        discardLayoutItems(paragraphs);
        for (const QString& line : nas::tr("sync.help.body").split(u'\n')) {
            ui::NasElidedLabel* paragraph = ui::makeLabel(line, 14, QFont::Normal, ui::NasTextColor::onSurface());
            paragraph->setWrapping(true);
            paragraphs->addWidget(paragraph);
        }
    };
    fillBody();
    // Registered on `body`, the widget that owns the captured layout, so the two belong to the
    // same lifetime.
    ui::onLanguageChange(body, fillBody);
    column->addWidget(body);
    column->addStretch(1);
    QScrollArea* scroll = syncPlainScroll(content);
    scroll->setObjectName("syncHelpView");
    return scroll;
}

void SyncPage::retranslate() {
    // The header's fixed texts follow by themselves; what is built from the tasks or the error is built again, with
    // the search text and the list's place kept.
    if (_builtKind == u"error") rebuildTasksView();
    else if (_builtKind.startsWith(u"list:")) fillList();
}

// Brings the view in line with the current state and can be called at any time; before a tasks
// view exists it does nothing. Loading takes precedence over an error, and an error over the list.
void SyncPage::redraw() {
    if (!_tasksHost) return;
    const QString kind = _loading ? QStringLiteral("loading")
                         : _error ? QStringLiteral("error")
                                  : (isWide() ? QStringLiteral("list:wide") : QStringLiteral("list:narrow"));
    // An unchanged list form keeps its header and gets new cards only, so typing in the search
    // field does not replace that field. An error is rebuilt each time, because the new one may
    // differ from the one shown.
    if (kind != _builtKind || kind == u"error") {
        _builtKind = kind;
        rebuildTasksView();
    }
    if (kind.startsWith(u"list:")) fillList();
}

// Builds the frame for the current kind. For a list it leaves the banner and body slots empty and
// the count without text; fillList() must follow.
void SyncPage::rebuildTasksView() {
    QLayout* layout = _tasksHost->layout();
    discardLayoutItems(layout);
    // The cards went with the old layout, so their pointers are dropped as well.
    _cards.clear();
    if (_loading) {
        layout->addWidget(new ui::NasLoading);
        return;
    }
    if (_error) {
        auto* error = new ui::NasErrorState(*_error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
        error->setObjectName("syncError");
        layout->addWidget(error);
        return;
    }
    const bool wide = isWide();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    const QMarginsF padding = ui::nasStyle(this)->pagePadding;
    column->setContentsMargins(padding.toMargins());
    column->setSpacing(12);
    _bannerSlot = new QWidget;
    auto* bannerLayout = new QVBoxLayout(_bannerSlot);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_bannerSlot);
    QWidget* header = buildHeader(wide);
    // The one-line header is built only where it has its room: it does not hold the window wide, so that a
    // narrower window reaches the two-line form.
    if (wide) header->setSizePolicy(QSizePolicy::Ignored, header->sizePolicy().verticalPolicy());
    column->addWidget(header);
    // In the narrow form the search field has a line of its own under the header; in the wide form
    // buildHeader puts it in the row.
    if (!wide) {
        column->addWidget(searchField());
    }
    _bodySlot = new QWidget;
    auto* bodyLayout = new QVBoxLayout(_bodySlot);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the body all the height that the banner and header leave.
    column->addWidget(_bodySlot, 1);
    layout->addWidget(content);
}

// The field is new after each rebuild, but the typed text lives in _search, which belongs to the
// page and so survives.
ui::NasSearchField* SyncPage::searchField() {
    auto* search = new ui::NasSearchField(_search, QString());
    search->setObjectName("syncSearch");
    ui::keepPlaceholder(search->editor(), ui::translated(QStringLiteral("common.search")));
    return search;
}

QWidget* SyncPage::buildHeader(bool wide) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    ui::NasElidedLabel* count = ui::makeLabel({}, 12, QFont::Normal, ui::NasTextColor::secondary());
    count->setObjectName("syncTaskCount");
    // Kept so that fillList() can set the number whenever the tasks or the search change, without
    // a new header.
    _countLabel = count;
    layout->addWidget(count, 1);
    if (wide) {
        ui::NasSearchField* search = searchField();
        search->setFixedWidth(240);
        layout->addWidget(search);
    }
    auto* autoButton = new ui::NasIconButton(ui::NasIcon::schedule, {}, QString(), [this] { openAutoSync(); });
    autoButton->setObjectName("syncAutoButton");
    ui::keepToolTip(autoButton, ui::translated(QStringLiteral("sync.auto.title")));
    layout->addWidget(autoButton);
    auto* refresh = new ui::NasRefreshButton([this] { reload(); });
    refresh->setObjectName("syncRefresh");
    layout->addWidget(refresh);
    const auto create = [this] { openWizard(std::nullopt); };
    QWidget* createButton = nullptr;
    // Both forms open the wizard with no task and share one object name; only the narrow one is
    // reduced to an icon, with the text as its tooltip.
    if (wide) {
        auto* button = new SyncActionButton(ui::NasIcon::add, QString(), SyncActionButton::Look::filled, create);
        ui::keepText(button, ui::translated(QStringLiteral("sync.createTask")));
        createButton = button;
    } else {
        ui::NasIconButton::Look look;
        look.iconColor = ui::NasTextColor::primary();
        createButton = new ui::NasIconButton(ui::NasIcon::add, look, QString(), create);
        ui::keepToolTip(createButton, ui::translated(QStringLiteral("sync.createTask")));
    }
    createButton->setObjectName("syncCreate");
    layout->addWidget(createButton);
    return row;
}

// The texts are read once, which is enough because fillList() builds a new banner each time, also
// after a language change.
QWidget* SyncPage::buildBanner() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new ui::NasIconView(ui::NasIcon::schedule, 18, ui::NasTextColor::danger()));
    // In a narrow window the hint wraps and the action beside it stays whole.
    ui::NasElidedLabel* hint = ui::makeLabel(nas::tr("sync.auto.offHint"), 12, QFont::Normal, ui::NasTextColor::onSurface());
    hint->setWrapping(true);
    row->addWidget(hint, 1);
    ui::NasElidedLabel* action = ui::makeLabel(nas::tr("sync.auto.enable"), 12, QFont::Bold, ui::NasTextColor::primary());
    // The minimum is the full text width, so a narrow row takes its space from the hint and not
    // from the action.
    action->setMinimumWidth(action->sizeHint().width());
    row->addWidget(action);
    auto* strip = new SyncTintedStrip(content, SyncTone::error, [this] { openAutoSync(); });
    strip->setObjectName("syncAutoOffBanner");
    return strip;
}

QWidget* SyncPage::buildBody() {
    const std::vector<SyncTask> visible = visibleTasks();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Also reached when tasks exist but none matches the search.
    if (visible.empty()) {
        column->addWidget(new ui::NasEmptyState(nas::tr("sync.emptyTasks"), std::nullopt, ui::NasIcon::sync));
        auto* create = new SyncActionButton(ui::NasIcon::add, nas::tr("sync.createTask"), SyncActionButton::Look::filled,
                                            [this] { openWizard(std::nullopt); });
        create->setObjectName("syncEmptyCreate");
        column->addWidget(create, 0, Qt::AlignHCenter);
    }
    // Each action holds its own copy of the task, since `visible` ends with this call and _tasks
    // may be replaced while the card is on screen.
    for (const SyncTask& task : visible) {
        SyncTaskCard::Actions actions{.onRun = [this, task] { runTask(task); },
                                      .onEdit = [this, task] { openWizard(task); },
                                      .onDelete = [this, task] { deleteTask(task); },
                                      .onRecords = [this, task] { openRecords(task); }};
        auto* card = new SyncTaskCard(task, _services.engine, std::move(actions));
        // Registered here so that refreshCards() reaches the card without a rebuild of the list.
        _cards << card;
        column->addWidget(card);
    }
    column->addStretch(1);
    return content;
}

// Replaces everything that depends on the tasks: count, banner and cards. The frame around them
// stays, and redraw() or retranslate() decides when this is enough.
void SyncPage::fillList() {
    // The slots and the label exist only once the list form has been built.
    if (!_bannerSlot || !_bodySlot || !_countLabel) return;
    const std::vector<SyncTask> visible = visibleTasks();
    _countLabel->setText(countedText(QStringLiteral("sync.taskCount"), qint64(visible.size())));
    QLayout* bannerLayout = _bannerSlot->layout();
    discardLayoutItems(bannerLayout);
    // The banner is judged by the visible tasks, so a search can change whether it shows.
    const bool banner = showsAutoOffBanner(_services.scheduler.enabled(), visible);
    if (banner) bannerLayout->addWidget(buildBanner());
    _bannerSlot->setVisible(banner);

    // Read before the old list is discarded below; a first fill starts at the top.
    const int scroll = _list ? _list->verticalScrollBar()->value() : 0;
    discardWidget(_list);
    _cards.clear();
    _list = syncPlainScroll(buildBody());
    _list->setObjectName("syncTaskList");
    _bodySlot->layout()->addWidget(_list);
    _list->verticalScrollBar()->setValue(scroll);
}

void SyncPage::refreshCards() {
    // A run bumps the engine once per file: draw once per turn of the event loop.
    if (_cardsRefreshPending) return;
    // Fifty bumps in one turn set the flag once and queue one pass. noteRunEnds is not held back
    // this way and sees each bump.
    _cardsRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the cards are drawn, so that a bump arriving meanwhile queues another
        // pass instead of being lost.
        _cardsRefreshPending = false;
        for (const QPointer<SyncTaskCard>& card : _cards)
            if (card) card->refreshFromEngine();
    });
}

}  // namespace nas

#include "moc_sync_page.cpp"
