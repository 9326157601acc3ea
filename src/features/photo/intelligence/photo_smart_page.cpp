/*
 * Shows one of several views of recognised photo content (people, scenes, activities, rules or
 * search) and, on top of it, the photo list of an opened entry. State changes are written to the
 * members first and then drawn by rebuild(), which has buildPage() make the whole content anew
 * from them; the tile models outlive these widgets. _load() fills the labels, people and rules,
 * with people arriving page by page. Since requests overlap and the page can close meanwhile, each
 * coroutine takes a ticket and after waiting checks that the page exists and its ticket is still
 * the latest. Opening a label sets _label, which switches to the photo list and arms the back
 * action until _backToGrid() clears it.
 */
#include "features/photo/intelligence/photo_smart_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/client.h"
#include "nas_core/api/face_paging.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "shell/shell_back.h"

#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

}  // namespace

// The three tile models are children of the page and are made once; the grids that show them come
// and go with each rebuild.
PhotoSmartPage::PhotoSmartPage(PhotoContext context, SettingsStore& settings, bool /*embedded*/, QString view, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _settings(settings),
      _view(std::move(view)),
      _faceModel(new SmartTileModel(this)),
      _coverModel(new SmartTileModel(this)),
      _photoModel(new SmartTileModel(this)),
      _searchField(new ui::NasTextController(this)) {
    setObjectName(QStringLiteral("photoSmartPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    _slot = new QVBoxLayout(inner);
    _slot->setContentsMargins(0, 0, 0, 0);
    // While a photo list is open, the photo area's back returns to the view's grid.
    _scope = new SubPageScope(inner, false, [this] { _backToGrid(); });
    layout->addWidget(_scope);
    // The face tiles carry texts of their own ("unnamed"): they are made again with the page's views.
    ui::refillOnLanguageChange(this, [this] {
        // The tiles hold finished strings, so the model must be refilled before the rebuild, or
        // unnamed people would keep the old language.
        syncFaceModel();
        rebuild();
    });
    // Has to come last: the task runs at once up to its first real wait, and that stretch already
    // calls rebuild(), which needs _scope and _slot.
    runDetached(_load());
}

PhotoSmartPage::~PhotoSmartPage() = default;

// Empties the people, shows the spinner and fetches scenes, activities, people and rules one after
// the other. A failure in any of the four turns the whole page into the error text. Starting a
// second load is allowed; the older one then drops its results.
QCoro::Task<void> PhotoSmartPage::_load() {
    QPointer<PhotoSmartPage> self(this);
    const auto ticket = _loads.next();
    // Makes a running _reloadClusters() discard its answer, so it can't put an older list over
    // this load.
    _clusterReads.dropPending();
    _loading = true;
    _error.reset();
    _clusters.clear();
    syncFaceModel();
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    ++_loadsRunning;
    // Counts down on every way out, including the early returns for an outdated load. It goes
    // through self because the page may be gone by then.
    const auto finished = qScopeGuard([self] {
        if (self) --self->_loadsRunning;
    });
    // A page of an older load never lands on a newer one.
    PhotoFacePaging::ClusterPageCallback onPage = [self, ticket](const std::vector<PhotoFaceClusterItem>& items) {
        if (self && self->_loads.isLatest(ticket)) self->appendClusterPage(items);
    };
    try {
        PhotoSceneTagSummary scenes = co_await client->photoSceneTagSummary();
        PhotoSceneSummary activities = co_await client->photoActivitySummary();
        // Each page goes to appendClusterPage() as it arrives, while the returned vector holds the
        // people of all pages together.
        std::vector<PhotoFaceClusterItem> clusters = co_await PhotoFacePaging::photoFaceClustersAll(*client, onPage);
        PhotoSmartRuleListResponse rules = co_await client->photoSmartRuleList();
        // Nothing is stored until all four answers are in, so the labels and rules come from the
        // same load.
        if (!self || !_loads.isLatest(ticket)) co_return;
        _sceneLabels = std::move(scenes.items);
        _activityLabels = std::move(activities.items);
        _rules = std::move(rules.items);
        // The pages already put every person on screen: the people view keeps its grid as it is.
        const bool pagesComplete = !_loading && clusters.size() == _clusters.size();
        // Replaces what the pages gathered. Whether the two agree in size was worked out just
        // before, since the move and the next line destroy that evidence.
        _clusters = std::move(clusters);
        _loading = false;
        // With pages of 200, 200 and 37 on screen and 437 in the full answer, a rebuild would only
        // throw away the grid and its scroll position. If no page came, _loading was still true
        // and the code goes on to replace the spinner.
        if (pagesComplete && isPeopleView() && !_label) co_return;
        // The model already matches when the pages were complete; otherwise it is refilled from
        // the full list.
        if (!pagesComplete) syncFaceModel();
        rebuild();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_loads.isLatest(ticket)) co_return;
        // buildPage() tests the error before the views, so people pages that arrived before the
        // failure are hidden behind the error text.
        _error = failure;
        _loading = false;
        rebuild();
    }
}

// Builds the tile for the initial pages, a full refill and a language change alike, so a person
// looks the same whichever way the tile came in.
SmartTile PhotoSmartPage::faceTileOf(const PhotoFaceClusterItem& cluster) const {
    // The tile alone counts a blank name as none.
    const bool named = cluster.name && !cluster.name->trimmed().isEmpty();
    SmartTile tile;
    tile.thumbUrl = cluster.coverFaceId ? faceImageUrl(*cluster.coverFaceId, 200) : QString();
    // displayName() gets an item with nothing but the id, so that a blank name can't reach the
    // title.
    tile.title = named ? *cluster.name : displayName(PhotoFaceClusterItem{.id = cluster.id});
    tile.named = named;
    tile.badge = cluster.size;
    return tile;
}

// Adds one page of people to the list and to the model, keeping both in the same order. It expects
// people that are not in the list yet; duplicates are not filtered out.
void PhotoSmartPage::appendClusterPage(const std::vector<PhotoFaceClusterItem>& items) {
    // Read before _loading is reset below, as it decides between a rebuild and a mere update of
    // the count.
    const bool wasLoading = _loading;
    _clusters.insert(_clusters.end(), items.begin(), items.end());
    _loading = false;
    std::vector<SmartTile> tiles;
    tiles.reserve(items.size());
    for (const PhotoFaceClusterItem& cluster : items) tiles.push_back(faceTileOf(cluster));
    // Done before the rebuild, so the first grid already has its tiles when it is made.
    _faceModel->appendTiles(std::move(tiles));
    // The first page ends the spinner; later pages only grow the grid and its count.
    if (wasLoading) {
        rebuild();
    } else if (_clusterCount) {
        // buildPage() clears this pointer, so it is null while the view on screen has no count
        // label.
        _clusterCount->setText(clusterCountText());
    }
}

// Replaces all tiles from _clusters. Needed whenever that list is exchanged as a whole; appended
// pages go to the model directly.
void PhotoSmartPage::syncFaceModel() {
    std::vector<SmartTile> tiles;
    tiles.reserve(_clusters.size());
    for (const PhotoFaceClusterItem& cluster : _clusters) tiles.push_back(faceTileOf(cluster));
    _faceModel->setTiles(std::move(tiles));
}

QString PhotoSmartPage::clusterCountText() const {
    return countedText(QStringLiteral("photo.face.clusterCount"), qint64(_clusters.size()));
}

// Anything but the four other names counts as people, an empty or unknown view too. This mirrors
// the fall-through in buildPage(): a new view must be added in both places.
bool PhotoSmartPage::isPeopleView() const {
    return _view != QLatin1String("scenes") && _view != QLatin1String("activities") && _view != QLatin1String("rules") && _view != QLatin1String("search");
}

// Fetches the people again without a spinner or a rebuild, so the grid widget stays in place and
// only its model and the count change.
QCoro::Task<void> PhotoSmartPage::_reloadClusters() {
    QPointer<PhotoSmartPage> self(this);
    // Remembers the load that is current without starting one; a load begun during the request
    // makes this ticket outdated.
    const auto load = _loads.current();
    const auto ticket = _clusterReads.next();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        std::vector<PhotoFaceClusterItem> clusters = co_await PhotoFacePaging::photoFaceClustersAll(*client);
        // A full load started meanwhile owns the list now.
        if (!self || !_clusterReads.isLatest(ticket) || !_loads.isLatest(load)) co_return;
        _clusters = std::move(clusters);
        syncFaceModel();
        if (_clusterCount) _clusterCount->setText(clusterCountText());
    } catch (...) {
        // The previous list stays.
    }
}

// The ticket rules out answers overtaken by a newer opening or by the way back to the grid; the
// label confirms that the same list is still open.
bool PhotoSmartPage::listStillWanted(ui::LatestAnswerGuard::Ticket ticket, const QString& label) const {
    return _listReads.isLatest(ticket) && _label == label;
}

// Switches to the label's list at once, still empty, and fills it when the answer arrives. The
// label is taken by value because the caller passes an element of _sceneLabels, which a load may
// replace during the request.
QCoro::Task<void> PhotoSmartPage::_openLabel(QString label) {
    QPointer<PhotoSmartPage> self(this);
    const auto ticket = _listReads.next();
    _label = label;
    _cluster.reset();
    _photos.clear();
    _gates.clear();
    _confidentOnly = false;
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoSceneTagList answer = co_await client->photoSceneTags(label);
        if (!self || !listStillWanted(ticket, label)) co_return;
        for (const PhotoSceneTagItem& item : answer.items) {
            _photos.push_back({item.id, item.path, std::nullopt});
            // A photo without a gate is entered with an empty one: it counts towards the total but
            // not as confident. Having entries here is also what brings up the filter header in
            // photoGrid().
            _gates.insert(item.id, item.gate.value_or(QString()));
        }
        rebuild();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !listStillWanted(ticket, label)) co_return;
        // The list stays open and empty after a failure; going back and tapping the label again
        // repeats the request.
        toast(LiveText::withFailure(QStringLiteral("common.loadFailed"), failure));
    }
}

// Runs like _openLabel(), but leaves _gates empty. Therefore photoGrid() shows no filter header,
// and shownPhotos() ignores a _confidentOnly left over from before.
QCoro::Task<void> PhotoSmartPage::_openActivity(QString label) {
    QPointer<PhotoSmartPage> self(this);
    const auto ticket = _listReads.next();
    _label = label;
    _cluster.reset();
    _photos.clear();
    _gates.clear();
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoAiPhotoRefList answer = co_await client->photoActivities(label);
        if (!self || !listStillWanted(ticket, label)) co_return;
        for (const PhotoAiPhotoRef& item : answer.items) _photos.push_back({item.id, item.path, std::nullopt});
        rebuild();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !listStillWanted(ticket, label)) co_return;
        toast(LiveText::withFailure(QStringLiteral("common.loadFailed"), failure));
    }
}

void PhotoSmartPage::_backToGrid() {
    // Without this an answer still under way could count as the latest one if the same label were
    // opened again.
    _listReads.dropPending();
    _label.reset();
    _cluster.reset();
    _photos.clear();
    _gates.clear();
    _searchTags.clear();
    _searchNote.reset();
    _confidentOnly = false;
    // With _label empty, this turns the scope off and shows the view's own grid again.
    rebuild();
}

// The one source for what is on screen: photoGrid() makes its tiles from it and openShownPhoto()
// looks up the tapped row in it, so both must see the same filter and order.
std::vector<PhotoSmartPage::PhotoRef> PhotoSmartPage::shownPhotos() const {
    if (_gates.isEmpty() || !_confidentOnly) return _photos;
    std::vector<PhotoRef> shown;
    for (const PhotoRef& photo : _photos)
        if (_gates.value(photo.id) == QLatin1String("confident")) shown.push_back(photo);
    return shown;
}

// Filters the photos already loaded; no new request is made.
void PhotoSmartPage::setConfidentOnly(bool on) {
    _confidentOnly = on;
    rebuild();
}

// The index is a row of the filtered list. With photos A, B and C of which A and C are confident,
// row 1 under the filter is C, not B; the viewer therefore gets the filtered list as well.
void PhotoSmartPage::openShownPhoto(int index) {
    const std::vector<PhotoRef> shown = shownPhotos();
    if (index < 0 || index >= int(shown.size())) return;
    std::vector<ViewerPhoto> photos;
    photos.reserve(shown.size());
    for (const PhotoRef& photo : shown) {
        ViewerPhoto v;
        v.id = photo.id;
        v.path = photo.path;
        v.mediaKind = QStringLiteral("image");
        photos.push_back(std::move(v));
    }
    openPhotoViewer(this, _context, index, std::move(photos), _label);
}

void PhotoSmartPage::toast(const QString& text) { ui::NasSnack::show(this, text); }
void PhotoSmartPage::toast(ui::TextSource text) { ui::NasSnack::show(this, std::move(text)); }

// The scope catches the back action exactly while a label is open. Call this after the members are
// set, since the new content is built from them straight away.
void PhotoSmartPage::rebuild() {
    _scope->setActive(_label.has_value());
    ui::replaceChild(_slot->parentWidget(), _content, buildPage());
}

QWidget* PhotoSmartPage::buildPage() {
    // The widgets behind these pointers belong to the content about to be replaced; the branches
    // below set them again where they have a grid or a count.
    _grid.clear();
    _clusterCount.clear();
    // The order is the priority: spinner, error, open list, then the view. A load during an open
    // list hides it for a time but keeps _label, so the list returns afterwards.
    if (_loading) return new ui::NasLoading;
    if (_error) return smartCentredText(*_error, ui::NasTextColor::danger(), QStringLiteral("smartError"));
    if (_label) return photoGrid();
    if (_view == QLatin1String("scenes")) return coverGrid(true);
    if (_view == QLatin1String("activities")) return coverGrid(false);
    if (_view == QLatin1String("rules")) return rulesPane();
    if (_view == QLatin1String("search")) return searchPane();
    auto* people = new QWidget;
    auto* column = new QVBoxLayout(people);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!_clusters.empty()) column->addWidget(faceToolbar());
    column->addWidget(faceGrid(), 1);
    return people;
}

// Tiles are made in the order of the label vector, which lets a tapped row serve as the index into
// it.
QWidget* PhotoSmartPage::coverGrid(bool scenes) {
    std::vector<SmartTile> tiles;
    if (scenes) {
        for (const PhotoSceneTagSummaryItem& label : _sceneLabels) {
            SmartTile tile;
            tile.thumbUrl = label.coverPath ? _context.media().thumbnail(*label.coverPath, 400) : QString();
            tile.title = label.label;
            tile.subtitle = nas::tr(QStringLiteral("photo.scene.gateCount"),
                                    {{QStringLiteral("cl"), QString::number(label.confident)}, {QStringLiteral("total"), QString::number(label.count)}});
            // The condition avoids dividing by zero; 3 confident out of 4 gives 0.75.
            if (label.count >= 1) tile.progress = double(label.confident) / double(label.count);
            tiles.push_back(std::move(tile));
        }
    } else {
        for (const PhotoSceneSummaryItem& label : _activityLabels) {
            SmartTile tile;
            tile.thumbUrl = label.coverPath ? _context.media().thumbnail(*label.coverPath, 400) : QString();
            tile.title = label.label;
            tile.subtitle = countedText(QStringLiteral("photo.count"), label.count);
            tile.icon = ui::NasIcon::sportsSoccer;
            tiles.push_back(std::move(tile));
        }
    }
    if (tiles.empty())
        return smartCentredText(t(scenes ? "ui.photo.h531110" : "ui.photo.h6a8cef"), ui::NasTextColor::secondary(), QStringLiteral("smartEmpty"));
    // Scenes and activities can share one model because only one cover grid is on screen at a
    // time.
    _coverModel->setTiles(std::move(tiles));
    _grid = makeSmartTileGrid(_context.loader(), _context.authHeaders(), _coverModel, SmartTileLook::cover, 220, 0.8);
    _grid->setObjectName(QStringLiteral("smartCoverGrid"));
    connect(_grid, &ui::NasTileGrid::tapped, this, [this, scenes](int row) {
        // The row is checked against the current vector, as the labels may have changed in number
        // since the tiles were made.
        if (scenes && row < int(_sceneLabels.size())) runDetached(_openLabel(_sceneLabels[size_t(row)].label));
        if (!scenes && row < int(_activityLabels.size())) runDetached(_openActivity(_activityLabels[size_t(row)].label));
    });
    return _grid;
}

QWidget* PhotoSmartPage::photoGrid() {
    const std::vector<PhotoRef> shown = shownPhotos();
    if (shown.empty()) return smartCentredText(t("ui.photo.066"), ui::NasTextColor::secondary(), QStringLiteral("smartNoPhotos"));
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    // Gates exist only for scene labels, so other lists go without the filter.
    if (!_gates.isEmpty()) {
        auto* header = new QHBoxLayout;
        header->setContentsMargins(12, 0, 12, 0);
        header->setSpacing(10);
        // Flips the page's own flag instead of using the chip's argument; the rebuild then makes a
        // new chip that shows the new state.
        auto* chip = new ui::NasChip(t("photo.scene.confidentOnly"), _confidentOnly, [this](bool) { setConfidentOnly(!_confidentOnly); });
        chip->setObjectName(QStringLiteral("confidentOnly"));
        header->addWidget(chip);
        qsizetype confident = 0;
        // Counts over all gates and not over the shown photos, so the figures stay the same when
        // the filter is switched: gates confident, empty, confident give 2 of 3 either way.
        for (const QString& gate : _gates) confident += gate == QLatin1String("confident") ? 1 : 0;
        ui::NasElidedLabel* count = ui::makeLabel(
            nas::tr(QStringLiteral("photo.scene.gateCount"), {{QStringLiteral("cl"), QString::number(confident)}, {QStringLiteral("total"), QString::number(_gates.size())}}),
            12, QFont::Normal, ui::NasTextColor::secondary());
        count->setObjectName(QStringLiteral("gateCount"));
        header->addWidget(count, 1);
        column->addLayout(header);
    }
    // The note decides for both parts: tags without a note are not shown.
    if (_searchNote) {
        auto* tags = new QWidget;
        tags->setObjectName(QStringLiteral("searchTags"));
        auto* flow = new ui::NasFlowLayout(6, tags);
        flow->setContentsMargins(12, 0, 12, 0);
        // These chips get an empty callback, so they only display the tags.
        for (const QString& tag : _searchTags) flow->addWidget(new ui::NasChip(tag, false, {}));
        column->addWidget(tags);
        ui::NasElidedLabel* note = ui::makeLabel(*_searchNote, 12, QFont::Normal, ui::NasTextColor::secondary());
        note->setObjectName(QStringLiteral("searchNote"));
        note->setContentsMargins(12, 0, 12, 0);
        column->addWidget(note);
    }
    std::vector<SmartTile> tiles;
    tiles.reserve(shown.size());
    for (const PhotoRef& photo : shown) {
        SmartTile tile;
        tile.thumbUrl = _context.media().thumbnail(photo.path, 320);
        tiles.push_back(std::move(tile));
    }
    // Filled in the order of shown, so that a tapped row is a valid index for openShownPhoto().
    _photoModel->setTiles(std::move(tiles));
    _grid = makeSmartTileGrid(_context.loader(), _context.authHeaders(), _photoModel, SmartTileLook::photo, 180, 1.0);
    _grid->setObjectName(QStringLiteral("smartPhotoGrid"));
    connect(_grid, &ui::NasTileGrid::tapped, this, [this](int row) { openShownPhoto(row); });
    // Only the photos of a person get these menus; lists opened by a label have _cluster reset.
    if (_cluster) attachClusterPhotoMenus(_grid);
    column->addWidget(_grid, 1);
    return box;
}

}  // namespace nas

#include "moc_photo_smart_page.cpp"
