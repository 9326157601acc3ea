/*
 * Shows the photo timeline with its toolbar, suggestion and filter rows, tile grid, year rail and
 * selection bar. The widgets are built once by buildChrome(); afterwards the members hold the
 * state and syncChrome() brings the widgets in line with it. Changing the period or the filter
 * sets the members, drops the cursor and the loaded rows, scrolls to the top and calls
 * loadTimeline(). The media type is different: the model applies it to rows already loaded.
 * Callbacks and coroutines that can outlive the page hold it through a QPointer and check it
 * before use.
 */
#include "features/photo/library/photo_page.h"

#include "core/api_session.h"
#include "core/scan_listeners.h"
#include "features/photo/library/photo_filter_sheet.h"
#include "features/photo/library/photo_tile_delegate.h"
#include "features/photo/library/photo_timeline_model.h"
#include "features/photo/library/photo_year_rail.h"
#include "features/photo/library/photo_state_stack.h"
#include "features/photo/library/photo_year_view_page.h"
#include "features/photo/photo_preview_settings_page.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/scope/further_page_failure.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/menus/popup_placement.h"
#include "nas_ui/mobile/nas_bulk.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"
#include "shell/mobile_frame.h"
#include "shell/narrow_heading.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

using nas::t;

constexpr double kSpacing = 3;
const QMargins kGridPadding(8, 4, 8, 8);

// Without a key the page sets the tool tip itself (one that follows a state).
ui::NasIconButton* toolButton(ui::NasIcon icon, const char* tooltipKey, const char* name, std::function<void()> onPressed) {
    // The icon button starts with an empty tool tip. With a key, keepToolTip() supplies the text;
    // the sort button passes none and gets its text from syncChrome().
    auto* button = new ui::NasIconButton(icon, {.box = 34, .iconSize = 20, .radius = 17}, QString(), std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    if (tooltipKey) ui::keepToolTip(button, ui::translated(tooltipKey));
    return button;
}

}  // namespace

PhotoPage::PhotoPage(PhotoContext context, SettingsStore& settings, PhotoPageParams params, QWidget* parent)
    : QWidget(parent),
      _context(context),
      _settings(settings),
      _params(params),
      _model(new PhotoTimelineModel(context.media(), this)),
      _searchCtl(new ui::NasTextController(this)) {
    setObjectName(QStringLiteral("photoPage"));
    // Only a stored tile size replaces the member's default.
    if (_settings.getInt(QStringLiteral("photo.grid.extent"))) _extent = PhotoPreviewSettingsPage::storedExtent(_settings);
    resetPeriod();
    QPointer<PhotoPage> self(this);
    // The scan listener is registered outside the page's object tree, so it holds a QPointer here
    // and is removed in the destructor.
    _unsubScan = listenScanDone(QStringLiteral("photo"), [self] {
        if (self) self->bootstrap();
    });
    // Single shot, so one start gives one fetch after 320 ms; starting the timer again before that
    // moves the fetch back instead of adding another.
    _debounce.setSingleShot(true);
    _debounce.setInterval(320);
    connect(&_debounce, &QTimer::timeout, this, [this] { runDetached(_fetchSuggestions(_debouncedText)); });
    connect(_searchCtl, &ui::NasTextController::textChanged, this, [this] { _onSearchChanged(); });
    buildChrome();
    // The page stays as it is on a language change (scroll place, typed search, selection, filters) and shows
    // what it holds in the new language.
    ui::onLanguageChange(this, [this] {
        // The signature holds data, not the translated captions, so it would look unchanged and
        // syncRows() would keep the old language. An empty list never equals a real signature,
        // which forces the rebuild.
        _rowsSignature.clear();
        syncChrome();
    });
    _loadRecent();
    // The favourites page has no search field, so it does not load the hot suggestions.
    if (!_params.favoritesOnly) runDetached(_loadHot());
    bootstrap();
}

PhotoPage::~PhotoPage() {
    // The shell's bulk bar outlives the page: it must not keep this page's actions.
    if (_bulk) _bulk->hide();
    _debounce.stop();
    _loads.dropPending();
    // Calling an empty std::function throws, hence the test.
    if (_unsubScan) _unsubScan();
}

const PhotoItemList& PhotoPage::items() const { return _model->items(); }
std::vector<PhotoItem> PhotoPage::visibleItems() const { return _model->visibleItems(); }
PhotoMediaType PhotoPage::mediaType() const { return _model->mediaType(); }
const QStringList& PhotoPage::selected() const { return _model->selected(); }
// Read from the settings on each call, so a changed page size counts from the next call on.
int PhotoPage::pageSize() const { return PhotoPreviewSettingsPage::storedPageSize(_settings); }

void PhotoPage::buildChrome() {
    // The album view shows the album list in the timeline's place; the timeline is still built and loaded.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* timeline = new QWidget;
    outer->addWidget(timeline);
    if (_params.view == PhotoPageView::album) {
        timeline->hide();
        outer->addWidget(_albumPane());
    }
    auto* root = new QVBoxLayout(timeline);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildToolbar());
    _rowsHost = new QWidget;
    _rows = new QVBoxLayout(_rowsHost);
    _rows->setContentsMargins(12, 0, 12, 0);
    _rows->setSpacing(4);
    root->addWidget(_rowsHost);

    _grid = new ui::NasTileGrid(_context.loader());
    _grid->setObjectName(QStringLiteral("photoGrid"));
    _grid->setFrameShape(QFrame::NoFrame);
    _grid->setModel(_model);
    _grid->setDelegate(std::make_shared<PhotoTileDelegate>(_grid, _model));
    _grid->setThumbnails(_context.authHeaders(), 320);
    // The callback reads _extent whenever the grid asks for its metrics, so zoom() only has to
    // change the member and request a new layout.
    _grid->setMetrics([this](int width) { return photoSquareTiles(width, photoGridColumns(width, _extent), kGridPadding, kSpacing); });
    // A change of decoration repaints the viewport without laying the tiles out again.
    connect(_model, &PhotoTimelineModel::decorationChanged, _grid->viewport(), qOverload<>(&QWidget::update));
    connect(_grid, &ui::NasTileGrid::tapped, this, [this](int row) {
        // The row comes from the grid and is checked against the model's present count, because
        // visibleAt() is about to be called with it.
        if (row < 0 || row >= _model->visibleCount()) return;
        if (_selecting) {
            toggleSelected(_model->visibleAt(row).id);
            return;
        }
        _openViewer(row);
    });
    connect(_grid, &ui::NasTileGrid::contextRequested, this, [this](int row, QPoint globalPos) {
        // No menu while selecting: taps then only add or remove photos.
        if (_selecting || row < 0 || row >= _model->visibleCount()) return;
        auto* menu = new ui::NasMenuPopup(_photoMenuEntries(_model->visibleAt(row), row), this);
        menu->setObjectName(QStringLiteral("photoMenu"));
        ui::nasPopupMenuAtPointer(menu, globalPos);
    });
    _grid->viewport()->installEventFilter(this);
    new ui::NasLongPress(_grid->viewport(), [this] {
        // The long press reports no position, so the row comes from _pressRow. In selection mode
        // it does nothing, as a tap already toggles the photo.
        if (!_selecting) _longPressPhoto(_pressRow);
    });
    connect(_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _onScroll(); });
    // The range changes without any scrolling when rows arrive or tiles change size, so listening
    // to the value alone would miss a grid that has become too short to scroll.
    connect(_grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _fillViewport(); });

    _gridArea = new PhotoStateStack(_grid, QStringLiteral("photoGridState"));
    _furtherFailure = new ui::FurtherPageFailure(_grid, [this] { _fillViewport(); });

    _rail = new PhotoYearRail([this](std::optional<int> year) { filterYear(year); });
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(_gridArea, 1);
    body->addWidget(_rail);
    root->addLayout(body, 1);
    _selectBarSlot = new QWidget;
    auto* selectLayout = new QVBoxLayout(_selectBarSlot);
    selectLayout->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_selectBarSlot);
    // Has to come last: it uses the toolbar buttons, _rows, _gridArea and the other widgets
    // created above without testing them for null.
    syncChrome();
}

QWidget* PhotoPage::buildToolbar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("photoToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    if (_params.favoritesOnly) {
        auto* title = ui::kept(new QLabel, ui::translated("nav.favorites"));
        title->setObjectName(QStringLiteral("photoTitle"));
        QFont f = title->font();
        f.setPixelSize(18);
        f.setBold(true);
        title->setFont(f);
        hideUnderNarrowAppBar(title, this);
        row->addWidget(title, 1);
        row->addStretch(0);  // keeps the tools at the end while the narrow app bar carries the title
    } else {
        auto* search = new ui::NasSearchField(_searchCtl, QString(), [this](const QString& text) { submitSearch(text); },
                                              [this] { clearSearch(); });
        search->setObjectName(QStringLiteral("photoSearch"));
        ui::keepPlaceholder(search->editor(), ui::translated("ui.photo.057"));
        row->addWidget(search, 1);
    }
    // A first decision at the width the page has while being built; resizeEvent() takes it again
    // at each new size.
    const bool compact = isCompactWidth(this) || width() < kAllToolsFrom;
    // The count gives way (elided) to the tools when the page is narrow.
    _countLabel = ui::makeLabel({}, 13, QFont::Normal, ui::NasTextColor::secondary());
    _countLabel->setObjectName(QStringLiteral("photoCount"));
    row->addWidget(_countLabel);
    _sortButton = toolButton(ui::NasIcon::arrowDownward, nullptr, "photoSort", [this] { toggleOrder(); });
    row->addWidget(_sortButton);
    row->addWidget(toolButton(ui::NasIcon::zoomOut, "photo.timeline.zoomOut", "photoZoomOut", [this] { zoom(-kPhotoExtentStep); }));
    row->addWidget(toolButton(ui::NasIcon::zoomIn, "photo.timeline.zoomIn", "photoZoomIn", [this] { zoom(kPhotoExtentStep); }));
    _filterButton = toolButton(ui::NasIcon::filterList, "photo.filter.title", "photoFilter", [this] { runDetached(_openFilterSheet()); });
    row->addWidget(_filterButton);
    auto* yearButton = toolButton(ui::NasIcon::event, "photo.yearView.title", "photoYearView", [this] { _openYearView(); });
    row->addWidget(yearButton);
    _selectButton = toolButton(ui::NasIcon::checkCircle, "photo.timeline.select", "photoSelect", [this] { toggleSelecting(); });
    row->addWidget(_selectButton);
    auto* scanButton = toolButton(ui::NasIcon::sync, "common.scan", "photoScanMenu", [this] { openScanMenu(); });
    row->addWidget(scanButton);
    if (compact) {
        scanButton->hide();
        yearButton->hide();
        _countLabel->hide();
        _sortButton->hide();
    }
    return bar;
}

void PhotoPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The rail follows the window width; the wide-only tools also give way in a narrow pane.
    const bool compact = isCompactWidth(this);
    // Two separate tests: the window may be wide while the page itself is a narrow pane. The rail
    // below depends on the first alone, the tools on both.
    const bool fewTools = compact || width() < kAllToolsFrom;
    _countLabel->setVisible(!fewTools);
    _sortButton->setVisible(!fewTools);
    for (const char* name : {"photoZoomOut", "photoZoomIn", "photoScanMenu", "photoYearView"})
        if (auto* b = findChild<QWidget*>(QLatin1String(name))) b->setVisible(!fewTools);
    // A rail without ticks stays hidden even on a wide window.
    _rail->setVisible(!compact && !_rail->ticks().empty());
}

// Everything but the grid's own cells: toolbar states, the rows under it, the grid area and the rail.
void PhotoPage::syncChrome() {
    // Blank until the statistics have arrived, rather than a count of 0.
    _countLabel->setText(_stats ? countedText(QStringLiteral("photo.count"), _stats->items) : QString());
    _sortButton->setIcon(_ascending ? ui::NasIcon::arrowUpward : ui::NasIcon::arrowDownward);
    _sortButton->setToolTip(t(_ascending ? "photo.timeline.sortAsc" : "photo.timeline.sortDesc"));
    _selectButton->setIcon(_selecting ? ui::NasIcon::checkCircleFilled : ui::NasIcon::checkCircle);
    _filterButton->setIcon(_conditions ? ui::NasIcon::filterAlt : ui::NasIcon::filterList);
    _filterButton->setIconColor(_conditions ? std::optional<ui::NasTextColor>(ui::NasTextColor::primary()) : std::nullopt);
    syncRows();
    syncGridArea();
    syncSelectBar();
    emit stateChanged();
}

void PhotoPage::syncGridArea() {
    QWidget* next = nullptr;
    // No visible photo is not enough to call the result empty. If the media type hides all 200
    // loaded photos while more pages remain, a later page may still hold a match, so the loading
    // state is shown.
    const bool exhaustedEmpty = _model->visibleCount() == 0 && !_morePagesRemain();
    if (_loading || (_model->visibleCount() == 0 && !exhaustedEmpty && !_error)) {
        next = new ui::NasLoading;
    } else if (_error) {
        next = new ui::NasErrorState(*_error, [this] { bootstrap(); }, nas::tr(QStringLiteral("common.retry")));
    } else if (exhaustedEmpty && narrowed()) {
        next = noMatchState();
    } else if (exhaustedEmpty) {
        next = new ui::NasEmptyState(t("ui.photo.058"), t(_libraries.empty() ? "ui.photo.h7ed401" : "ui.photo.h02e23f"),
                                     ui::NasIcon::photoLibrary);
    }
    // `next` is still null when there are visible photos and neither a load nor an error; no state
    // is then put in the grid's place.
    _gridArea->showState(next);
}

void PhotoPage::syncRows() {
    // Rebuilt only when what they show changed (not for every page of the grid).
    QStringList signature{_filterLabels.join(u'\n'), QString::number(_filterTotal.value_or(-1)), QString::number(int(_model->mediaType()) + 8 * int(bool(_conditions))), _query, _hybridTags.join(u'\n'), _hybridUnmatched.join(u'\n'), _hybridReason, _recent.join(u'\n'),
                          QString::number(_hybridTotal), QString::number(int(_hybridDegraded) + 2 * int(_loading) + 4 * int(_suggestionsAreHot))};
    for (const QString& v : _suggestions) signature << v;
    if (signature == _rowsSignature) return;
    _rowsSignature = signature;
    ui::discardLayoutItems(_rows);
    if (_conditions || _model->mediaType() != PhotoMediaType::all) _rows->addWidget(_filterChips());
    if (!_query.isEmpty() && (!_hybridTags.isEmpty() || !_hybridUnmatched.isEmpty())) _rows->addWidget(hybridInfoBar());
    // Recent searches accompany the hot suggestions only, not those fetched for typed text.
    if (_suggestionsAreHot && !_recent.isEmpty()) {
        auto* caption = new QLabel(t("photo.suggest.recent"));
        caption->setObjectName(QStringLiteral("photoRecentCaption"));
        _rows->addWidget(caption);
        _rows->addWidget(chipRow(_recent, QStringLiteral("photoRecentRow")));
    }
    if (!_suggestions.empty()) {
        QStringList values;
        for (const QString& v : _suggestions) values << v;
        _rows->addWidget(chipRow(values, QStringLiteral("photoSuggestRow")));
    }
    // Hides the host when no row was added.
    _rowsHost->setVisible(_rows->count() > 0);
}

void PhotoPage::toggleOrder() {
    _ascending = !_ascending;
    loadTimeline();
}

void PhotoPage::zoom(double delta) {
    // The new extent must be stored before updateLayout(), since the metrics callback reads it
    // from the member.
    _extent = photoZoomed(_extent, delta);
    _grid->updateLayout();
}

void PhotoPage::setMediaType(PhotoMediaType type) {
    _model->setMediaType(type);
    syncChrome();
    // The new type may leave too few of the loaded photos visible to fill the grid, so the
    // viewport is checked again. Nothing is reloaded.
    _fillViewport();
}

void PhotoPage::filterYear(std::optional<int> year) {
    // Both are set here, but they part later: _year is the period asked for, while _visibleYear
    // follows the scrolling. The month bounds are cleared so that the year alone counts.
    _year = _visibleYear = year;
    _rangeFrom.reset();
    _rangeTo.reset();
    _nextCursor.reset();
    _model->replace({});
    _grid->verticalScrollBar()->setValue(0);
    _rail->setSelected(_visibleYear);
    loadTimeline();
}

QCoro::Task<void> PhotoPage::_openFilterSheet() {
    QPointer<PhotoPage> self(this);
    // A copy, so the dialog starts from the conditions as they are now, whatever happens to the
    // page during the wait.
    const std::optional<PhotoSmartRuleConditions> present = _conditions;
    const std::optional<PhotoFilterOutcome> outcome = co_await PhotoFilterSheet::ask(this, _context, present, _model->mediaType());
    // The page may be gone after the wait; a cancelled dialog gives no outcome and leaves filter,
    // rows and scroll place alone.
    if (!self || !outcome) co_return;
    _applyFilter(outcome->conditions, outcome->labels, outcome->mediaType);
}

void PhotoPage::_applyFilter(std::optional<PhotoSmartRuleConditions> conditions, QStringList labels, PhotoMediaType mediaType) {
    _conditions = std::move(conditions);
    _filterLabels = std::move(labels);
    // The total and the cursor belong to the previous filter and must not be combined with the new
    // one.
    _filterTotal.reset();
    _nextCursor.reset();
    _model->replace({});
    // Set after the rows are emptied, so the new type is not applied to photos of the old result.
    _model->setMediaType(mediaType);
    // The selected ids may name photos that the new result does not contain.
    _model->setSelected({});
    _grid->verticalScrollBar()->setValue(0);
    loadTimeline();
}

void PhotoPage::_clearFilter() { _applyFilter(std::nullopt, {}, PhotoMediaType::all); }

void PhotoPage::resetPeriod() {
    // Returns to the period the page was opened with, which need not be all years.
    _year = _visibleYear = _params.year;
    _rangeFrom.reset();
    _rangeTo.reset();
    // A month counts only together with a year and within 1 to 12. Opened with 2023 and 5, the
    // page gets the bounds of that month; with 2023 and 13 it keeps just the year.
    if (_params.year && _params.month && *_params.month >= 1 && *_params.month <= 12) {
        const auto [from, to] = photoPeriodBounds(*_params.year, *_params.month);
        _rangeFrom = from;
        _rangeTo = to;
    }
}

bool PhotoPage::narrowed() const {
    // Compares with the page's opening period, so a page opened on 2023 is not narrowed by that
    // year itself, but choosing 2022 there makes this true. narrowed() decides whether an empty
    // grid offers the way back.
    const bool periodChosen = _year != _params.year || _rangeFrom.has_value() != (_params.year && _params.month);
    return !_query.isEmpty() || _conditions || _model->mediaType() != PhotoMediaType::all || periodChosen;
}

void PhotoPage::clearNarrowing() {
    _debounce.stop();
    _searchCtl->setText(QString());
    _query.clear();
    resetPeriod();
    _rail->setSelected(_visibleYear);
    // Comes last because it also reloads: the query and the period must already be reset, or the
    // load would start with the old ones.
    _clearFilter();
}

// What an empty result of a search, filter or period says: nothing matches (the library itself has photos), with
// the way back to all of them.
QWidget* PhotoPage::noMatchState() {
    auto* state = new QWidget;
    state->setObjectName(QStringLiteral("photoNoMatch"));
    auto* column = new QVBoxLayout(state);
    column->addStretch(1);
    column->addWidget(new ui::NasEmptyState(t("ui.photo.059"), t("photo.noMatch.detail"), ui::NasIcon::search));
    auto* clear = new ui::NasButton(t("photo.noMatch.clear"), ui::NasButton::Variant::outlined, [this] { clearNarrowing(); });
    clear->setObjectName(QStringLiteral("photoNoMatchClear"));
    column->addWidget(clear, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return state;
}

// The summary of the active filter: its labels, the total the server counted and a clear button.
QWidget* PhotoPage::_filterChips() {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("photoFilterSummary"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    row->addWidget(new PhotoIcon(ui::NasIcon::filterList, 16));
    QStringList shown;
    // Two criteria may have the same label, such as a person named like another chip; it is shown
    // once, at its first place.
    for (const QString& label : _filterLabels)
        if (!shown.contains(label)) shown << label;
    // setMediaType() changes the type without supplying labels, so the type's own name fills the
    // otherwise empty summary.
    if (shown.isEmpty() && _model->mediaType() != PhotoMediaType::all) shown << t(photoMediaTypeLabelKey(_model->mediaType()));
    auto* labels = ui::makeLabel(shown.join(QStringLiteral(" · ")), 12, QFont::Normal, ui::NasTextColor::onSurface());
    labels->setObjectName(QStringLiteral("photoFilterLabels"));
    row->addWidget(labels, 1);
    // The total is the server's count, which does not know the media type the page applies itself.
    // With a type chosen it could exceed what is shown, so it is left out.
    if (_filterTotal && _model->mediaType() == PhotoMediaType::all) {
        auto* total = ui::makeLabel(countedText(QStringLiteral("photo.filter.count"), *_filterTotal, QStringLiteral("n")), 12, QFont::Normal,
                                    ui::NasTextColor::secondary());
        total->setObjectName(QStringLiteral("photoFilterTotal"));
        row->addWidget(total);
    }
    auto* clear = new ui::NasButton(t("photo.filter.clear"), ui::NasButton::Variant::text, [this] { _clearFilter(); });
    clear->setObjectName(QStringLiteral("photoFilterClear"));
    row->addWidget(clear);
    return line;
}

void PhotoPage::_filterRange(int year, std::optional<int> month) {
    const auto [from, to] = photoPeriodBounds(year, month);
    _year = _visibleYear = year;
    // The bounds come from the chosen year and month; an active filter or search is not touched,
    // so the period narrows it further.
    _rangeFrom = from;
    _rangeTo = to;
    _nextCursor.reset();
    _model->replace({});
    _grid->verticalScrollBar()->setValue(0);
    _rail->setSelected(_visibleYear);
    loadTimeline();
}

void PhotoPage::_openYearView() {
    QPointer<PhotoPage> self(this);
    openFullWindowPage(this, new PhotoYearViewPage(_context, [self](int year, std::optional<int> month) {
        // The year view is a page of its own and may call back after this one has been destroyed.
        if (self) self->_filterRange(year, month);
    }, false));
}

void PhotoPage::toggleSelecting() {
    _selecting = !_selecting;
    _model->setSelecting(_selecting);
    // Emptied both on entering and on leaving, so a new round never starts with photos from the
    // last one.
    _model->setSelected({});
    syncChrome();
}

void PhotoPage::toggleSelected(const QString& id) {
    QStringList next = _model->selected();
    // removeOne() returns false when the id was not selected, and it is then added at the end; the
    // list therefore keeps the order of the taps.
    if (!next.removeOne(id)) next.push_back(id);
    _model->setSelected(std::move(next));
    syncSelectBar();
    emit stateChanged();
}

void PhotoPage::_updateVisibleYear() {
    const int count = _model->visibleCount();
    // With no photos or a hidden grid there is no top row to read a year from, so the rail keeps
    // its mark.
    if (count == 0 || !_grid->isVisible()) return;
    const double row = _extent + 4;
    const int columns = std::clamp(int(std::floor((window()->width() - (isCompactWidth(this) ? 0 : PhotoYearRail::kWidth) - 16) / row)), 1, 50);
    // Looks 8% of the viewport below its top edge. With an extent of 100, a compact window 400
    // wide, a scroll value of 1000 and a viewport 800 high: a row is 104, columns are 384 / 104,
    // so 3, the row is 1064 / 104, so 10, and the index is 30.
    const int firstRow = int(std::floor((_grid->verticalScrollBar()->value() + 0.08 * _grid->viewport()->height()) / row));
    const int index = std::clamp(columns * firstRow, 0, count - 1);
    const int year = photoLocalYear(_model->visibleAt(index).takenAt);
    if (_visibleYear == year) return;
    // Only the mark on the rail moves; _year stays, so scrolling never changes which photos are
    // asked for.
    _visibleYear = year;
    _rail->setSelected(year);
}

}  // namespace nas

#include "moc_photo_page.cpp"
