/*
 * Runs the performer page, which shows one of three bodies: the performer grid, one performer with
 * the works, or the movies view. State lives in members, and rebuild() discards the body and makes
 * a new one from them, so members are set first and rebuild() is called after. Loads are
 * coroutines started detached, which check through a QPointer that the page still exists before
 * they touch it again after a wait. Search, sort and the favourite and unwatched switches work on
 * the loaded list, while the other filters are part of the request and need a new load.
 */
#include "features/video/jp/video_jp_actor_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/detail/video_detail_router.h"
#include "features/video/jp/video_jp_actor_grid.h"
#include "features/video/jp/video_jp_actor_header.h"
#include "features/video/jp/video_jp_filter_button.h"
#include "features/video/list/video_list_model.h"
#include "features/video/list/video_poster_grid.h"
#include "features/video/pages/video_page_body.h"
#include "features/video/shell/video_page.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/api/video_large_lists.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/shell_back.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// A performer's works are cut to this many. A list that reaches the limit may be incomplete, so
// _deleteFilteredWorks() refuses at exactly 2000 as well.
constexpr size_t kMaxWorks = 2000;

// Read with the same index as kJpActorSorts in the sort sheet, so both need the same order, and an
// added sort needs its label here.
const char* const kSortLabels[] = {"video.jp.sortSmart", "video.jp.sortUnwatched", "video.jp.sortHot", "video.jp.sortCount", "video.jp.sortName"};

// Empty texts become nullopt, so that an unset field is passed as absent and not as an empty
// value; the library goes through as it is. The fields are filled by position, so their order
// matters.
VideoJpActorFilter requestFilter(const VideoJpFilter& f, const std::optional<QString>& libraryId) {
    const auto given = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
    return {given(f.genre), given(f.jpTag), libraryId, given(f.resolution), given(f.sourceId)};
}

bool isFavoriteActor(const Json& actor) { return actor.is_object() && actor.contains("favorite") && actor["favorite"].is_boolean() && actor["favorite"].get<bool>(); }

}  // namespace

VideoJpActorPage::VideoJpActorPage(ApiSession& session, SettingsStore& settings, bool embedded, std::optional<QString> libraryId,
                                   std::optional<QString> actorName, QWidget* parent)
    : QWidget(parent), _session(session), _settings(settings), _embedded(embedded), _libraryId(std::move(libraryId)) {
    // Many texts are translated once, when their widget is built, so a language change needs a new
    // body.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoJpActorPage"));
    if (actorName && !actorName->trimmed().isEmpty()) _actorName = actorName->trimmed();
    // _k() reads _libraryId, which the initialiser list has set by now. The saved sort goes both
    // to _sortBy, which the sort button shows, and to _list, which does the sorting.
    _fanart = _settings.getBool(_k("fanart")).value_or(false);
    _sortBy = _settings.getString(_k("sortBy")).value_or(QStringLiteral("smart"));
    _list.sortBy = _sortBy;
    _actorModel = new VideoJpActorModel(_session.baseUrl(), this);
    _worksModel = new VideoListModel(_session.baseUrl(), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget;
    _column = new QVBoxLayout(frame);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _scope = new SubPageScope(frame, false, [this] {
        if (_showMovies) setShowMovies(false);
        else _closeActor();
    });
    outer->addWidget(_scope);
    if (_pinned()) {
        _listLoad.loading = false;
        runDetached(_openActorByName(*_actorName));
    } else {
        runDetached(_load());
    }
}

VideoJpActorPage::~VideoJpActorPage() = default;

const std::vector<VideoItem>& VideoJpActorPage::works() const { return _worksModel->items(); }

// Settings are kept apart per library: library 7 stores its sort as video.jp.7.sortBy, and a page
// without a library uses video.jp.all.sortBy.
QString VideoJpActorPage::_k(const char* suffix) const {
    return QStringLiteral("video.jp.") + _libraryId.value_or(QStringLiteral("all")) + QLatin1Char('.') + QLatin1String(suffix);
}

// The filter is copied into the request, so changing _filter while it runs has no effect on it.
// The answer goes into _list, and the rebuild callback brings the state of the load to the screen.
QCoro::Task<void> VideoJpActorPage::_load() {
    const VideoJpActorFilter filter = requestFilter(_filter, _libraryId);
    return runVideoLoad<Json>(
        this, _session, _listLoad, [this] { rebuild(); }, [filter](const ApiClient& client) { return client.videoJpActorList(filter); },
        [this](Json answer) { _list.setAnswer(answer); });
}

// Narrows the list as the user types without replacing the search box, which a full rebuild()
// would do. The model is reset first, and that alone updates a grid that stays.
void VideoJpActorPage::setQuery(const QString& query) {
    _list.query = query;
    auto& shown = _list._visibleActors();
    _actorModel->setActors(&_list.actors(), shown, _fanart, 336);
    // Leaves when the note already matches the result: a note and nothing found, or no note and
    // something found. If the first letter finds 5 performers and the second finds none, there is
    // no note yet and the list is empty, so the swap below follows.
    if (auto* empty = findChild<QWidget*>(QStringLiteral("videoJpEmpty")); (empty != nullptr) != !shown.empty()) return;
    // Without a grid to swap, as while the list loads or after an error, the whole body is built
    // anew.
    if (!_actorGrid) {
        rebuild();
        return;
    }
    // Only the grid gives way to the empty note or back: the search box keeps its focus and the rest of what is typed.
    QWidget* next = _buildActorGrid();
    // The old widget marks the place in the layout, so it is discarded only after the new one has
    // taken that place.
    _actorGrid->parentWidget()->layout()->replaceWidget(_actorGrid, next);
    ui::discardWidget(_actorGrid);
    _actorGrid = next;
}

void VideoJpActorPage::setSortBy(const QString& sortBy) {
    _sortBy = sortBy;
    _list.sortBy = sortBy;
    rebuild();
    runDetached(_settings.setString(_k("sortBy"), sortBy));
}

// This filter is part of the request, so the list is fetched again; the rebuild comes from
// _load().
void VideoJpActorPage::setFilter(const VideoJpFilter& filter) {
    _filter = filter;
    runDetached(_load());
}

void VideoJpActorPage::setFavoritesOnly(bool on) {
    _list.favoritesOnly = on;
    rebuild();
}

void VideoJpActorPage::setUnwatchedOnly(bool on) {
    _list.unwatchedOnly = on;
    rebuild();
}

void VideoJpActorPage::setShowMovies(bool on) {
    _showMovies = on;
    rebuild();
}

void VideoJpActorPage::_toggleFanart() {
    _fanart = !_fanart;
    rebuild();
    runDetached(_settings.setBool(_k("fanart"), _fanart));
}

// Selects a performer and loads the works in two steps: the detail first appears with a loading
// mark, then again with the works or the error. The record is taken by value, since the grid
// passes one straight from the list, which may change during the wait.
QCoro::Task<void> VideoJpActorPage::_openActor(Json actor) {
    QPointer<VideoJpActorPage> self(this);
    // Each call takes a new ticket, so after quick taps on two performers only the second one's
    // answer is used, even when the first one's arrives last.
    const auto ticket = _worksLoads.next();
    _selected = actor;
    _worksLoading = true;
    _worksError.reset();
    _worksModel->setItems({});
    rebuild();
    // Held by the coroutine itself, so the client lives through the request even when the page
    // goes away.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        const QString key = jpStr(actor, "key");
        const VideoJpActorFilter filter = requestFilter(_filter, _libraryId);
        QCoro::Task<VideoWorksAnswer> asking =
            videoJpActorWorksOffThread(*client, jpStr(actor, "name"), filter, key.isEmpty() ? std::nullopt : std::optional<QString>(key));
        VideoWorksAnswer answer = co_await std::move(asking);
        // A repeated or newer load of a performer replaces this one.
        if (!self || !_worksLoads.isLatest(ticket) || !_selected) co_return;
        if (answer.items.size() > kMaxWorks) answer.items.resize(kMaxWorks);
        _worksModel->setItems(std::move(answer.items));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // An outdated failure is dropped like an outdated answer, so it cannot put an error over
        // the works of another performer.
        if (!self || !_worksLoads.isLatest(ticket) || !_selected) co_return;
        _worksError = failure;
    }
    // Only the latest load gets here; an older one leaves the flag to its successor.
    _worksLoading = false;
    rebuild();
}

// Opens a performer known by name only: the profile is merged over a record with just the name,
// then the works are loaded, and last the counts are filled in from the works where the record has
// none.
QCoro::Task<void> VideoJpActorPage::_openActorByName(QString name) {
    QPointer<VideoJpActorPage> self(this);
    Json base{{"name", name.toStdString()}};
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        const Json body{{"name", name.toStdString()}};
        QCoro::Task<Json> asking = client->videoJpActorProfile(body);
        const Json answer = co_await std::move(asking);
        if (!self) co_return;
        if (answer.is_object() && !answer.empty()) base.update(answer);
    } catch (...) {
        if (!self) co_return;  // the performer opens with the name alone
    }
    QCoro::Task<void> opening = _openActor(base);
    co_await std::move(opening);
    if (!self || !_selected) co_return;
    Json patch = Json::object();
    const Json& shown = *_selected;
    // A count of 0 or none is replaced by what was loaded: 12 works, 5 of them unwatched, give
    // count 12 and unwatchedCount 5. A count the profile did give is kept, as the loaded works can
    // be cut at kMaxWorks.
    if (_int(shown.contains("count") ? shown["count"] : Json()) == 0 && !works().empty()) patch["count"] = qint64(works().size());
    if (jpInt(shown, "unwatchedCount") == 0) {
        const qint64 unwatched = std::count_if(works().begin(), works().end(), [](const VideoItem& item) { return !item.watched; });
        if (unwatched > 0) patch["unwatchedCount"] = unwatched;
    }
    if (patch.empty()) co_return;
    _selected->update(patch);
    rebuild();
}

void VideoJpActorPage::_closeActor() {
    // Makes a load still on its way outdated, so that its answer is ignored.
    _worksLoads.dropPending();
    _selected.reset();
    _worksError.reset();
    _worksLoading = false;
    _worksModel->setItems({});
    rebuild();
}

// The server is told first and the records change only after it has answered, so a failed request
// leaves the star as it was and shows a message.
QCoro::Task<void> VideoJpActorPage::applyFavorite(Json* record, bool favorite) {
    QPointer<VideoJpActorPage> self(this);
    const QString name = jpStr(*record, "name");
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        const Json body{{"name", name.toStdString()}, {"favorite", favorite}};
        QCoro::Task<Json> sending = client->videoJpActorFavorite(body);
        co_await std::move(sending);
        if (!self) co_return;
        (*record)["favorite"] = favorite;
        _list.bumpRevision();
        if (_selected && jpStr(*_selected, "name") == name) (*_selected)["favorite"] = favorite;
        rebuild();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure));
    }
}

// `index` is a position in the full list, not a row of the grid; the model's indexAt() translates
// between them.
QCoro::Task<void> VideoJpActorPage::_toggleFavorite(size_t index) {
    if (index >= _list.actors().size()) co_return;
    Json* record = &_list.actors()[index];
    QCoro::Task<void> applying = applyFavorite(record, !isFavoriteActor(*record));
    co_await std::move(applying);
}

QCoro::Task<void> VideoJpActorPage::_toggleSelectedFavorite() {
    if (!_selected) co_return;
    // The list entry of the shown performer changes with it, so that the list sorts it anew.
    const QString name = jpStr(*_selected, "name");
    // When the list has no entry of that name, as on a page that was opened for one performer, the
    // selected record itself is passed on.
    Json* record = &*_selected;
    for (Json& actor : _list.actors())
        if (jpStr(actor, "name") == name) record = &actor;
    const bool favorite = !isFavoriteActor(*_selected);
    QCoro::Task<void> applying = applyFavorite(record, favorite);
    co_await std::move(applying);
}

// Deletes the works now shown for the open performer, after several refusals and a confirmation,
// then waits for the server's task and reloads both the works and the list.
QCoro::Task<void> VideoJpActorPage::_deleteFilteredWorks() {
    if (!_selected) co_return;
    QPointer<VideoJpActorPage> self(this);
    if (!isNotEmpty(_filter)) {
        ui::NasSnack::show(this, ui::translated("video.jp.deleteNeedFilter"));
        co_return;
    }
    // Collected before the question, so that what is deleted matches the number the user
    // confirmed, even if the works change meanwhile.
    std::vector<QString> ids;
    for (const VideoItem& work : works()) ids.push_back(work.id);
    if (ids.empty()) co_return;
    const qint64 count = qint64(ids.size());
    if (ids.size() >= kMaxWorks) {
        ui::NasSnack::show(this, ui::translated(QStringLiteral("video.jp.deleteTooMany"), {{QStringLiteral("count"), count}}));
        co_return;
    }
    QCoro::Task<bool> asking = ui::NasConfirmDialog::show(
        this, {t("common.delete"), countedText(QStringLiteral("video.jp.deleteWorksBody"), count), t("common.delete"),
               t("common.cancel")});
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self) co_return;
    // The message host is held apart from the page, so the result can still be shown when the user
    // has left the page during the deletion.
    QPointer<ui::NasSnackHost> snacks(ui::NasSnackHost::of(this));
    const Json actor = *_selected;
    _worksLoading = true;
    rebuild();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    bool reload = false;
    try {
        const VideoDeleteItemsBody body{ids, false};
        QCoro::Task<Json> deleting = client->videoItemsDeleteTask(body);
        const Json answer = co_await std::move(deleting);
        const QString taskId = answer.is_object() && answer.contains("taskId") ? _str(answer["taskId"]) : QString();
        ui::TextSource message = [count] { return countedText(QStringLiteral("video.jp.deleteWorksDone"), count); };
        if (!taskId.isEmpty()) {
            QCoro::Task<std::optional<Json>> waiting = waitTask(client, taskId, _waitTiming);
            const std::optional<Json> task = co_await std::move(waiting);
            if (!task) {
                // The wait gave up while the server still works on it: not reported as done.
                message = ui::translated("video.jp.deleteWorksPending");
            } else if (const QString state = jpStr(*task, "state"); state != QLatin1String("done")) {
                // The task's error is shown as it is, or the bare state when there is none: a task
                // with the state "failed" and no error reads "failed".
                const Json error = task->contains("error") ? (*task)["error"] : Json();
                message = ui::verbatim(error.is_null() ? state : _str(error));
            }
        }
        if (snacks) ui::NasSnack::showOn(snacks, message);
        // Set also after a failed or still running task, as part of the works may be gone by then;
        // only an exception skips the reload.
        reload = true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (snacks) ui::NasSnack::showOn(snacks, LiveText(failure));
    }
    if (!self) co_return;
    if (reload) {
        QCoro::Task<void> works = _openActor(actor);
        co_await std::move(works);
        if (!self) co_return;
        QCoro::Task<void> performers = _load();
        co_await std::move(performers);
        if (!self) co_return;
    }
    // Needed after an exception, where no reload has cleared the flag that was set before the
    // request.
    _worksLoading = false;
    rebuild();
}

// The scope is active only when there is a level inside the page to leave. A page opened for one
// performer has none, so its own scope stays off.
void VideoJpActorPage::updateScope() { _scope->setActive(!_pinned() && (_showMovies || _selected.has_value())); }

// Replaces the whole body according to the state; the movies view comes before a selected
// performer, and that before the list. The widgets of the old body are discarded, so pointers to
// them must not be used afterwards, which is why _actorGrid is cleared at once.
void VideoJpActorPage::rebuild() {
    if (_body) ui::discardWidget(_body);
    _actorGrid = nullptr;
    if (_showMovies) _body = _buildMoviesView();
    else if (_selected) _body = _buildActorDetail();
    else _body = _buildActorView();
    if (!_embedded) {
        auto* framed = new QWidget;
        auto* column = new QVBoxLayout(framed);
        column->setContentsMargins(0, 0, 0, 0);
        const QString title = _pinned() && _selected ? jpStr(*_selected, "name") : t("video.jp.actorTitle");
        auto* bar = ui::makeLabel(title, 18, QFont::DemiBold, ui::NasTextColor::onSurface());
        bar->setObjectName(QStringLiteral("videoJpTitle"));
        bar->setContentsMargins(16, 12, 16, 6);
        column->addWidget(bar);
        column->addWidget(_body, 1);
        _body = framed;
    }
    _column->addWidget(_body, 1);
    updateScope();
}

QWidget* VideoJpActorPage::fanartButton() {
    auto* button = new ui::NasIconButton(_fanart ? ui::NasIcon::cropLandscape : ui::NasIcon::cropPortrait, {.box = 34, .iconSize = 20, .radius = 17},
                                         t(_fanart ? "video.jp.poster" : "video.jp.fanart"), [this] { _toggleFanart(); });
    if (_fanart) button->setIconColor(ui::NasTextColor::primary());
    button->setObjectName(QStringLiteral("videoJpFanart"));
    return button;
}

QWidget* VideoJpActorPage::_buildActorView() {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 4);
    // The text is set before the signal is connected, so building the box does not count as
    // typing.
    auto* search = new QLineEdit(_list.query);
    search->setObjectName(QStringLiteral("videoJpSearch"));
    search->setPlaceholderText(t("video.jp.searchHint"));
    search->setClearButtonEnabled(true);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { setQuery(text); });
    bar->addWidget(search, 1);
    bar->addSpacing(8);
    QPointer<VideoJpActorPage> self(this);
    auto* filter = new VideoJpFilterButton(_session, {.filter = _filter,
                                                      .onChanged = [self](VideoJpFilter f) { if (self) self->setFilter(f); },
                                                      .favoritesOnly = _list.favoritesOnly,
                                                      .unwatchedOnly = _list.unwatchedOnly,
                                                      .onFavoritesOnlyChanged = [self](bool on) { if (self) self->setFavoritesOnly(on); },
                                                      .onUnwatchedOnlyChanged = [self](bool on) { if (self) self->setUnwatchedOnly(on); },
                                                      .libraryId = _libraryId});
    bar->addWidget(filter);
    auto* sort = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::sort, {.box = 34, .iconSize = 20, .radius = 17}, QString(), [this] {
        std::vector<ui::NasMenuEntry> entries;
        for (size_t i = 0; i < std::size(kJpActorSorts); ++i) {
            const QString key = QLatin1String(kJpActorSorts[i]);
            entries.push_back({t(kSortLabels[i]), key == _sortBy ? ui::NasIcon::check : ui::NasIcon::none, [this, key] { setSortBy(key); }});
        }
        ui::NasActionSheet::openOver(std::move(entries), this, t("video.jp.sort"))->setObjectName(QStringLiteral("videoJpSortSheet"));
    }), ui::translated("video.jp.sort"));
    if (_sortBy != QLatin1String("smart")) sort->setIconColor(ui::NasTextColor::primary());
    sort->setObjectName(QStringLiteral("videoJpSort"));
    bar->addWidget(sort);
    bar->addWidget(fanartButton());
    auto* movies = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { setShowMovies(true); }), ui::translated("video.jp.movie"));
    movies->setLeadingIcon(ui::NasIcon::movie, 18);
    movies->setObjectName(QStringLiteral("videoJpMovies"));
    bar->addWidget(movies);
    // While a load runs the button gets an empty function, so a second load cannot be started from
    // it.
    auto* refresh = new ui::NasRefreshButton(_listLoad.loading ? std::function<void()>() : [this] { runDetached(_load()); });
    bar->addWidget(refresh);
    column->addLayout(bar);
    if (_listLoad.loading) {
        column->addWidget(new ui::NasLoading, 1);
    } else if (_listLoad.error) {
        auto* failed = new ui::NasErrorState(*_listLoad.error, [self] { if (self) runDetached(self->_load()); }, nas::tr(QStringLiteral("common.retry")));
        failed->setObjectName(QStringLiteral("videoJpError"));
        column->addWidget(failed, 1);
    } else {
        // This may be the empty note instead of a grid; setQuery() swaps one for the other.
        _actorGrid = _buildActorGrid();
        column->addWidget(_actorGrid, 1);
    }
    return view;
}

QWidget* VideoJpActorPage::_buildActorGrid() {
    const std::vector<size_t>& shown = _list._visibleActors();
    if (shown.empty()) {
        auto* empty = new ui::NasEmptyState(t("video.jp.emptyActors"), std::nullopt, ui::NasIcon::people);
        empty->setObjectName(QStringLiteral("videoJpEmpty"));
        return empty;
    }
    // The model takes its own copy of the order, since `shown` belongs to the list. 336 is also
    // the width the grid is given for its thumbnails.
    _actorModel->setActors(&_list.actors(), shown, _fanart, 336);
    QPointer<VideoJpActorPage> self(this);
    return makeVideoJpActorGrid(
        _actorModel, _images ? *_images : ui::NasImageLoader::shared(), _session.token(),
        [self](int row) { if (self) runDetached(self->_openActor(self->_actorModel->actorAt(row))); },
        [self](int row) { if (self) runDetached(self->_toggleFavorite(self->_actorModel->indexAt(row))); });
}

QWidget* VideoJpActorPage::_buildActorDetail() {
    // Refers into _selected, so it is for use only while the widgets are built. The retry below
    // captures a copy, because _openActor() overwrites _selected.
    const Json& actor = *_selected;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("videoJpDetail"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(12, 8, 12, 4);
    if (!_pinned()) {
        auto* back = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::arrowBack, {.box = 34, .iconSize = 20, .radius = 17}, QString(), [this] { _closeActor(); }), ui::translated("video.jp.back"));
        back->setObjectName(QStringLiteral("videoJpBack"));
        tools->addWidget(back);
    }
    tools->addWidget(ui::makeLabel(jpStr(actor, "name"), 16, QFont::DemiBold, ui::NasTextColor::onSurface()), 1);
    // The button has no function while the works load, because the set to delete is not known yet.
    auto* remove = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::deleteIcon, {.box = 34, .iconSize = 20, .radius = 17}, QString(),
                                         _worksLoading ? std::function<void()>() : [this] { runDetached(_deleteFilteredWorks()); }), ui::translated("video.jp.deleteWorks"));
    remove->setObjectName(QStringLiteral("videoJpDeleteWorks"));
    tools->addWidget(remove);
    const bool favorite = isFavoriteActor(actor);
    auto* star = new ui::NasIconButton(favorite ? ui::NasIcon::star : ui::NasIcon::starBorder, {.box = 34, .iconSize = 20, .radius = 17},
                                       t(favorite ? "video.jp.unfavorite" : "video.jp.favorite"), [this] { runDetached(_toggleSelectedFavorite()); });
    if (favorite) star->setIconColor(QColor(0xFFF5B301));
    star->setObjectName(QStringLiteral("videoJpFavorite"));
    tools->addWidget(star);
    tools->addWidget(fanartButton());
    column->addLayout(tools);
    column->addWidget(makeVideoJpActorHeader(actor));
    QPointer<VideoJpActorPage> self(this);
    if (_worksLoading) {
        column->addWidget(new ui::NasLoading, 1);
    } else if (_worksError) {
        auto* failed = new ui::NasErrorState(*_worksError, [self, actor] { if (self) runDetached(self->_openActor(actor)); }, nas::tr(QStringLiteral("common.retry")));
        failed->setObjectName(QStringLiteral("videoJpWorksError"));
        column->addWidget(failed, 1);
    } else if (works().empty()) {
        auto* empty = new ui::NasEmptyState(t("video.jp.noWorks"), std::nullopt, ui::NasIcon::movie);
        empty->setObjectName(QStringLiteral("videoJpNoWorks"));
        column->addWidget(empty, 1);
    } else {
        column->addWidget(_buildWorksGrid(), 1);
    }
    return view;
}

QWidget* VideoJpActorPage::_buildWorksGrid() {
    ui::NasTileGrid* grid = makeVideoPosterGrid(_worksModel, _images ? *_images : ui::NasImageLoader::shared(), _session.token());
    grid->setObjectName(QStringLiteral("videoJpWorksGrid"));
    const bool fanart = _fanart;
    grid->setMetrics([fanart](int width) { return jpTileMetrics(jpWorksGrid(width, fanart)); });
    QPointer<VideoJpActorPage> self(this);
    connect(grid, &ui::NasTileGrid::tapped, this, [self](int row) {
        if (!self) return;
        const VideoItem item = self->_worksModel->itemAt(row);
        // The coroutine takes the page and the item as parameters, not as captures: parameters are
        // copied into its frame, while captures would die with the temporary lambda during the
        // first wait.
        runDetached([](QPointer<VideoJpActorPage> page, VideoItem work) -> QCoro::Task<void> {
            QCoro::Task<void> opening = openVideoDetail(page, detailEnvironment(page->_session), std::move(work));
            co_await std::move(opening);
            // The works are loaded again once the detail is done, since the item may have changed
            // there.
            if (page && page->_selected) {
                const Json shown = *page->_selected;
                QCoro::Task<void> reloading = page->_openActor(shown);
                co_await std::move(reloading);
            }
        }(self, item));
    });
    // The item actions of a work: the menu on a secondary click, the sheet on a long press.
    connect(grid, &ui::NasTileGrid::contextRequested, this, [self](int row, QPoint globalPos) {
        if (!self || row < 0 || row >= self->_worksModel->rowCount()) return;
        const VideoItem work = self->_worksModel->itemAt(row);
        // The item is captured by value, because the model may be refilled while the menu is open.
        auto onSelected = [self, work](const QString& id) { if (self) runDetached(self->runWorkAction(id, work)); };
        auto* menu = new ui::NasMenuPopup(videoItemMenuEntries(work, std::move(onSelected)), self);
        menu->setObjectName(QStringLiteral("videoJpWorkMenu"));
        menu->popupAt(globalPos);
    });
    new ui::NasLongPress(grid->viewport(), [self, grid] {
        // The callback gets no position, so the row comes from the cursor, mapped into the
        // viewport; a negative row means that no card lies there.
        const int row = grid->rowAt(grid->viewport()->mapFromGlobal(QCursor::pos()));
        if (self && row >= 0) runDetached(self->workActionSheet(self->_worksModel->itemAt(row)));
    });
    return grid;
}

QCoro::Task<void> VideoJpActorPage::workActionSheet(VideoItem work) {
    QPointer<VideoJpActorPage> self(this);
    QCoro::Task<std::optional<QString>> asking = showVideoItemActionSheet(this, work);
    const std::optional<QString> id = co_await std::move(asking);
    if (!self || !id) co_return;
    QCoro::Task<void> running = runWorkAction(*id, std::move(work));
    co_await std::move(running);
}

// Runs a chosen action and brings the page up to date: the list is reloaded only after the delete
// action, the works only when the action reports a change.
QCoro::Task<void> VideoJpActorPage::runWorkAction(QString id, VideoItem work) {
    QPointer<VideoJpActorPage> self(this);
    QCoro::Task<bool> running = runVideoItemAction(this, _session, id, std::move(work));
    const bool changed = co_await std::move(running);
    if (!self || !_selected) co_return;
    if (id == QLatin1String("delete")) {
        // The performer's counts in the list follow a deletion.
        QCoro::Task<void> listing = _load();
        co_await std::move(listing);
        if (!self || !_selected) co_return;
    }
    if (!changed) co_return;
    // Read after the waits, so the performer now open is reloaded, even if another one was open
    // when the action began.
    const Json shown = *_selected;
    QCoro::Task<void> reloading = _openActor(shown);
    co_await std::move(reloading);
}

QWidget* VideoJpActorPage::_buildMoviesView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("videoJpMoviesView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(12, 8, 12, 4);
    auto* back = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::arrowBack, {.box = 34, .iconSize = 20, .radius = 17}, QString(),
                                       [this] { setShowMovies(false); }), ui::translated("video.jp.actor"));
    back->setObjectName(QStringLiteral("videoJpMoviesBack"));
    head->addWidget(back);
    head->addWidget(ui::kept(ui::makeLabel(QString(), 16, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("video.jp.movie")), 1);
    column->addLayout(head);
    // The movies page starts from this page's library and filter, so what was narrowed for the
    // performers is narrowed for the movies too.
    column->addWidget(makeVideoPage(_session, {}, _libraryId, true, _filter), 1);
    return view;
}

QCoro::Task<void> openVideoJpActor(QWidget* context, ApiSession& session, SettingsStore& settings, QString libraryId, QString name) {
    // The builder holds pointers to the session and the settings, which must outlive it and the
    // page, and its own copies of the two texts.
    ApiSession* sessionRef = &session;
    SettingsStore* settingsRef = &settings;
    VideoPageBuilder builder = [sessionRef, settingsRef, libraryId, name](bool embedded) -> QWidget* {
        return new VideoJpActorPage(*sessionRef, *settingsRef, embedded, libraryId, name);
    };
    // The key names both the library and the performer: library 7 and the name A give jpactor:7:A,
    // so the same performer in another library has another key.
    QCoro::Task<void> opening = openVideoPage(context, QStringLiteral("jpactor:") + libraryId + QLatin1Char(':') + name, std::move(builder));
    co_await std::move(opening);
}

}  // namespace nas

#include "moc_video_jp_actor_page.cpp"
