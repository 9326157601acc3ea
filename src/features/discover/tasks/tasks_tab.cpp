/*
 * Draws three lists around one poster grid: waiting favourites fill the grid, while task cards and
 * downloaded cards sit in plain widgets handed to it as its top and bottom edges. Data comes one
 * way, from the controller's three stores, and each store's change signal reruns the matching
 * rebuild method. User actions go back as coroutines on the controller, and the tab doesn't edit
 * its own lists afterwards but waits for the next signal. The controller is held weakly, so the
 * methods that use it check it first, and again after a suspension.
 */
#include "features/discover/tasks/tasks_tab.h"
#include "features/discover/list_load_failure.h"

#include "core/display_labels.h"
#include "features/discover/discover_view_parts.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_card_values.h"
#include "features/discover/cover_thumb.h"
#include "features/discover/discover_grid.h"
#include "features/discover/discover_images.h"
#include "features/discover/discover_openers.h"
#include "features/discover/media_card_actions.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/lines_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace nas::discover {

namespace {

// A task or downloaded-favourite card: the small poster, the title on up to two lines and the subtitle.
QWidget* favItemCard(const Json& row, bool downloaded, const QString& statusText, QWidget* trailing, int height) {
    auto* card = new QFrame;
    card->setObjectName("favItemCard");
    card->setFrameShape(QFrame::StyledPanel);
    card->setFixedHeight(height);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(10, 8, 6, 8);
    line->setSpacing(10);
    line->addWidget(coverThumb(row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Both cut to their lines with an ellipsis: the card's height is fixed.
    auto* title = new ui::NasLinesLabel(rowText(row, "title"), 2);
    title->setObjectName("favItemTitle");
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    texts->addWidget(title);
    // A downloaded card gets two lines because cardSubtitle() puts a line break between the file
    // name and the download time; a task's subtitle has no break of its own and gets one.
    auto* subtitle = new ui::NasLinesLabel(TasksTab::cardSubtitle(row, downloaded, statusText), downloaded ? 2 : 1);
    subtitle->setObjectName("favItemSubtitle");
    f = subtitle->font();
    f.setPointSizeF(9);
    subtitle->setFont(f);
    texts->addWidget(subtitle);
    texts->addStretch(1);
    // The stretch of 1 gives the texts all the width that the poster and the trailing widget
    // leave, so the menu button stays at the right edge.
    line->addLayout(texts, 1);
    if (trailing) line->addWidget(trailing, 0, Qt::AlignTop);
    return card;
}

}  // namespace

// The order matters: the model, the task and downloaded containers with their grid layouts, and
// the empty label must all exist before the first rebuild calls at the end, which use them without
// a null check.
TasksTab::TasksTab(DiscoverController& controller, QWidget* parent) : QWidget(parent), _controller(&controller) {
    setObjectName("tasksTab");
    setAutoFillBackground(true);  // the grid's viewport paints only its cards
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _waiting = new DiscoverGridView(this, true);
    auto* model = new DiscoverGridModel(controller, this);
    model->setPosterSource([](const Json& row) { return rowPosterUrl(row, QString::fromLatin1(kPosterCard)); });
    _waiting->setModel(model);
    column->addWidget(_waiting);

    auto* top = new QWidget;
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(12, 12, 12, 0);
    // Covers the same three stores that the tab draws, with reload() as its callback.
    topColumn->addWidget(new ListLoadFailure(controller, {&controller.tasks, &controller.favorites, &controller.downloadedFavorites}, [this] { reload(); }));
    auto* header = new QHBoxLayout;
    header->addWidget(discoverSectionTitle("transmission.downloading"), 1);
    header->addWidget(new ui::NasButton(dtr("discover_refresh"), ui::NasButton::Variant::text, [this] {
        // The lambda captures nothing and takes the pointer as a parameter, because a coroutine
        // copies its parameters into its frame, while captures would die with the temporary lambda
        // at the first suspension. The pointer is tested before each step, since the controller
        // can go away while loadTasks() is waiting.
        if (_controller) runDetached([](QPointer<DiscoverController> c) -> QCoro::Task<void> {
                if (c) co_await c->loadTasks();
                if (c) co_await c->syncTasks();
            }(_controller));
    }));
    topColumn->addLayout(header);
    _tasks = new QWidget;
    auto* taskGrid = new QGridLayout(_tasks);
    taskGrid->setContentsMargins(0, 0, 0, 0);
    taskGrid->setSpacing(8);
    topColumn->addWidget(_tasks);
    topColumn->addSpacing(16);
    topColumn->addWidget(discoverSectionTitle("discover_fav_waiting"));
    _waitingEmpty = discoverLabel(dtr("discover_fav_empty"), 9);
    topColumn->addWidget(_waitingEmpty);

    auto* below = new QWidget;
    auto* belowColumn = new QVBoxLayout(below);
    belowColumn->setContentsMargins(12, 16, 12, 24);
    belowColumn->addWidget(discoverSectionTitle("discover_fav_downloaded"));
    _downloaded = new QWidget;
    auto* downloadedGrid = new QGridLayout(_downloaded);
    downloadedGrid->setContentsMargins(0, 0, 0, 0);
    downloadedGrid->setSpacing(8);
    belowColumn->addWidget(_downloaded);
    _waiting->setEdgeWidgets(top, below);

    // The view reports only a row number. The model turns it into the card's JSON, which
    // waitingCardRow() has already rewritten to carry the media id, so the openers here need no
    // conversion.
    connect(_waiting, &DiscoverGridView::cardOpened, this, [this](int row) {
        if (_controller) runDetached(_showMediaDetail(this, *_controller, _waiting->model() ? static_cast<DiscoverGridModel*>(_waiting->model())->rowAt(row) : Json()));
    });
    connect(_waiting, &DiscoverGridView::starTapped, this, &TasksTab::unFavoriteRow);
    connect(_waiting, &DiscoverGridView::cardMenuAsked, this, [this](int row, const QPoint& at) {
        if (_controller) openMediaCardMenu(this, *_controller, static_cast<DiscoverGridModel*>(_waiting->model())->rowAt(row), at);
    });
    connect(controller.tasks.signal(), &ChangeSignal::changed, this, &TasksTab::rebuildTasks);
    connect(controller.favorites.signal(), &ChangeSignal::changed, this, &TasksTab::rebuildWaiting);
    connect(controller.downloadedFavorites.signal(), &ChangeSignal::changed, this, &TasksTab::rebuildDownloaded);
    // Shows at once whatever the stores already hold; fresh data asked for by reload() is drawn
    // later through the signals connected above.
    rebuildTasks();
    rebuildWaiting();
    rebuildDownloaded();
    reload();
}

// Both loads are detached and neither waits for the other. Nothing is redrawn here: the lists
// change when the stores signal.
void TasksTab::reload() {
    if (!_controller) return;
    runDetached(_controller->loadFavorites());
    runDetached(_controller->loadTasks());
}

// Filters by status without regard to case and returns copies, so the controller's data keeps its
// original titles. Anything but an array gives an empty array, and entries that aren't objects are
// skipped before a field is read. A task with status "Paused" is kept, one with "completed" is
// dropped.
Json TasksTab::listedTasks(const Json& tasks) {
    static const QStringList listed{QStringLiteral("added"), QStringLiteral("downloading"), QStringLiteral("paused"), QStringLiteral("failed"),
                                    QStringLiteral("proposed")};
    Json out = Json::array();
    if (!tasks.is_array()) return out;
    for (const Json& task : tasks) {
        if (!task.is_object() || !listed.contains(rowText(task, "status").toLower())) continue;
        Json shown = task;
        // An untitled task borrows the candidate title, then the torrent name: with both titles
        // empty and torrent_name "a.mkv", the card is headed "a.mkv". If all three are empty the
        // title stays empty.
        if (rowText(task, "title").isEmpty()) {
            const QString candidate = rowText(task, "candidate_title");
            shown["title"] = (candidate.isEmpty() ? rowText(task, "torrent_name") : candidate).toStdString();
        }
        out.push_back(std::move(shown));
    }
    return out;
}

// Folds the server's status words, in any letter case, into five labels; "added" and "queued"
// share one, for example. A word outside these groups gets the general unknown label instead of
// the raw text.
QString TasksTab::taskStatusText(const QString& status) {
    const QString s = status.toLower();
    if (s == QLatin1String("downloading")) return dtr("discover_status_downloading");
    if (s == QLatin1String("added") || s == QLatin1String("queued")) return dtr("discover_status_queued");
    if (s == QLatin1String("paused")) return dtr("discover_status_paused");
    if (s == QLatin1String("completed") || s == QLatin1String("seeding")) return dtr("discover_status_completed");
    if (s == QLatin1String("error") || s == QLatin1String("failed")) return dtr("discover_status_error");
    return unknownStatusLabel();
}

// Puts together the facts of the row and, after a dot separator, the status. Empty parts are left
// out before joining, so no separator is left dangling; the downloaded list passes an empty status
// and so shows the facts alone.
QString TasksTab::cardSubtitle(const Json& row, bool downloaded, const QString& statusText) {
    QString first;
    if (downloaded) {
        const QString name = rowText(row, "torrent_name");
        QString when = rowText(row, "task_updated_at");
        // Makes an ISO time readable by text alone, without a time zone conversion:
        // "2024-05-01T12:30:45.123" becomes "2024-05-01 12:30:45". Everything from the first dot
        // on is cut, including a zone suffix that follows the fraction.
        if (const qsizetype t = when.indexOf(QLatin1Char('T')); t >= 0) when[t] = QLatin1Char(' ');
        if (const qsizetype dot = when.indexOf(QLatin1Char('.')); dot >= 0) when.truncate(dot);
        first = dtr("discover_file_name") + QStringLiteral(": ") + (name.isEmpty() ? QStringLiteral("-") : name) + QLatin1Char('\n') +
                dtr("discover_download_time") + QStringLiteral(": ") + (when.isEmpty() ? QStringLiteral("-") : when);
    } else {
        QStringList parts;
        // The year is the text before the first dash, so "2023-11-02" gives "2023"; an empty date
        // adds no part.
        if (const QString year = rowText(row, "release_date").section(QLatin1Char('-'), 0, 0); !year.isEmpty()) parts << year;
        if (const QString type = rowText(row, "media_type"); !type.isEmpty()) parts << mediaTypeLabel(type);
        first = parts.join(QStringLiteral(" · "));
    }
    QStringList all;
    if (!first.isEmpty()) all << first;
    if (const QString status = statusText.trimmed(); !status.isEmpty()) all << status;
    return all.join(QStringLiteral(" · "));
}

Json TasksTab::waitingCardRow(const Json& favorite) {
    // A value that isn't an object is replaced by an empty one, because value() on other JSON
    // types throws.
    Json card = favorite.is_object() ? favorite : Json::object();
    // The card acts on the media, never on the favourite row's own id.
    const Json mediaId = card.value("media_id", Json());
    // A favourite with id 7 and media_id 42 becomes a card with id 42. Without an integer media id
    // the card's id is set to null, so the favourite's own 7 can't be taken for a media id.
    card["id"] = isJsonInt(mediaId) ? mediaId : Json();
    card["media_type"] = rowMediaType(favorite).toStdString();
    card["favorited"] = true;
    return card;
}

// Throws away all task cards and builds them again from the store. It runs on each change of the
// tasks and when the column count changes.
void TasksTab::rebuildTasks() {
    if (!_controller) return;
    clearDiscoverLayout(_tasks);
    auto* grid = static_cast<QGridLayout*>(_tasks->layout());
    const Json listed = listedTasks(_controller->tasks());
    if (listed.empty()) {
        grid->addWidget(discoverLabel(dtr("discover_tasks_empty"), 9), 0, 0);
        return;
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // A copy for the button's callback below, which outlives the local list.
        const Json task = listed[i];
        auto* more = new ui::NasIconButton(ui::NasIcon::moreVert, {.box = 28, .iconSize = 18, .radius = 14, .iconColor = std::nullopt},
                                           dtr("discover_task_action"), {});
        more->setObjectName(QStringLiteral("taskMore:%1").arg(i));
        // Set after construction because the callback needs the button itself, to open the menu at
        // its lower left corner.
        more->setOnPressed([this, task, more] { showTaskMenu(task, more->mapToGlobal(QPoint(0, more->height()))); });
        const int columns = cardColumns();
        // Fills row by row: with two columns the card at index 3 lands in row 1, column 1; with
        // one column, in row 3.
        grid->addWidget(favItemCard(task, false, taskStatusText(rowText(task, "status")), more, 120), int(i) / columns, int(i) % columns);
    }
}

QStringList TasksTab::taskActions(const QString& status) {
    // What the task can do in its state: a paused task resumes, a running one pauses, a failed one is retried.
    const QString s = status.trimmed().toLower();
    if (s == QLatin1String("paused")) return {QStringLiteral("resume"), QStringLiteral("delete")};
    if (s == QLatin1String("downloading") || s == QLatin1String("added") || s == QLatin1String("queued"))
        return {QStringLiteral("pause"), QStringLiteral("delete")};
    if (s == QLatin1String("failed") || s == QLatin1String("error")) return {QStringLiteral("retry"), QStringLiteral("delete")};
    // Any other status, "proposed" among them, offers all four actions.
    return {QStringLiteral("pause"), QStringLiteral("resume"), QStringLiteral("retry"), QStringLiteral("delete")};
}

// The popup's parent is the tab and each entry holds its own copy of the task, so a rebuild that
// deletes the card while the menu is open leaves the entries valid.
ui::NasMenuPopup* TasksTab::showTaskMenu(const Json& task, const QPoint& globalPos) {
    std::vector<ui::NasMenuEntry> entries;
    for (const QString& action : taskActions(rowText(task, "status"))) {
        // The action word is both the end of the translation key and the value handed to the
        // controller, so a new word in taskActions() needs a matching text.
        entries.push_back({dtr(QStringLiteral("discover_task_") + action), ui::NasIcon::none,
                           [this, task, action] { runDetached(chooseTaskAction(task, action)); }});
    }
    auto* menu = new ui::NasMenuPopup(entries, this);
    menu->popupAt(globalPos);
    return menu;
}

// Takes its arguments by value, since the menu entry that started it may be gone before the
// coroutine ends. Deleting goes through a confirmation first; the other actions go straight to the
// controller.
QCoro::Task<void> TasksTab::chooseTaskAction(Json task, QString action) {
    const auto id = rowId(task);
    if (!id || !_controller) co_return;  // a task without an integer id ignores the menu
    if (action == QLatin1String("delete")) {
        co_await confirmDelete(std::move(task));
        co_return;
    }
    co_await _controller->taskAction(*id, action);
}

QCoro::Task<void> TasksTab::confirmDelete(Json task) {
    // The tab can be destroyed while the dialog or the request is pending, so this guard is tested
    // after each wait before any member is touched.
    QPointer<TasksTab> self(this);
    const auto id = rowId(task);
    if (!id || !_controller) co_return;
    const bool hasMedia = task.is_object() && isJsonInt(task.value("media_id", Json()));
    auto* dialog = new ui::NasTitledDialog(discoverText(QStringLiteral("discover_task_delete")), window());
    dialog->setObjectName("taskDeleteDialog");
    // The dialog deletes itself on closing; only its result is used after the wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = keptDiscoverLabel("discover_task_delete_confirm");
    text->setWordWrap(true);
    text->setMinimumWidth(ui::NasTitledDialog::bodyWidthFor(this, 360));
    dialog->setBody(text);
    // Each button closes the dialog with a TaskDeleteChoice number. Cancel is 0, the same number
    // Qt uses for a rejected dialog.
    dialog->actions()->addWidget(keptDiscoverButton("cancel", ui::NasButton::Variant::text, [dialog] { dialog->done(int(TaskDeleteChoice::Cancel)); }));
    if (hasMedia) {
        auto* toFavorite = keptDiscoverButton("discover_task_to_favorite", ui::NasButton::Variant::text,
                                              [dialog] { dialog->done(int(TaskDeleteChoice::ToFavorite)); });
        toFavorite->setObjectName("taskToFavorite");
        dialog->actions()->addWidget(toFavorite);
    }
    auto* remove = keptDiscoverButton("discover_task_delete_ok", ui::NasButton::Variant::filled, [dialog] { dialog->done(int(TaskDeleteChoice::Delete)); });
    remove->setObjectName("taskDeleteOk");
    remove->setTone(ui::NasButton::Tone::destructive);
    dialog->actions()->addWidget(remove);
    const std::optional<int> choice = co_await ui::awaitNasDialog(dialog);
    // The guard must come first: reading _controller is itself an access to the tab.
    if (!self || !_controller || !choice) co_return;
    if (*choice != int(TaskDeleteChoice::Delete) && *choice != int(TaskDeleteChoice::ToFavorite)) co_return;
    // The flag is true only for "to favourite"; a plain delete sends false.
    const ApiResponse answer = co_await _controller->deleteTask(*id, *choice == int(TaskDeleteChoice::ToFavorite));
    // A failure without a message stays silent.
    if (self && !answer.success && !answer.message.isEmpty()) ui::NasSnack::show(this, answer.failureText(), true);
}

// Makes one grid row for each favourite, in the store's order, then shows the empty label only if
// there are none.
void TasksTab::rebuildWaiting() {
    if (!_controller) return;
    Json rows = Json::array();
    for (const Json& favorite : _controller->favorites()) rows.push_back(waitingCardRow(favorite));
    static_cast<DiscoverGridModel*>(_waiting->model())->setRows(rows);
    _waitingEmpty->setVisible(rows.empty());
}

// Reads the media from the card row; a row that yields no media reference is ignored. The card
// leaves the grid when the favourites store signals the change.
void TasksTab::unFavoriteRow(int row) {
    if (!_controller) return;
    const auto media = MediaRef::of(static_cast<DiscoverGridModel*>(_waiting->model())->rowAt(row));
    if (media) runDetached(_controller->unFavorite(*media));
}

// Same scheme as the task list, but these cards have no menu button and no status, and are lower.
void TasksTab::rebuildDownloaded() {
    if (!_controller) return;
    clearDiscoverLayout(_downloaded);
    auto* grid = static_cast<QGridLayout*>(_downloaded->layout());
    const Json& rows = _controller->downloadedFavorites();
    if (rows.empty()) {
        grid->addWidget(discoverLabel(dtr("discover_fav_empty"), 9), 0, 0);
        return;
    }
    const int columns = cardColumns();
    for (std::size_t i = 0; i < rows.size(); ++i)
        grid->addWidget(favItemCard(rows[i], true, QString(), nullptr, 104), int(i) / columns, int(i) % columns);
}

// A width of 640 gives two columns, 639 gives one.
int TasksTab::cardColumns() const { return width() >= kTwoColumnsFrom ? 2 : 1; }

void TasksTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Cards are rebuilt only when the column count changes, so going from 800 to 700 wide does
    // nothing. The remembered count starts at 0, so the first resize rebuilds in any case and
    // replaces the layout made before the tab had its real width.
    if (cardColumns() == _builtColumns) return;
    // Stored before the rebuilds, so a resize they cause finds the count already up to date.
    _builtColumns = cardColumns();
    rebuildTasks();
    rebuildDownloaded();
}

}  // namespace nas::discover

#include "moc_tasks_tab.cpp"
