/*
 * Shows favourite videos and series and lets the user remove or act on them. load asks for both
 * lists, stores them in _model and _series and calls rebuild, which makes the widgets from them
 * together with _loading and _error. Removing a favourite doesn't edit the lists: remove sends the
 * request and then goes back through load, so the view follows the server's answer. Code that
 * touches the page after a wait first checks that it still exists, and load also checks that no
 * newer load has begun.
 */
#include "features/video/pages/video_favorites_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/list/video_list_model.h"
#include "features/video/pages/video_item_menus.h"
#include "features/video/pages/video_page_body.h"
#include "features/video/pages/video_tile_grid.h"
#include "features/video/series/video_series_detail_page.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// Height of a series card; the rail's scroll area is 14 px taller, 130 in all.
constexpr int kRailHeight = 116;
constexpr int kTileMaxWidth = 180;
constexpr int kTileGap = 8;
constexpr double kTileAspect = 0.72;
constexpr int kSeriesCardWidth = 150;

}  // namespace

VideoFavoritesPage::VideoFavoritesPage(ApiSession& session, QWidget* parent)
    : QWidget(parent),
      _session(session),
      _model(new VideoListModel(session.baseUrl(), this)) {
    // A language change rebuilds from the stored lists without asking the server again.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoFavoritesPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    // The page answers its own signal: a series card just emits it, and the detail page is opened
    // here.
    connect(this, &VideoFavoritesPage::seriesActivated, this, [this](const QString& name, const std::optional<QString>& coverId) {
        runDetached(openVideoSeries(this, detailEnvironment(_session), name, coverId));
    });
    // Has to follow the setup of _column, because a QCoro task starts at once and load calls
    // rebuild before its first wait.
    runDetached(load());
}

// Refers to the model's own list, so don't hold on to it across a load, which replaces the items.
const std::vector<VideoItem>& VideoFavoritesPage::items() const { return _model->items(); }

QCoro::Task<void> VideoFavoritesPage::load() {
    QPointer<VideoFavoritesPage> self(this);
    // Each load takes a new ticket. If a second load starts while the first is waiting, the first
    // finds its ticket outdated and leaves without touching the state the second now owns.
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    rebuild();
    // The shared pointer keeps this client alive across both requests.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::vector<VideoItem> items;
    try {
        QCoro::Task<VideoListResponse> asking = client->videoFavorites();
        items = (co_await std::move(asking)).items;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // self is tested first, since _loads belongs to the page and is gone with it.
        if (!self || !_loads.isLatest(ticket)) co_return;
        // The lists of an earlier load stay in place; just the error and the loading flag change.
        _error = failure;
        _loading = false;
        rebuild();
        co_return;
    }
    if (!self || !_loads.isLatest(ticket)) co_return;
    // Without the series the items still show; the rail stays away.
    QCoro::Task<std::optional<VideoSeriesFavoriteListResponse>> askingSeries = answerOrNone(client->videoSeriesFavorites());
    std::optional<VideoSeriesFavoriteListResponse> series = co_await std::move(askingSeries);
    if (!self || !_loads.isLatest(ticket)) co_return;
    // Items and series are stored together once both answers are in, so a rebuild during the waits
    // can't mix new items with old series.
    _model->setItems(std::move(items));
    // A missing answer clears the series, so no rail from an earlier load is left over.
    _series = series ? std::move(series->items) : std::vector<VideoSeriesFavoriteItem>{};
    _loading = false;
    rebuild();
}

void VideoFavoritesPage::rebuild() {
    // The page counts as empty when both lists are. With two series and no items it doesn't, and
    // the builder below puts a notice under the rail instead of the grid.
    const bool empty = _model->rowCount() == 0 && _series.empty();
    const VideoBodyStates states{_loading, _error, [this] { runDetached(load()); }, empty, t("video.nav.emptyFavorites"),
                                 ui::NasIcon::favoriteBorder};
    replaceVideoBody(_column, _body, states, [this] {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        if (!_series.empty()) column->addWidget(seriesRail());
        if (_model->rowCount() == 0) {
            auto* none = ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.nav.emptyFavorites"));
            none->setObjectName(QStringLiteral("videoFavoritesNoItems"));
            none->setAlignment(Qt::AlignCenter);
            column->addWidget(none, 1);
        } else {
            column->addWidget(itemGrid(), 1);
        }
        return body;
    });
}

QWidget* VideoFavoritesPage::itemGrid() {
    QVBoxLayout* rows = nullptr;
    // videoScrollColumn sets rows through its reference parameter, so it has to run before rows is
    // used.
    QScrollArea* scroll = videoScrollColumn(rows, {16, 8, 16, 16}, 0);
    auto* grid = new VideoTileGrid(kTileMaxWidth, kTileGap, kTileAspect);
    grid->setObjectName(QStringLiteral("videoFavoritesGrid"));
    for (const VideoItem& item : _model->items()) grid->addTile(itemTile(item));
    rows->addWidget(grid);
    // Takes up the spare height, so a short grid stays at the top.
    rows->addStretch(1);
    return scroll;
}

// The callbacks keep their own copy of the item and a guarded page pointer: item refers into the
// model's list, which a reload replaces, and a menu choice could come after the page is gone.
QWidget* VideoFavoritesPage::itemTile(const VideoItem& item) {
    QPointer<VideoFavoritesPage> self(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addStretch(1);
    column->addWidget(new ui::NasIconView(ui::NasIcon::movie, 32, ui::NasTextColor::secondary()), 0, Qt::AlignHCenter);
    column->addStretch(1);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    auto* title = ui::makeLabel(item.title, 12, QFont::Normal, ui::NasTextColor::onSurface());
    title->setWordWrap(true);
    // Caps the title at two lines plus 2 px: a line spacing of 15 gives 32.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    line->addWidget(title, 1);
    auto* heart = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::favorite, {.box = 28, .iconSize = 18, .radius = 14, .iconColor = ui::NasTextColor::danger()},
                                        QString(),
                                        [self, item] { if (self) runDetached(self->remove(item)); }), ui::translated("nav.favorites"));
    heart->setObjectName(QStringLiteral("videoFavoriteRemove"));
    line->addWidget(heart, 0, Qt::AlignBottom);
    column->addLayout(line);
    auto* card = new ui::NasCard(content, {}, {8, 8, 8, 8});
    card->setObjectName(QStringLiteral("videoFavoriteTile:") + item.id);
    attachVideoItemMenus(
        card, this, item, true, QStringLiteral("videoFavoriteMenu"), [self, item] { if (self) runDetached(self->showItemActions(item)); },
        [self, item](const QString& action) { if (self) runDetached(self->runItemAction(item, action)); });
    return card;
}

// Takes the item by value because the coroutine can outlive the call that started it, and the
// reload at its end replaces the list the item came from.
QCoro::Task<void> VideoFavoritesPage::remove(VideoItem item) {
    QPointer<VideoFavoritesPage> self(this);
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        VideoFavoriteBody body;
        body.ids = {item.id};
        body.favorite = false;
        QCoro::Task<VideoFavoriteResponse> sending = client->videoFavoriteSet(body);
        co_await std::move(sending);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Nothing was changed locally before the request, so a failure needs a message but no
        // undo.
        if (self) ui::NasSnack::show(this, LiveText(failure), true);
        co_return;
    }
    if (!self) co_return;
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
}

QCoro::Task<void> VideoFavoritesPage::showItemActions(VideoItem item) {
    QPointer<VideoFavoritesPage> self(this);
    QCoro::Task<std::optional<QString>> asking = showVideoItemActionSheet(this, item);
    const std::optional<QString> action = co_await std::move(asking);
    if (!self || !action) co_return;
    QCoro::Task<void> running = runItemAction(std::move(item), *action);
    co_await std::move(running);
}

// Not a coroutine itself: it hands back the helper's task and passes load as the reload step.
QCoro::Task<void> VideoFavoritesPage::runItemAction(VideoItem item, QString action) {
    return runVideoItemActionAndReload(this, _session, std::move(action), std::move(item), [this] { return load(); });
}

QWidget* VideoFavoritesPage::seriesRail() {
    auto* rail = new QWidget;
    rail->setObjectName(QStringLiteral("videoSeriesRail"));
    auto* column = new QVBoxLayout(rail);
    column->setContentsMargins(16, 12, 16, 4);
    column->setSpacing(8);
    column->addWidget(ui::kept(ui::makeLabel(QString(), 16, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("ui.video.011")));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(kRailHeight + 14);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const VideoSeriesFavoriteItem& series : _series) {
        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        lines->addStretch(1);
        lines->addWidget(new ui::NasIconView(ui::NasIcon::theaters, 28, std::nullopt), 0, Qt::AlignHCenter);
        lines->addStretch(1);
        auto* name = ui::makeLabel(series.series, 12, QFont::Normal, ui::NasTextColor::onSurface());
        name->setWordWrap(true);
        name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
        lines->addWidget(name);
        // Each number becomes its own counted text first, then both fill the places in the
        // translated line.
        lines->addWidget(ui::makeLabel(nas::tr(QStringLiteral("video.seasonsEpisodes"),
                                               {{QStringLiteral("seasons"), countedText(QStringLiteral("count.seasons"), series.seasons)}, {QStringLiteral("episodes"), countedText(QStringLiteral("count.episodes"), series.episodes)}}),
                                       11, QFont::Normal, ui::NasTextColor::secondary()));
        // Copied, so the card's callback doesn't refer into _series, which a load replaces.
        const QString seriesName = series.series;
        const std::optional<QString> coverId = series.coverId;
        auto* card = new ui::NasCard(content, [this, seriesName, coverId] { emit seriesActivated(seriesName, coverId); }, {10, 10, 10, 10},
                                     kRailHeight);
        card->setObjectName(QStringLiteral("videoSeriesCard:") + seriesName);
        card->setFixedWidth(kSeriesCardWidth);
        row->addWidget(card);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    // Lets the strip grow to the width of the scroll area, where the stretch at its end keeps a
    // few cards on the left.
    scroll->setWidgetResizable(true);
    column->addWidget(scroll);
    return rail;
}

}  // namespace nas

#include "moc_video_favorites_page.cpp"
