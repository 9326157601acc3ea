/*
 * Shows one server folder at a time as a grid or a list and runs the operations on its entries.
 * Events do not alter widgets directly: they change the page's state and call scheduleRebuild(),
 * which later replaces the whole widget tree in one go. Server calls run as detached coroutines
 * that hold a QPointer to the page and test it after a wait before using the page again.
 * Navigation sets the current path first and then lists it, and a successful change to a folder
 * ends in a new listing. The window's width picks between a column with a toolbar and a tabbed
 * frame for small screens.
 */
#include "features/files/files_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/files/files_breadcrumbs.h"
#include "features/files/files_paths.h"
#include "features/files/files_shortcut_list.h"
#include "features/files/files_view_switch.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/files.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/files/nas_file_tile.h"
#include "nas_ui/format/layout_mode.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/mobile/nas_app_scaffold.h"
#include "nas_ui/navigation/nas_overflow_actions.h"
#include "nas_ui/navigation/nas_top_bar.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/theme/style_spec.h"
#include "shell/app_shell.h"
#include "shell/mobile_frame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace nas {

namespace {

constexpr int kCellMaxWidth = 148;
constexpr int kCellHeight = 134;
constexpr int kCellGap = 6;
// Blank room below the last row of the grid and the list.
constexpr int kTailSpace = 24;
// The breadcrumbs ignore their size hint, so this is what keeps them from being squeezed to
// nothing.
constexpr int kCrumbsLeast = 72;

// The fullwidth colon stands between prefix and message in every language, with no space added.
const QString kColon = QStringLiteral("\uFF1A");

// The message is worded once, here, while the prefix is looked up on each call. After a language
// change the prefix follows and the message keeps its wording.
ui::TextSource errorPrefixed(const std::exception_ptr& failure) {
    return [message = errorMessageOf(failure)] { return nas::tr("common.error") + kColon + message; };
}

// Keeps the whole answer, so the message can be worded again from it whenever the text is asked
// for.
ui::TextSource indexMessageOf(const Json& answer) {
    return [answer] { return filesIndexMessageOf(answer, nas::tr("ui.files.h439f15"), nas::tr("files.indexStarted")); };
}

// Runs a call and answers its failure, or null.
template <class T>
QCoro::Task<FilesFailure> failureOf(QCoro::Task<T> call) {
    // Turns a thrown exception into a value and drops the call's result. The caller can then test
    // whether the page still exists before it looks at the failure.
    try {
        co_await std::move(call);
    } catch (...) {
        co_return FilesFailure{std::current_exception()};
    }
    co_return FilesFailure{};
}

// Gives runDetached a task without a result. Unlike failureOf, it lets an exception pass through.
template <class T>
QCoro::Task<void> withoutResult(QCoro::Task<T> call) {
    co_await std::move(call);
}

// Built outside the coroutines: GCC 12 mishandles braced lists inside a coroutine body.
FilesDeleteBody deleteBodyOf(const QString& relativePath) {
    // The request takes a list of paths; this page sends one at a time, and deleteFlow relies on
    // that when it reads the failures.
    FilesDeleteBody body;
    body.paths.push_back(relativePath);
    return body;
}

ui::NasConfirmDialog::Texts deleteQuestionOf(const QString& name) {
    return {nas::tr("files.delete"), nas::tr("files.deleteConfirm", {{"name", name}}), nas::tr("files.delete"),
            nas::tr("common.cancel")};
}

// The scroll area takes ownership of the body. Viewport and body are both left unfilled so that
// the page's background shows through, and the content has to fit the width because there is no
// horizontal bar.
QScrollArea* scrollOf(QWidget* body, const QString& name) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    body->setAutoFillBackground(false);  // setWidget turns the content's own fill on
    return scroll;
}

}  // namespace

FilesPage::FilesPage(ApiSession& session, FileShortcuts& shortcuts, QWidget* parent)
    : QWidget(parent), _session(session), _shortcuts(shortcuts) {
    setObjectName("filesPage");
    _frame = new QVBoxLayout(this);
    _frame->setContentsMargins(0, 0, 0, 0);
    _shortcuts.ensureLoaded();
    // The favourite entry in a context menu is worded when its tile is built, so a change of the
    // shortcuts needs a rebuild to show there.
    connect(&_shortcuts, &FileShortcuts::changed, this, [this] { scheduleRebuild(); });
    // Everything the page shows is built from its state: built again, it reads the new language.
    ui::onLanguageChange(this, [this] { scheduleRebuild(true); });
    // Builds a first tree at once, so the page is not blank until the event loop turns. The
    // listing that follows sets the loading state and schedules the next rebuild itself.
    rebuild();
    _load();
}

// "list" selects the list and any other value the grid. The entries are already here, so no new
// listing is needed.
void FilesPage::setViewMode(const QString& mode) {
    _viewMode = mode;
    scheduleRebuild();
}

// Only the compact frame reads the tab. "favorites" and "recent" show shortcuts; any other value
// shows the browser.
void FilesPage::setTab(const QString& tab) {
    _tab = tab;
    scheduleRebuild();
}

QString FilesPage::_kindLabel(const FilesListItem& entry) {
    static const char* const keys[] = {"files.kind.folder", "files.kind.image",   "files.kind.video", "files.kind.audio",
                                       "files.kind.doc",    "files.kind.archive", "files.kind.code",  "files.kind.other"};
    // The kind's enum value is the index, so the keys must stay in the enum's order. A ninth kind
    // without a key of its own would read past the end of the table.
    return nas::tr(QLatin1String(keys[int(ui::nasFileKindOf(entry.name, entry.dir))]));
}

// ---- listing and navigation ----

void FilesPage::_load() { runDetached(withoutResult(listCurrent())); }

// Lists the current path into the page and also returns the failure, so that a caller can react to
// it. Each call takes a new ticket before it waits. If folder A is opened and then B, an answer
// for A that arrives last finds its ticket outdated and changes nothing, and the loading state
// stays until B answers. The failure is returned even then, so callers must test for themselves
// whether the page still exists.
QCoro::Task<FilesFailure> FilesPage::listCurrent() {
    QPointer<FilesPage> self(this);
    const ui::LatestAnswerGuard::Ticket listing = _listings.next();
    _loading = true;
    _error.reset();
    scheduleRebuild();
    // The shared pointer and the copied path keep the request independent of the page while it
    // waits.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const QString path = _currentPath;
    std::optional<FilesListResponse> answer;
    FilesFailure failure;
    try {
        answer = co_await client->filesList(path);
    } catch (...) {
        failure.error = std::current_exception();
    }
    // A listing overtaken by a newer one leaves the page to the newer one.
    if (!self || !_listings.isLatest(listing)) co_return failure;
    // The server's form of the path replaces the requested one, unless it is empty. On failure the
    // old entries stay in place, but buildContent() shows the error before it looks at them.
    if (answer) {
        _entries = std::move(answer->items);
        if (!answer->path.isEmpty()) _currentPath = answer->path;
    } else {
        _error = failure.error;
    }
    _loading = false;
    scheduleRebuild();
    co_return failure;
}

// Files are ignored, so only folders open. The full path has to be worked out before the current
// path changes, and the folder counts as recent even if its listing then fails.
void FilesPage::_open(const FilesListItem& entry) {
    if (!entry.dir) return;
    const QString full = filesFullPathOf(_currentPath, entry.name);
    runDetached(_shortcuts.recordRecent({full, entry.name}));
    _currentPath = full;
    _load();
}

// Does nothing at the root, where the toolbar leaves the button out as well.
void FilesPage::_up() {
    if (_currentPath == QLatin1String("/") || _currentPath.isEmpty()) return;
    _currentPath = filesParentOf(_currentPath);
    _load();
}

// An empty path means the root.
void FilesPage::_jumpTo(const QString& path) {
    _currentPath = path.isEmpty() ? QStringLiteral("/") : path;
    _load();
}

void FilesPage::_openShortcut(const FileShortcut& shortcut) { runDetached(openShortcutFlow(shortcut)); }

// Takes a copy of the shortcut, since the list row it came from is replaced while the listing
// runs.
QCoro::Task<void> FilesPage::openShortcutFlow(FileShortcut shortcut) {
    QPointer<FilesPage> self(this);
    // Set directly rather than through setTab(): listCurrent() schedules a rebuild as it starts,
    // and that one picks up tab and path together.
    _tab = QStringLiteral("browse");
    _currentPath = shortcut.path;
    const FilesFailure failure = co_await listCurrent();
    if (!self || !failure) co_return;
    // Only a folder the server says is gone is dropped; an outage or a slow answer keeps the shortcut.
    if (isNotFoundFailure(failure.error)) runDetached(_shortcuts.forget(shortcut.path));
    snack(errorPrefixed(failure.error), true);
}

// ---- entry operations ----

bool FilesPage::acceptName(const QString& name) {
    // Creating and renaming both ask here before they send anything. Empty names are sorted out
    // earlier and end without a message; a name refused here gets one.
    if (isPlainEntryName(name)) return true;
    snack(ui::translated("files.nameInvalid"), true);
    return false;
}

void FilesPage::snack(ui::TextSource text, bool error) { ui::NasSnack::show(this, std::move(text), error); }

void FilesPage::_mkdir() { runDetached(mkdirFlow()); }

// A cancelled prompt and an empty name both end quietly.
QCoro::Task<void> FilesPage::mkdirFlow() {
    QPointer<FilesPage> self(this);
    const std::optional<QString> name = co_await promptFileName(this, QString(), "files.newFolder");
    if (!self || !name || name->isEmpty() || !acceptName(*name)) co_return;
    // The snack host is found before the request starts. The QPointer becomes null if the host is
    // destroyed in the meantime.
    const QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    FilesOpPathBody body;
    body.path = filesRelativePathOf(_currentPath, *name);
    const FilesFailure failure = co_await failureOf(_session.clientPtr()->filesMkdir(body));
    if (!self) co_return;
    if (failure) co_return ui::NasSnack::showOn(host, LiveText(failure.error), {.error = true});
    // The new folder appears through a fresh listing; nothing is added to the entries by hand.
    _load();
}

void FilesPage::_rename(const FilesListItem& entry) { runDetached(renameFlow(entry)); }

// Works on a copy of the entry, because a listing may replace the page's entries while the prompt
// is open. An unchanged name ends the flow without a request.
QCoro::Task<void> FilesPage::renameFlow(FilesListItem entry) {
    QPointer<FilesPage> self(this);
    const std::optional<QString> name = co_await promptFileName(this, entry.name, "files.rename");
    if (!self || !name || name->isEmpty() || *name == entry.name || !acceptName(*name)) co_return;
    const QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    FilesRenameBody body;
    // The path names the entry as it is now; the new name is sent bare, without a folder.
    body.path = filesRelativePathOf(_currentPath, entry.name);
    body.name = *name;
    const FilesFailure failure = co_await failureOf(_session.clientPtr()->filesRename(body));
    if (!self) co_return;
    if (failure) co_return ui::NasSnack::showOn(host, LiveText(failure.error), {.error = true});
    _load();
}

void FilesPage::_delete(const FilesListItem& entry) { runDetached(deleteFlow(entry)); }

// Nothing is sent until the question is confirmed. There are two ways to fail: the call can throw,
// or it can succeed and still report the path as not deleted.
QCoro::Task<void> FilesPage::deleteFlow(FilesListItem entry) {
    QPointer<FilesPage> self(this);
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, deleteQuestionOf(entry.name));
    if (!confirmed || !self) co_return;
    const QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    const FilesDeleteBody body = deleteBodyOf(filesRelativePathOf(_currentPath, entry.name));
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<FilesOpResult> result;
    std::exception_ptr failure;
    try {
        result = co_await client->filesDelete(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return ui::NasSnack::showOn(host, LiveText(failure), {.error = true});
    // No exception was caught, so the result is set. Only one path was sent, so the first failure
    // is the one for this entry.
    if (!result->failed.empty()) ui::NasSnack::showOn(host, LiveText::wordedBy([why = result->failed.front().error] { return errorMessageOf(why); }), {.error = true});
    else ui::NasSnack::showOn(host, ui::translated("files.deletedToTrash"));
    // Lists again even after a reported failure, so the page shows what the server has now. A call
    // that threw has already returned above.
    _load();
}

// Only folders can be favourites; for a file this does nothing.
void FilesPage::_toggleFavorite(const FilesListItem& entry) {
    if (entry.dir) runDetached(toggleFavoriteFlow(entry));
}

QCoro::Task<void> FilesPage::toggleFavoriteFlow(FilesListItem entry) {
    QPointer<FilesPage> self(this);
    FileShortcut shortcut;
    shortcut.path = filesFullPathOf(_currentPath, entry.name);
    shortcut.name = entry.name;
    // The result is the state after the toggle and picks the message. Nothing is rebuilt here, as
    // the page redraws when the shortcuts signal a change.
    const bool favorite = co_await _shortcuts.toggleFavorite(shortcut);
    if (!self) co_return;
    snack(ui::translated(favorite ? "files.favorite.added" : "files.favorite.removed"));
}

void FilesPage::_search() { runDetached(searchFlow()); }

// The prompt has already trimmed the term, so one made of blanks arrives empty and ends the search
// quietly.
QCoro::Task<void> FilesPage::searchFlow() {
    QPointer<FilesPage> self(this);
    const std::optional<QString> term = co_await promptSearchTerm(this);
    if (!self || !term || term->isEmpty()) co_return;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::vector<FilesSearchHit> hits;
    std::exception_ptr failure;
    try {
        // The answer is converted inside the try block, so an exception from the conversion is
        // reported like a failed request.
        hits = filesSearchHitsOf(co_await client->filesSearch(*term));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return snack(errorPrefixed(failure), true);
    co_await showSearchResults(this, *term, std::move(hits));
}

void FilesPage::_index() { runDetached(indexFlow()); }

// Starts the indexing and shows the server's answer. The folder is not listed again afterwards.
QCoro::Task<void> FilesPage::indexFlow() {
    QPointer<FilesPage> self(this);
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await client->filesIndex();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return snack(errorPrefixed(failure), true);
    snack(indexMessageOf(*answer));
}

// ---- entry menus ----

std::vector<ui::NasMenuEntry> FilesPage::entryActions(const FilesListItem& entry) {
    // Shared by the list's "more" menu, the grid's action sheet and the context menu. The
    // callbacks hold a copy of the entry, so they stay valid when the page's entries are replaced
    // while a menu is open.
    std::vector<ui::NasMenuEntry> actions;
    if (entry.dir) {
        const bool favorite = _shortcuts.isFavorite(filesFullPathOf(_currentPath, entry.name));
        actions.push_back({nas::tr(favorite ? "files.favorite.remove" : "files.favorite.add"),
                           favorite ? ui::NasIcon::starFilled : ui::NasIcon::star, [this, entry] { _toggleFavorite(entry); }});
    }
    actions.push_back({nas::tr("files.rename"), ui::NasIcon::edit, [this, entry] { _rename(entry); }});
    // The trailing true marks the action as dangerous, which is what makes _fileMenuEntries() put
    // a divider before it.
    actions.push_back({nas::tr("files.delete"), ui::NasIcon::deleteIcon, [this, entry] { _delete(entry); }, true});
    return actions;
}

// Puts "open" before the shared actions for a folder. A folder gets open, favourite, rename,
// divider and delete; a file gets rename, divider and delete.
std::vector<ui::NasMenuEntry> FilesPage::_fileMenuEntries(const FilesListItem& entry) {
    std::vector<ui::NasMenuEntry> entries;
    if (entry.dir) entries.push_back({nas::tr("common.open"), ui::NasIcon::folderOpen, [this, entry] { _open(entry); }});
    for (ui::NasMenuEntry& action : entryActions(entry)) {
        if (action.danger) entries.push_back(ui::NasMenuEntry::divider());
        entries.push_back(std::move(action));
    }
    return entries;
}

void FilesPage::_itemMenu(const FilesListItem& entry, QWidget* anchor) {
    auto* menu = new ui::NasMenuPopup(entryActions(entry), anchor);
    menu->setObjectName("filesItemMenu");
    // Opens at the anchor's lower left corner: for a button 32 pixels high, 32 pixels below its
    // top.
    menu->popupAt(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void FilesPage::_gridMenu(const FilesListItem& entry) {
    ui::NasActionSheet::openOver(entryActions(entry), this);
}

// ---- building ----

void FilesPage::scheduleRebuild(bool keepScroll) {
    // Any rebuild asked meanwhile for other entries (a folder opened) starts at the top.
    _rebuildKeepsScroll = keepScroll && (!_rebuildPending || _rebuildKeepsScroll);
    // Requests made before the timer fires share one rebuild, and the scroll position is kept only
    // if all of them asked for it. A resize (true) followed by an opened folder (false) starts at
    // the top, and so does the reverse order.
    if (_rebuildPending) return;
    _rebuildPending = true;
    // Deferred: the press that asked for it may come from a widget that the rebuild replaces.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a request made while it runs gets its own turn instead of
        // being dropped.
        _rebuildPending = false;
        if (_rebuildKeepsScroll) ui::rebuildKeepingScroll(this, [this] { rebuild(); });
        else rebuild();
    });
}

void FilesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the width matters: it decides the number of grid columns and may change the layout,
    // while a new height is handled by the scroll areas. The entries are the same, so the scroll
    // position is kept.
    if (width() != _builtWidth) scheduleRebuild(true);
}

void FilesPage::rebuild() {
    // Remembered before building, so that resizeEvent() does not ask for another rebuild at the
    // same width.
    _builtWidth = width();
    // The window's width decides, as for the shell around the page: a page narrowed by the shell's navigation is not
    // a phone screen, and its own title bar would stand under the shell's.
    _compact = isCompactWidth(this);
    // _compact must be set by now, since the build functions below read it. The new tree is
    // complete before the old one is taken out.
    QWidget* root = _compact ? buildCompactFrame() : buildColumn();
    if (_root) {
        _frame->removeWidget(_root);
        ui::discardWidget(_root);  // gone from the tree at once: nothing finds the old layout's parts any more
    }
    _root = root;
    _frame->addWidget(root);
}

// Shortcut tabs replace the whole column, toolbar included; the browse tab shows the same column
// as the wide layout.
QWidget* FilesPage::buildCompactFrame() {
    QWidget* body = nullptr;
    if (_tab == QLatin1String("favorites") || _tab == QLatin1String("recent")) {
        const bool favorites = _tab == QLatin1String("favorites");
        body = makeFilesShortcutList({favorites ? _shortcuts.favorites() : _shortcuts.recent(), favorites,
                                      [this](const FileShortcut& s) { _openShortcut(s); },
                                      [this](const FileShortcut& s) { runDetached(withoutResult(_shortcuts.toggleFavorite(s))); },
                                      ui::NasTextColor::primary()});
    } else {
        body = buildColumn();
    }
    std::vector<QWidget*> actions;
    // Offered only on the recent tab, and only when there is something to clear.
    if (_tab == QLatin1String("recent") && _shortcuts.hasRecent()) {
        auto* clear = new ui::NasIconAction(ui::NasIcon::sweep, [this] { runDetached(_shortcuts.clearRecent()); },
                                            nas::tr("files.recent.clear"));
        clear->setObjectName("filesClearRecent");
        actions.push_back(clear);
    }
    ui::NasAppScaffold::Params params;
    params.title = nas::tr("app.files");
    params.body = body;
    params.tabs = {{QStringLiteral("browse"), nas::tr("nav.filesView"), ui::NasIcon::folderOpen},
                   {QStringLiteral("favorites"), nas::tr("nav.favorites"), ui::NasIcon::star},
                   {QStringLiteral("recent"), nas::tr("files.recent.title"), ui::NasIcon::history}};
    params.currentId = _tab;
    params.activeTab = _tab;
    params.onTabSelected = [this](const QString& id) { setTab(id); };
    params.onHome = AppShell::goHome();
    params.homeLabel = nas::tr("nav.home");
    params.actions = actions;
    auto* scaffold = new ui::NasAppScaffold(std::move(params));
    scaffold->setObjectName("filesScaffold");
    return scaffold;
}

// Serves as the root in the wide layout and as the scaffold's body in the compact one.
QWidget* FilesPage::buildColumn() {
    auto* column = new QWidget;
    column->setObjectName("filesColumn");
    auto* layout = new QVBoxLayout(column);
    // buildGrid() works out its columns from the same padding, so a change here has to be made
    // there too.
    const QMarginsF padding = _compact ? QMarginsF(12, 8, 12, 0) : ui::nasStyle(this)->pagePadding;
    layout->setContentsMargins(padding.toMargins());
    layout->setSpacing(8);
    layout->addWidget(buildToolbar());
    layout->addWidget(buildContent(), 1);
    return column;
}

QWidget* FilesPage::buildToolbar() {
    auto* toolbar = new QWidget;
    toolbar->setObjectName("filesToolbar");
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (_currentPath != QLatin1String("/") && !_currentPath.isEmpty()) {
        auto* up = new ui::NasIconAction(ui::NasIcon::arrowUpward, [this] { _up(); }, nas::tr("ui.files.001"));
        up->setObjectName("filesUp");
        row->addWidget(up);
    }
    row->addSpacing(4);
    // The crumbs take the room the actions leave and scroll within it.
    auto* crumbs = new FilesBreadcrumbBar(filesCrumbsOf(_currentPath, nas::tr("files.root")),
                                          [this](const QString& path) { _jumpTo(path); }, ui::nasTextSecondary(this));
    // With its size hint ignored, a long path cannot push the other controls out of the row.
    crumbs->setSizePolicy(QSizePolicy::Ignored, crumbs->sizePolicy().verticalPolicy());
    crumbs->setMinimumWidth(kCrumbsLeast);
    row->addWidget(crumbs, 1);
    // The count tells what the list shows: none while a failure stands in its place.
    if (!_compact && !_error) {
        auto* count = ui::makeLabel(QString::number(_entries.size()) + QLatin1Char(' ') + nas::tr("files.items"), 12,
                                    QFont::Normal, ui::NasTextColor::secondary());
        count->setObjectName("filesCount");
        count->setContentsMargins(8, 0, 8, 0);
        // Whole: the crumbs (which scroll) and the actions (which fold into their menu) give way before it.
        count->setSizePolicy(QSizePolicy::Fixed, count->sizePolicy().verticalPolicy());
        row->addWidget(count);
    }
    // What does not fit goes into the "more" menu at the row's end.
    row->addWidget(new ui::NasOverflowActions({
        {ui::NasIcon::createNewFolder, ui::translated("files.newFolder"), QStringLiteral("filesMkdir"), [this] { _mkdir(); }},
        {ui::NasIcon::search, ui::translated("common.search"), QStringLiteral("filesSearch"), [this] { _search(); }},
        {ui::NasIcon::manageSearch, ui::translated("home.quick.index"), QStringLiteral("filesIndex"), [this] { _index(); }},
        {ui::NasIcon::refresh, ui::translated("common.refresh"), QStringLiteral("filesRefresh"), [this] { _load(); }},
    }));
    row->addSpacing(4);
    row->addWidget(buildViewSwitch());
    return toolbar;
}

// The wide layout shows a switch for both modes. The compact one has a single button with the icon
// of the mode it leads to: in list mode it shows the grid icon and sets "grid".
QWidget* FilesPage::buildViewSwitch() {
    if (!_compact) return new FilesViewSwitch(_viewMode, [this](const QString& mode) { setViewMode(mode); });
    const bool list = _viewMode == QLatin1String("list");
    auto* toggle = new ui::NasIconAction(list ? ui::NasIcon::gridView : ui::NasIcon::viewList,
                                         [this, list] { setViewMode(list ? QStringLiteral("grid") : QStringLiteral("list")); },
                                         nas::tr(list ? "files.view.grid" : "files.view.list"));
    toggle->setObjectName("filesViewToggle");
    return toggle;
}

// The order of the checks decides what is seen. Loading hides the previous entries, and a failure
// comes before the entries because those may still belong to the folder listed earlier.
QWidget* FilesPage::buildContent() {
    if (_loading) {
        auto* loading = new ui::NasLoading;
        loading->setObjectName("filesLoading");
        return loading;
    }
    if (_error) {
        auto* error = new ui::NasErrorState(*_error, [this] { _load(); }, nas::tr("common.retry"));
        error->setObjectName("filesError");
        return error;
    }
    if (_entries.empty()) {
        auto* empty = new ui::NasEmptyState(nas::tr("common.empty"), nas::tr("ui.files.002"), ui::NasIcon::folderOpen);
        empty->setObjectName("filesEmpty");
        return empty;
    }
    return _viewMode == QLatin1String("list") ? buildList() : buildGrid();
}

QWidget* FilesPage::buildGrid() {
    // Must match the margins of buildColumn(), or the computed columns would not fit the room they
    // get.
    const QMarginsF padding = _compact ? QMarginsF(12, 8, 12, 0) : ui::nasStyle(this)->pagePadding;
    // Never below one, so a page that is still very narrow gives a usable value.
    const double available = std::max(1.0, width() - padding.left() - padding.right());
    // Rounds up, so cells shrink to fill the row rather than grow beyond their maximum. A compact
    // page 360 wide has 336 available: 342 / 154 is 2.2, so there are 3 columns, each (336 - 12) /
    // 3 = 108 wide. With 302 available the division gives exactly 2, and the cells are the full
    // 148.
    const int columns = std::max(1, int(std::ceil((available + kCellGap) / (kCellMaxWidth + kCellGap))));
    const int cellWidth = std::min(kCellMaxWidth, int((available - kCellGap * (columns - 1)) / columns));
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, kTailSpace);
    grid->setSpacing(kCellGap);
    for (size_t i = 0; i < _entries.size(); ++i) {
        // The callbacks need a copy: a new listing replaces the entries while these tiles are
        // still on screen waiting for the rebuild.
        const FilesListItem entry = _entries[i];
        auto* tile = new ui::NasFileTile({entry.name, _kindLabel(entry), ui::nasFileKindOf(entry.name, entry.dir), true,
                                          [this, entry] { _open(entry); }, [this, entry] { _open(entry); }, {}});
        tile->setFixedSize(cellWidth, kCellHeight);
        // Grid tiles have no "more" button, so a long press opens the actions instead.
        new ui::NasLongPress(tile, [this, entry] { _gridMenu(entry); });
        auto* region = new ui::NasContextMenuRegion(_fileMenuEntries(entry), tile);
        region->setObjectName("filesEntry:" + entry.name);
        // Fills row by row: with 3 columns, entry 7 goes to row 2, column 1.
        grid->addWidget(region, int(i) / columns, int(i) % columns, Qt::AlignLeft | Qt::AlignTop);
    }
    // An empty column and row after the last ones take the spare room, which keeps the tiles at
    // the top left. Seven entries in 3 columns end in row 2, so row 3 stretches.
    grid->setColumnStretch(columns, 1);
    grid->setRowStretch(int(_entries.size() - 1) / columns + 1, 1);
    return scrollOf(body, QStringLiteral("filesGrid"));
}

QWidget* FilesPage::buildList() {
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, kTailSpace);
    rows->setSpacing(2);
    const ui::NasTextColor muted = ui::NasTextColor::secondary();
    for (const FilesListItem& entry : _entries) {
        std::vector<QWidget*> trailing;
        // Only folders get the chevron, because files do not open.
        if (entry.dir) trailing.push_back(new ui::NasIconView(ui::NasIcon::chevronRight, 18, muted));
        ui::NasIconButton::Look look;
        look.box = 32;
        look.iconSize = 18;
        look.iconColor = muted;
        // Created without a callback because the callback needs the button itself as the menu's
        // anchor; it is set once the pointer exists.
        auto* more = new ui::NasIconButton(ui::NasIcon::moreHoriz, look, QString(), {});
        more->setObjectName("filesMore");
        more->setOnPressed([this, entry, more] { _itemMenu(entry, more); });
        trailing.push_back(more);
        auto* tile = new ui::NasFileTile({entry.name, _kindLabel(entry), ui::nasFileKindOf(entry.name, entry.dir), false,
                                          [this, entry] { _open(entry); }, [this, entry] { _open(entry); }, trailing});
        auto* region = new ui::NasContextMenuRegion(_fileMenuEntries(entry), tile);
        region->setObjectName("filesEntry:" + entry.name);
        rows->addWidget(region);
    }
    // Takes the spare height, so a few rows stay together at the top.
    rows->addStretch(1);
    return scrollOf(body, QStringLiteral("filesList"));
}

}  // namespace nas

#include "moc_files_page.cpp"
