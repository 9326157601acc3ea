/*
 * Shows a fixed table of smart albums as cards with their item counts, and the items of one album
 * as a poster grid. Both pages work the same way: a load stores its answer in the page, and
 * rebuild makes a new body from what is stored. Opening a card hands the detail router's side a
 * builder for the items page, and an action that changed an item loads that page again. Menus and
 * cards reach their page through guarded pointers, because they may call back after it is gone.
 */
#include "features/video/smart/video_smart_albums_page.h"

#include "core/api_session.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/detail/video_detail_router.h"
#include "features/video/list/video_list_model.h"
#include "features/video/list/video_poster_grid.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

using nas::t;

constexpr int kMaxCellWidth = 260;
constexpr int kGap = 8;
constexpr double kCellAspect = 1.6;

// Cards of at most 260 px wide, as many per row as fit, each 1.6 times as wide as high.
class AlbumGrid final : public QWidget {
public:
    // Only takes the card in; its position is set on the next resize, so the cards are added
    // before the grid is laid out.
    void add(QWidget* card) {
        card->setParent(this);
        _cards.push_back(card);
    }
    bool hasHeightForWidth() const override { return true; }
    // The row count is rounded up. At a width of 520 there are two columns of 256, each card is
    // 160 high, and seven cards need four rows: 4 * 160 + 3 * 8 = 664.
    int heightForWidth(int width) const override {
        const auto [columns, cell] = shape(width);
        const int rows = (int(_cards.size()) + columns - 1) / columns;
        return rows * int(std::round(cell / kCellAspect)) + std::max(0, rows - 1) * kGap;
    }
    QSize sizeHint() const override { return {kMaxCellWidth * 2, heightForWidth(kMaxCellWidth * 2)}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Uses the same shape and the same rounding as heightForWidth, otherwise the last row
        // would not end at the promised height. The offsets are computed from the unrounded cell
        // width, so the lost fractions don't add up: at 600 the three cells are 194.67 wide and
        // start at 0, 202 and 405.
        const auto [columns, cell] = shape(width());
        const int height = int(std::round(cell / kCellAspect));
        for (int i = 0; i < int(_cards.size()); ++i)
            _cards[size_t(i)]->setGeometry(int((i % columns) * (cell + kGap)), (i / columns) * (height + kGap), int(cell), height);
    }

private:
    static std::pair<int, double> shape(int width) {
        // Adding one gap to the width lets each column count as 260 + 8. A width of 528 gives 536
        // / 268 = 2 columns of exactly 260, while 529 rounds up to 3 columns of 171. The lower
        // bounds keep the divisor and the cell size above zero for a width of 0.
        const int columns = std::max(1, int(std::ceil(double(width + kGap) / double(kMaxCellWidth + kGap))));
        return {columns, std::max(1.0, double(width - (columns - 1) * kGap) / columns)};
    }
    std::vector<QWidget*> _cards;
};

// Opens its menu on a secondary click.
class MenuCard final : public ui::NasCard {
public:
    MenuCard(QWidget* content, Callback onTap, std::function<std::vector<ui::NasMenuEntry>()> menu)
        : ui::NasCard(content, std::move(onTap), {14, 12, 14, 12}), _menu(std::move(menu)) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        // The entries are made at the click, so their texts are in the language of that moment.
        auto* popup = new ui::NasMenuPopup(_menu(), this);
        popup->setObjectName(QStringLiteral("videoSmartAlbumMenu"));
        popup->popupAt(event->globalPos());
    }

private:
    std::function<std::vector<ui::NasMenuEntry>()> _menu;
};

// The row has no parent yet; its widgets get theirs when the caller adds the row to a layout that
// belongs to a widget. The stretch on the lead pushes the refresh button to the right edge.
QHBoxLayout* headerRow(QWidget* lead, std::function<void()> refresh) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 16, 4);
    row->addWidget(lead, 1);
    auto* button = new ui::NasRefreshButton(std::move(refresh));
    button->setObjectName(QStringLiteral("videoSmartRefresh"));
    row->addWidget(button);
    return row;
}

}  // namespace

// The order here is the order of the cards. Each key is used to look up the album's count and to
// request its items, so it has to match the key the server uses.
const std::array<VideoSmartAlbumDef, 7>& videoSmartAlbumTable() {
    static const std::array<VideoSmartAlbumDef, 7> table{{
        {"recent30", "video.smart.recent30", ui::NasIcon::fiberNew},
        {"continue", "video.smart.continue", ui::NasIcon::playCircleOutline},
        {"unwatched", "video.smart.unwatched", ui::NasIcon::visibilityOff},
        {"4k", "video.smart.4k", ui::NasIcon::hd},
        {"hdr", "video.smart.hdr", ui::NasIcon::hdrOn},
        {"atmos", "video.smart.atmos", ui::NasIcon::surroundSound},
        {"long", "video.smart.long", ui::NasIcon::timelapse},
    }};
    return table;
}

QHash<QString, qint64> videoSmartAlbumCounts(const VideoSmartAlbumListResponse& answer) {
    QHash<QString, qint64> counts;
    // A repeated key keeps its last count. Keys that the table does not list are stored too but
    // get no card.
    for (const VideoSmartAlbum& album : answer.items) counts.insert(album.key, album.count);
    return counts;
}

VideoSmartAlbumsPage::VideoSmartAlbumsPage(ApiSession& session, QWidget* parent) : QWidget(parent), _session(session) {
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoSmartAlbumsPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    runDetached(_load());
}

// Passes the shared loader three steps: redraw the page, send the request, and turn the answer
// into counts by album key.
QCoro::Task<void> VideoSmartAlbumsPage::_load() {
    return runVideoLoad<VideoSmartAlbumListResponse>(
        this, _session, _state, [this] { rebuild(); }, [](const ApiClient& client) { return client.videoSmartAlbums(); },
        [this](VideoSmartAlbumListResponse answer) { _counts = videoSmartAlbumCounts(answer); });
}

QCoro::Task<void> VideoSmartAlbumsPage::_open(QString key, QString labelKey) {
    // Repeats the rule of the cards for direct callers: an album without items does not open.
    if (countOf(key) == 0) co_return;
    // The title is fixed now, in the language of this moment.
    const QString title = nas::tr(labelKey);
    // The builder can run again long after this call, each time the overlay is redrawn, so it
    // holds the session and not this page. The session has to outlive it.
    ApiSession* session = &_session;
    VideoPageBuilder builder = [session, key, title](bool embedded) -> QWidget* {
        return new VideoSmartAlbumItemsPage(*session, key, title, embedded);
    };
    QCoro::Task<void> opening = openVideoPage(this, QStringLiteral("smart:") + key, std::move(builder));
    co_await std::move(opening);
}

void VideoSmartAlbumsPage::rebuild() {
    // The false says that this body is never empty: the cards come from the fixed table and are
    // shown even when each count is zero.
    const VideoBodyStates states{_state.loading, _state.error, [this] { runDetached(_load()); }, false, QString(), ui::NasIcon::movie};
    replaceVideoBody(_column, _body, states, [this] {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.smart.hint"));
        column->addLayout(headerRow(hint, [this] { runDetached(_load()); }));
        QVBoxLayout* rows = nullptr;
        QScrollArea* scroll = videoScrollColumn(rows, {16, 8, 16, 16}, 0);
        auto* grid = new AlbumGrid;
        grid->setObjectName(QStringLiteral("videoSmartAlbumGrid"));
        for (const VideoSmartAlbumDef& album : videoSmartAlbumTable()) grid->add(albumCard(album));
        rows->addWidget(grid);
        rows->addStretch();
        column->addWidget(scroll, 1);
        return body;
    });
}

QWidget* VideoSmartAlbumsPage::albumCard(const VideoSmartAlbumDef& album) {
    // Read once and then fixed in the card's text, its click and its menu, which is why new counts
    // need a rebuild and not just a repaint.
    const qint64 count = countOf(QString::fromLatin1(album.key));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ui::NasIconView(album.icon, 32));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch();
    auto* name = ui::makeLabel(t(album.labelKey), 16, QFont::DemiBold, ui::NasTextColor::onSurface());
    name->setObjectName(QStringLiteral("smartAlbumName"));
    name->setWrapping(true);  // a narrow tile shows its whole name on two lines
    texts->addWidget(name);
    const QString countText = countedText(QStringLiteral("video.smart.count"), count);
    texts->addWidget(count != 0 ? ui::makeLabel(countText, 12, QFont::Normal, ui::NasTextColor::primary())
                                : ui::makeLabel(countText, 12, QFont::Normal, ui::NasTextColor::secondary()));
    texts->addStretch();
    row->addLayout(texts, 1);

    const QString key = QString::fromLatin1(album.key), labelKey = QString::fromLatin1(album.labelKey);
    QPointer<VideoSmartAlbumsPage> self(this);
    const auto open = [self, key, labelKey] {
        if (self) runDetached(self->_open(key, labelKey));
    };
    // An empty album gets no open action but can still be refreshed, and the rebuild that follows
    // makes it clickable once it has items.
    const auto menu = [self, open, count] {
        return std::vector<ui::NasMenuEntry>{
            {t("common.open"), ui::NasIcon::openInNew, count != 0 ? std::function<void()>(open) : std::function<void()>()},
            {t("common.refresh"), ui::NasIcon::refresh, [self] {
                 if (self) runDetached(self->_load());
             }}};
    };
    // With a count of zero the card has no click callback; its menu still works.
    auto* card = new MenuCard(content, count != 0 ? ui::NasCard::Callback(open) : ui::NasCard::Callback(), menu);
    card->setObjectName(QStringLiteral("videoSmartAlbum_") + key);
    return card;
}

VideoSmartAlbumItemsPage::VideoSmartAlbumItemsPage(ApiSession& session, QString albumKey, QString title, bool embedded, QWidget* parent)
    : QWidget(parent),
      _session(session),
      _albumKey(std::move(albumKey)),
      _title(std::move(title)),
      _model(new VideoListModel(session.baseUrl(), this)) {
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoSmartAlbumItemsPage"));
    // As an overlay the page leaves the background to the scope around it, which fills its own;
    // standing alone it has to fill it itself.
    setAutoFillBackground(!embedded);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    // The heading and the refresh button are added to the column once, outside the body that
    // rebuild replaces. The title arrives as finished text and so does not change with the
    // language.
    auto* heading = ui::makeLabel(_title, embedded ? 16 : 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    _column->addLayout(headerRow(heading, [this] { runDetached(_load()); }));
    runDetached(_load());
}

const std::vector<VideoItem>& VideoSmartAlbumItemsPage::items() const { return _model->items(); }

// The item and the action are taken by value, since the coroutine goes on after the menu that
// started it has closed. Only an action that reports a change causes a reload, and only while the
// page still exists.
QCoro::Task<void> VideoSmartAlbumItemsPage::_runAction(VideoItem item, QString action) {
    QPointer<VideoSmartAlbumItemsPage> self(this);
    QCoro::Task<bool> running = runVideoItemAction(this, _session, std::move(action), std::move(item));
    const bool changed = co_await std::move(running);
    if (!changed || !self) co_return;
    QCoro::Task<void> reloading = _load();
    co_await std::move(reloading);
}

QCoro::Task<void> VideoSmartAlbumItemsPage::_load() {
    // The request works on its own copy of the key and so needs nothing from the page.
    const QString key = _albumKey;
    // One request: an album shows at most its first 120 items.
    return runVideoLoad<VideoListResponse>(
        this, _session, _state, [this] { rebuild(); }, [key](const ApiClient& client) { return client.videoSmartAlbumItems(key); },
        [this](VideoListResponse answer) {
            // A longer answer is cut at the end, keeping the server's order.
            if (answer.items.size() > size_t(kLimit)) answer.items.resize(size_t(kLimit));
            _model->setItems(std::move(answer.items));
        });
}

void VideoSmartAlbumItemsPage::rebuild() {
    // Emptiness is read from the model, so the answer must be stored there before this runs.
    const VideoBodyStates states{_state.loading, _state.error, [this] { runDetached(_load()); }, _model->rowCount() == 0,
                                 t("video.smart.empty"), ui::NasIcon::movie};
    replaceVideoBody(_column, _body, states, [this] {
        // Each rebuild makes a new grid and connects it anew, while the model belongs to the page
        // and keeps its items.
        ui::NasTileGrid* grid = makeVideoPosterGrid(_model, ui::NasImageLoader::shared(), _session.token());
        grid->setObjectName(QStringLiteral("videoSmartItemsGrid"));
        connect(grid, &ui::NasTileGrid::tapped, this, [this](int row) {
            runDetached(openVideoDetail(this, detailEnvironment(_session), _model->itemAt(row)));
        });
        connect(grid, &ui::NasTileGrid::contextRequested, this, [this](int row, QPoint globalPos) {
            if (row < 0 || row >= _model->rowCount()) return;
            // Copied when the menu opens, so the action still applies to the clicked item if a
            // reload moves the rows meanwhile.
            const VideoItem item = _model->itemAt(row);
            QPointer<VideoSmartAlbumItemsPage> self(this);
            auto* menu = new ui::NasMenuPopup(videoItemMenuEntries(item, [self, item](const QString& action) {
                                                  if (self) runDetached(self->_runAction(item, action));
                                              }),
                                              this);
            menu->setObjectName(QStringLiteral("videoSmartItemMenu"));
            menu->popupAt(globalPos);
        });
        return grid;
    });
}

}  // namespace nas
