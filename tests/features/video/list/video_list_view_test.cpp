// The poster grid of a library against the stand-in: pages, the fill rule, latest-query-wins under latency,
// failures with a retry, the sort sheet, the debounced search, counts, progress and the shared facet request.
#include "features/video/cards/video_poster_card.h"
#include "features/video/list/video_grid_model.h"
#include "features/video/list/video_list_view.h"
#include "nas_core/api/client.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/theme/style_scope.h"
#include "support/page_fixture.h"
#include "support/painted_text.h"

#include <QPainter>
#include <QScrollBar>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

class VideoListViewTest : public SignedInPageTest {
protected:
    // Posters come through a loader of the test's own, so that its connections close with the test.
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
    std::unique_ptr<QWidget> window;

    VideoListView* open(VideoListViewConfig config, QSize size = QSize(1200, 500)) {
        auto* view = new VideoListView(*session, std::move(config), nullptr, &images);
        window = hostPage(view, ui::NasBrightness::light, size);
        return view;
    }
    VideoListView* openLibrary(const char* libraryId, QSize size = QSize(1200, 500)) {
        return open({.scope = {.libraryId = QString::fromUtf8(libraryId)}, .embedded = true}, size);
    }
    static bool settled(const VideoListView* view) { return !view->loading() && !view->loadingMore(); }

    // The queries of the list requests sent so far (not the count route).
    std::vector<QUrlQuery> listQueries() const {
        std::vector<QUrlQuery> out;
        for (const auto& request : server.requests()) {
            const QUrl url(QString::fromStdString(request.target));
            if (url.path() == QLatin1String("/api/v1/video/list")) out.emplace_back(url);
        }
        return out;
    }
    QStringList idsOf(const std::vector<VideoItem>& items) const {
        QStringList ids;
        for (const auto& item : items) ids << item.id;
        return ids;
    }
    // What the server holds for a query, asked in one go.
    QStringList serverIds(const std::optional<QString>& libraryId, const VideoListQuery& query, qint64 limit = 5000) {
        return idsOf(runTask(session->client().videoList(libraryId, limit, videoListOptions({.libraryId = libraryId}, query, std::nullopt))).items);
    }
    static void scrollToEnd(VideoListView* view) {
        QScrollBar* bar = view->grid()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
};

// The grid's cell of `row` as it paints it from a kept picture, on a transparent ground, next to the card painted afresh from the
// model's row and the grid's cut poster: the grid keeps finished cards as pictures, and a kept card must never show
// what has changed since.
struct CellPair {
    QImage painted;
    QImage fresh;
};

QRect cellArea(ui::NasTileGrid* grid, int row) {
    return ui::cellPictureRect(grid->cellRect(row).translated(0, -grid->verticalScrollBar()->value()), 1).toRect();
}

// The card of `row` painted afresh from the model's row and the grid's cut poster.
QImage freshCard(VideoListView* view, int row) {
    ui::NasTileGrid* grid = view->grid();
    auto* model = static_cast<VideoGridModel*>(grid->model());
    const QRect at = cellArea(grid, row);
    QImage fresh(at.size(), QImage::Format_ARGB32_Premultiplied);
    fresh.fill(Qt::transparent);
    const QImage picture = grid->cellPicture(row);
    VideoPosterCardInputs inputs{.hasMore = true, .artCut = !picture.isNull()};
    if (const double watched = model->watchedFraction(row); watched > 0) inputs.progress = watched;
    {
        QPainter painter(&fresh);
        paintVideoPosterCard(painter, QRectF(QPointF(), QSizeF(at.size())), model->itemAt(row), inputs, picture.isNull() ? nullptr : &picture,
                             false, ui::nasTheme(grid).colors, grid->font());
    }
    return fresh;
}

// How many pixels of two images of one size differ by more than a quarter of a channel's range.
int pixelsApart(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                       std::abs(qAlpha(p) - qAlpha(q))});
            if (most > 64) ++apart;
        }
    return apart;
}

CellPair cellAndCard(VideoListView* view, int row) {
    ui::NasTileGrid* grid = view->grid();
    QImage all(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Painted twice: a card painted once is drawn straight onto the grid, and kept as a picture from its second paint
    // (the first few cards a paint).
    for (int paints = 0; paints < 2; ++paints) {
        all.fill(Qt::transparent);
        grid->viewport()->render(&all, {}, {}, QWidget::RenderFlags());
    }
    const QRect at = cellArea(grid, row);
    return {all.copy(at), freshCard(view, row)};
}

TEST_F(VideoListViewTest, KeptCardsShowTheirPosterAndTheirChanges) {
    VideoListView* view = openLibrary("lib-movie");
    ASSERT_TRUE(spinUntil([&] { return settled(view) && !view->items().empty(); }));
    cellAndCard(view, 0);  // kept before its poster is likely there
    ASSERT_TRUE(spinUntil([&] { return view->grid()->thumbnailLoaded(0); }));
    CellPair cell = cellAndCard(view, 0);
    EXPECT_EQ(cell.painted, cell.fresh) << "the poster replaces the kept placeholder";

    const QImage before = cell.painted;
    const VideoItem first = view->items().at(0);
    runTask(view->markWatched({first.id}, !first.watched));
    ASSERT_NE(view->items().at(0).watched, first.watched);
    cell = cellAndCard(view, 0);
    EXPECT_EQ(cell.painted, cell.fresh) << "the watched mark changed in place";
    EXPECT_NE(cell.painted, before);

    auto* model = static_cast<VideoGridModel*>(view->grid()->model());
    std::vector<VideoItem> renamed = view->items();
    renamed.at(0).title = QStringLiteral("Lantern Over Quiet Water");
    model->setItems(renamed);
    ASSERT_TRUE(spinUntil([&] { return view->grid()->thumbnailLoaded(0); }));
    cell = cellAndCard(view, 0);
    EXPECT_EQ(cell.painted, cell.fresh) << "the new title";
}

// A device that keeps what is drawn rather than pixels (a print, a recording) is given each card's own paint, not the
// picture the grid keeps of it: the card's title reaches it as text.
TEST_F(VideoListViewTest, KeptCardsArePaintedWholeForADeviceThatKeepsWhatIsDrawn) {
    VideoListView* view = openLibrary("lib-movie");
    ASSERT_TRUE(spinUntil([&] { return settled(view) && !view->items().empty(); }));
    cellAndCard(view, 0);
    cellAndCard(view, 0);  // kept as a picture by now
    QWidget* cells = view->grid()->viewport();
    PaintedTextRecorder recorder(cells->size());
    cells->render(&recorder, {}, {}, QWidget::RenderFlags());
    const QString title = view->items().at(0).title;
    EXPECT_TRUE(recorder.texts().join(u' ').contains(title)) << recorder.texts().join(u'|').toStdString();
}

// A paint makes pictures of a few cards only and paints the others straight: every card of a full screen shows
// itself whole in each paint, kept as a picture yet or not.
TEST_F(VideoListViewTest, EveryCardOfAScreenShowsInEachPaintWhileItsPictureIsMadeLater) {
    VideoListView* view = openLibrary("lib-movie", QSize(1600, 900));
    ASSERT_TRUE(spinUntil([&] { return settled(view) && !view->items().empty(); }));
    ui::NasTileGrid* grid = view->grid();
    const auto render = [grid] {
        QImage all(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        all.fill(Qt::transparent);
        grid->viewport()->render(&all, {}, {}, QWidget::RenderFlags());
        return all;
    };
    render();  // laid out as it is painted (the grid's edges take their heights on the first render)
    // The cards in view whole.
    const auto [first, visibleLast] = grid->visibleRows();
    int last = first - 1;
    while (last < visibleLast && grid->viewport()->rect().contains(cellArea(grid, last + 1))) ++last;
    ASSERT_GE(last - first, 8) << "a screen of more cards than a paint makes pictures of";
    // Every poster in, cut for the cards' present size (a card with one cut for an earlier size draws it scaled).
    ASSERT_TRUE(spinUntil([&] {
        for (int row = first; row <= last; ++row) {
            const QSize art = videoPosterArtRect(QRectF(QPointF(), QSizeF(cellArea(grid, row).size()))).size().toSize();
            if (!grid->thumbnailLoaded(row) || grid->cellPicture(row).size() != art) return false;
        }
        return true;
    }));
    std::vector<QImage> fresh;
    for (int row = first; row <= last; ++row) fresh.push_back(freshCard(view, row));
    for (int paint = 0; paint < 4; ++paint) {
        const QImage all = render();
        for (int row = first; row <= last; ++row) {
            // A card painted straight onto the grid may differ from its picture in the edges of its text and
            // gradients (they are placed on the device's pixels), not more.
            EXPECT_LT(pixelsApart(all.copy(cellArea(grid, row)), fresh[size_t(row - first)]), fresh[size_t(row - first)].width())
                << "paint " << paint << ", row " << row;
        }
    }
}

TEST_F(VideoListViewTest, PagesAppendInServerOrderUntilTheCursorEnds) {
    VideoListView* view = openLibrary("lib-tv");
    ASSERT_TRUE(spinUntil([&] { return settled(view) && !view->items().empty(); }));
    EXPECT_EQ(view->items().size(), size_t(VideoListView::kPageSize));
    const QStringList all = serverIds(QStringLiteral("lib-tv"), view->query());
    ASSERT_GT(all.size(), VideoListView::kPageSize) << "the stand-in library must need a second page";
    while (view->cursor()) {
        const size_t before = view->items().size();
        scrollToEnd(view);
        ASSERT_TRUE(spinUntil([&] { return settled(view) && view->items().size() > before; }));
    }
    EXPECT_EQ(idsOf(view->items()), all);
    const size_t requests = listQueries().size();
    scrollToEnd(view);
    view->loadMore();
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(listQueries().size(), requests) << "no cursor: nothing more is asked";
    const auto first = listQueries().front();
    EXPECT_EQ(first.queryItemValue("limit"), "24");
    EXPECT_EQ(first.queryItemValue("libraryId"), "lib-tv");
    EXPECT_EQ(first.queryItemValue("sortBy"), "name");
    EXPECT_EQ(first.queryItemValue("sortOrder"), "asc");
    EXPECT_FALSE(first.hasQueryItem("cursor"));
    EXPECT_TRUE(listQueries().back().hasQueryItem("cursor"));
}

TEST_F(VideoListViewTest, AGridThePostersDoNotFillLoadsTheNextPageWithoutAScroll) {
    // Tall enough for more than one page of posters, short of two.
    VideoListView* view = openLibrary("lib-jp", QSize(1200, 1100));
    ASSERT_TRUE(spinUntil([&] { return settled(view) && view->items().size() == 2 * size_t(VideoListView::kPageSize); }));
    spinFor(std::chrono::milliseconds(150));
    EXPECT_EQ(view->items().size(), 2 * size_t(VideoListView::kPageSize)) << "once the grid scrolls, only scrolling loads more";
    EXPECT_TRUE(view->cursor());
    EXPECT_GT(view->grid()->verticalScrollBar()->maximum(), 0);
}

TEST_F(VideoListViewTest, TheNewestQueryWinsOverASlowerEarlierOne) {
    VideoListView* view = openLibrary("lib-movie");
    ASSERT_TRUE(spinUntil([&] { return settled(view) && !view->items().empty(); }));
    server.addKnob({.pathRegex = "^/api/v1/video/list$", .latencyMs = 500, .times = 1});
    view->setSort(QStringLiteral("year"), QStringLiteral("desc"));
    view->setSort(QStringLiteral("createTime"), QStringLiteral("asc"));
    ASSERT_TRUE(spinUntil([&] { return settled(view); }));
    spinFor(std::chrono::milliseconds(800));  // the slow answer has come back by now and must change nothing
    VideoListQuery newest;
    newest.sortBy = QStringLiteral("createTime");
    newest.sortOrder = QStringLiteral("asc");
    EXPECT_EQ(idsOf(view->items()), serverIds(QStringLiteral("lib-movie"), newest, VideoListView::kPageSize));
    EXPECT_FALSE(view->loading());
}

TEST_F(VideoListViewTest, ANewSearchDropsTheOlderListsNextPageAndNoPageStartsDuringAFullLoad) {
    VideoListView* view = openLibrary("lib-jp");
    ASSERT_TRUE(spinUntil([&] { return settled(view) && !view->items().empty(); }));
    server.addKnob({.pathRegex = "^/api/v1/video/list$", .latencyMs = 500, .times = 1});
    scrollToEnd(view);
    ASSERT_TRUE(view->loadingMore());
    view->setSort(QStringLiteral("createTime"), QStringLiteral("desc"));
    EXPECT_FALSE(view->loadingMore()) << "the full load supersedes the running page";
    ASSERT_TRUE(spinUntil([&] { return settled(view); }));
    spinFor(std::chrono::milliseconds(800));
    VideoListQuery newest;
    newest.sortBy = QStringLiteral("createTime");
    newest.sortOrder = QStringLiteral("desc");
    EXPECT_EQ(idsOf(view->items()), serverIds(QStringLiteral("lib-jp"), newest, VideoListView::kPageSize));

    server.addKnob({.pathRegex = "^/api/v1/video/list$", .latencyMs = 400, .times = 1});
    const size_t before = listQueries().size();
    view->reload();
    view->loadMore();
    scrollToEnd(view);
    ASSERT_TRUE(spinUntil([&] { return settled(view); }));
    ASSERT_GT(listQueries().size(), before);
    EXPECT_FALSE(listQueries()[before].hasQueryItem("cursor"));
    if (listQueries().size() > before + 1) {
        EXPECT_EQ(listQueries()[before + 1].queryItemValue("cursor").toInt(), VideoListView::kPageSize)
            << "a page asked after the full load continues the new list";
    }
}

// A first page that fails shows the error with a retry; a further page that fails leaves the posters shown and is
// asked again once the list is shown again.
TEST_F(VideoListViewTest, AFailedLoadShowsTheErrorWithARetryAndAFailedFurtherPageKeepsThePosters) {
    server.addKnob({.pathRegex = "^/api/v1/video/list$", .status = 500, .body = R"({"error":"database locked"})", .times = 1});
    VideoListView* view = openLibrary("lib-jp");
    ASSERT_TRUE(spinUntil([&] { return settled(view) && view->error().has_value(); }));
    auto* failed = window->findChild<ui::NasErrorState*>(QStringLiteral("videoListError"));
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->isVisible());
    failed->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return settled(view) && !view->items().empty(); }));
    EXPECT_FALSE(view->error());
    EXPECT_TRUE(view->grid()->isVisible());

    server.addKnob({.pathRegex = "^/api/v1/video/list$", .status = 500, .body = R"({"error":"database locked"})", .times = 1});
    const std::size_t requests = listQueries().size();
    scrollToEnd(view);
    ASSERT_TRUE(spinUntil([&] { return settled(view) && listQueries().size() == requests + 1; }));
    spinFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(view->error());
    EXPECT_TRUE(view->grid()->isVisible()) << "a failed next page hid the posters";
    EXPECT_EQ(view->items().size(), size_t(VideoListView::kPageSize));
    view->grid()->verticalScrollBar()->setValue(0);
    scrollToEnd(view);
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(listQueries().size(), requests + 1) << "asked again at every scroll while it fails";
    window->hide();
    spinFor(std::chrono::milliseconds(50));  // the list sees itself hidden on the turn after
    window->show();
    ASSERT_TRUE(spinUntil([&] { return settled(view) && view->items().size() > size_t(VideoListView::kPageSize); }));
    EXPECT_TRUE(listQueries().back().hasQueryItem("cursor"));
}

TEST_F(VideoListViewTest, TheSortSheetSortsAnewAndTheSearchWaitsForTheLastKeystroke) {
    VideoListView* view = openLibrary("lib-movie");
    ASSERT_TRUE(spinUntil([&] { return settled(view) && !view->items().empty(); }));
    view->openSortSheet();
    auto* sheet = window->findChild<ui::NasActionSheet*>(QStringLiteral("videoSortSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowCount(), 9u);
    sheet->choose(2);
    ASSERT_TRUE(spinUntil([&] { return listQueries().back().queryItemValue("sortBy") == "createTime"; }));
    EXPECT_EQ(listQueries().back().queryItemValue("sortOrder"), "desc");
    ASSERT_TRUE(spinUntil([&] { return settled(view); }));

    const size_t before = listQueries().size();
    auto* field = view->findChild<ui::NasSearchField*>(QStringLiteral("videoListSearch"));
    view->searchText()->setText(QStringLiteral("  Fi"));
    view->searchText()->setText(QStringLiteral("  Film 1 "));
    EXPECT_FALSE(field->clearButton()->isVisible()) << "the cross waits until the search is applied";
    ASSERT_TRUE(spinUntil([&] { return listQueries().size() > before && settled(view); }));
    spinFor(std::chrono::milliseconds(VideoListView::kSearchDelayMs + 100));
    ASSERT_EQ(listQueries().size(), before + 1) << "one request for the typed text";
    EXPECT_EQ(listQueries().back().queryItemValue("q").replace(u'+', u' '), "Film 1");
    EXPECT_EQ(listQueries().back().queryItemValue("sortBy"), "createTime") << "the sort stays";
    EXPECT_EQ(view->query().text, "Film 1");
    EXPECT_TRUE(field->clearButton()->isVisible());
    view->searchText()->setText(QString());
    EXPECT_TRUE(field->clearButton()->isVisible()) << "emptied but still applied";
    view->searchText()->setText(QStringLiteral("Film 1"));

    // The clear button searches at once, and only once.
    const size_t typed = listQueries().size();
    field->clearButton()->click();
    EXPECT_EQ(view->query().text, "");
    EXPECT_FALSE(field->clearButton()->isVisible());
    ASSERT_TRUE(spinUntil([&] { return listQueries().size() == typed + 1 && settled(view); }));
    EXPECT_FALSE(listQueries().back().hasQueryItem("q"));
    spinFor(std::chrono::milliseconds(VideoListView::kSearchDelayMs + 100));
    EXPECT_EQ(listQueries().size(), typed + 1);
}

TEST_F(VideoListViewTest, CountsAndProgressFollowAFullLoad) {
    VideoListView* view = open({.embedded = true});
    ASSERT_TRUE(spinUntil([&] { return settled(view) && view->total() > 0 && !view->progress().isEmpty(); }));
    const VideoListCountResponse counts = runTask(session->client().videoListCount());
    EXPECT_EQ(view->total(), counts.total);
    EXPECT_EQ(view->scrapedCount(), counts.scraped);
    EXPECT_DOUBLE_EQ(view->progress().value(QStringLiteral("m2")), 0.35);
    EXPECT_DOUBLE_EQ(view->progress().value(QStringLiteral("e1")), 1.0);
    EXPECT_EQ(view->scrapeOffer(), counts.total == counts.scraped ? counts.total : counts.total - counts.scraped);
}

TEST_F(VideoListViewTest, OneFacetRequestServesEveryCallerAndAFailureIsAskedAgain) {
    auto facetRequests = [&] {
        const auto requests = server.requests();
        return std::count_if(requests.begin(), requests.end(), [](const auto& r) {
            return QUrl(QString::fromStdString(r.target)).path() == QLatin1String("/api/v1/video/facets");
        });
    };
    server.addKnob({.pathRegex = "^/api/v1/video/facets$", .status = 500, .body = R"({"error":"busy"})", .times = 1});
    VideoListView* view = openLibrary("lib-jp");
    ASSERT_TRUE(spinUntil([&] { return settled(view) && facetRequests() == 1 && !view->facets(); }));
    spinFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(view->facets());

    server.addKnob({.pathRegex = "^/api/v1/video/facets$", .latencyMs = 300, .times = 1});
    int answered = 0;
    auto ask = [&]() -> QCoro::Task<void> {
        QCoro::Task<std::optional<VideoFacetsResponse>> asking = view->loadFacets();
        const auto facets = co_await std::move(asking);
        if (facets && !facets->tags.empty()) ++answered;
    };
    QCoro::Task<void> a = ask();
    QCoro::Task<void> b = ask();
    ASSERT_TRUE(spinUntil([&] { return answered == 2; }));
    EXPECT_EQ(facetRequests(), 2);
    runTask(ask());
    EXPECT_EQ(facetRequests(), 2) << "kept after the first success";
}

}  // namespace
}  // namespace nas::test
