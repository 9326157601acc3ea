// The track-list views: what the wide and phone headers offer (and the history leaves out), the play label with
// the server's total, the search field's width, the sort menu's groups, the table's rows, its further pages by
// scrolling and by the footer's button after a failure, the dock hidden by multi-select, and screenshots.
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/list/view/music_list_multi_select_bar.h"
#include "features/music/shell/music_main_controller.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_header.h"
#include "features/music/shell/sub_list/view/music_sub_list_scaffold.h"
#include "features/music/shell/sub_list/view/music_sub_list_table.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace nas::test {
namespace {

using music::MusicSubListController;
using music::MusicSubListOptions;
using music::MusicSubListScaffold;
using music::MusicSubListSortBy;
using music::MusicSubListSortOrder;

// A test calls show() to open one track list and then reads it through view, which points into the
// page that window holds. The pointer is good until window is reset or show() runs again, so
// nothing taken from the old page may be kept across either.
class MusicSubListViewsTest : public MusicServerTest {
protected:
    MusicSubListScaffold* view = nullptr;
    std::unique_ptr<QWidget> window;
    // Counts calls of the close callback that show() hands to the scaffold. Each test gets a fresh
    // fixture, so it starts at 0.
    int closed = 0;

    // Returns only once the controller has stopped loading, so a test can look at the rows right
    // after the call. It has to return void, because ASSERT_TRUE works only in void functions.
    void show(const QString& type, const QString& name, MusicSubListOptions options = {}, QSize size = {1100, 720},
              ui::NasBrightness brightness = ui::NasBrightness::light) {
        // The previous page goes before the next one is built, so a test that opens several lists
        // never has two of them up.
        window.reset();
        auto controller = std::make_unique<MusicSubListController>(MusicSubListSortBy::filename, type, name, options);
        view = new MusicSubListScaffold(std::move(controller), [this] { ++closed; });
        window = hostPage(view, brightness, size);
        ASSERT_TRUE(spinUntil([&] { return !view->controller().loading(); }));
    }
    void TearDown() override {
        // The page is dropped while the base fixture is still up; its own teardown comes after.
        window.reset();
        MusicServerTest::TearDown();
    }
    // Puts all the generated tracks into a single album, which the tests open as "Album 0". Call
    // it before show(), since the list is loaded there.
    void setBulk(std::int64_t count) {
        withLibrary([&](auto& lib) {
            lib.bulkTracks = count;
            lib.bulkAlbums = 1;
        });
    }
    // Goes through view on every call, so after another show() it gives the new page's controller.
    music::MusicSubListController& c() { return view->controller(); }
    music::MusicSubListTable* table() { return view->body()->table(); }
};

TEST_F(MusicSubListViewsTest, TheHeadersOfferWhatTheirListAllows) {
    struct Case {
        bool history;
        QSize size;
        // An expected result, not an input: the width alone decides it, with 1100 giving the wide
        // header and 480 the phone one.
        bool phone;
    } cases[] = {{false, {1100, 720}, false}, {true, {1100, 720}, false}, {false, {480, 720}, true}, {true, {480, 720}, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.history << " " << k.phone);
        show(QStringLiteral("album"), QStringLiteral("Night Drive"), {.isHistory = k.history}, k.size);
        auto* header = view->header();
        EXPECT_EQ(view->phoneHeader(), k.phone);
        // The back button and the sort menu depend on the history flag alone, multi-select and the
        // expanded search field on the width alone. A history at 1100 therefore has multi-select
        // but neither of the first two.
        EXPECT_EQ(header->backButton() != nullptr, !k.history);
        EXPECT_EQ(header->sortMenu() != nullptr, !k.history);
        EXPECT_EQ(header->multiSelectButton() != nullptr, !k.phone);
        EXPECT_EQ(header->searchField()->expanded(), k.phone);
        EXPECT_EQ(header->title()->text(), QStringLiteral("Night Drive"));
    }
    // The loop ended on a history, which has no back button, so an ordinary list is opened for the
    // click.
    show(QStringLiteral("album"), QStringLiteral("Night Drive"));
    QTest::mouseClick(view->header()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return closed == 1; }));
}

TEST_F(MusicSubListViewsTest, WithoutRowsOnlyTheWidePlayButtonStaysEnabledAndTheTableIsEmpty) {
    for (QSize size : {QSize(1100, 720), QSize(480, 720)}) {
        show(QStringLiteral("album"), QStringLiteral("No such album"), {}, size);
        ASSERT_TRUE(c().rows().empty());
        auto* header = view->header();
        // With nothing to play, the wide button still takes clicks while the phone one is
        // disabled.
        EXPECT_EQ(header->playButton()->isEnabled(), !view->phoneHeader());
        // The phone header has no such button, so there is nothing to check at 480.
        if (header->multiSelectButton()) {
            EXPECT_FALSE(header->multiSelectButton()->isEnabled());
        }
        EXPECT_EQ(view->body()->current()->objectName(), QStringLiteral("musicEmptyState"));
        // A play button of another class gives null here and skips the label and the click.
        if (auto* play = qobject_cast<ui::NasButton*>(header->playButton())) {
            EXPECT_EQ(play->text(), QStringLiteral("播放(0)"));
            QTest::mouseClick(play, Qt::LeftButton);  // does nothing
            // The registry still has no play service, which shows that the click on an empty list
            // did not set one up.
            EXPECT_FALSE(music::MusicRegistry::instance().isRegistered<music::MusicPlayServiceController>());
        }
    }
}

TEST_F(MusicSubListViewsTest, ThePlayLabelCountsTheServersTotalAndTheSearchFieldKeepsItsBounds) {
    setBulk(700);
    show(QStringLiteral("album"), QStringLiteral("Album 0"));
    // Only the first 300 of the 700 tracks have arrived, so a label made from the loaded rows
    // would read 300 and fail below.
    EXPECT_EQ(c().rows().size(), 300u);
    auto* play = qobject_cast<ui::NasButton*>(view->header()->playButton());
    ASSERT_TRUE(play);
    EXPECT_EQ(play->text(), QStringLiteral("播放(700)"));
    // From 640 to 700 the window gains 60 pixels and the field 20, so it takes a third of the
    // growth until it stops at 200. At 1400 and 2200 it has reached that limit.
    struct Case {
        int width;
        int field;
    } cases[] = {{640, 162}, {700, 182}, {1400, 200}, {2200, 200}};
    for (const Case& k : cases) {
        window->resize(k.width, 720);
        // The header is measured only after the new width has come through to the view.
        ASSERT_TRUE(spinUntil([&] { return view->width() == k.width; }));
        const int field = view->header()->searchField()->width();
        EXPECT_GE(field, 110) << k.width;
        EXPECT_LE(field, 200) << k.width;
        EXPECT_EQ(field, k.field) << k.width;
    }
}

TEST_F(MusicSubListViewsTest, TheSortMenuOpensWithADividerOffersNoFavouriteTimeAndSorts) {
    show(QStringLiteral("album"), QStringLiteral("Night Drive"));
    const auto entries = view->header()->sortMenu()->entries();
    QStringList labels;
    // Dividers become "-", so one string comparison covers the order, the grouping and the labels.
    for (const auto& entry : entries) labels << (entry.isDivider ? QStringLiteral("-") : entry.label);
    // Four groups, each behind a divider; the current choice carries the check mark.
    EXPECT_EQ(labels.join(u'|'), QStringLiteral("-|文件名 ↑|文件名 ↓|-|标题 ↑|标题 ↓|-|时长 ↓|时长 ↑|-|添加时间 ↓|添加时间 ↑"));
    // Entry 0 is the leading divider, so entry 1 is file name ascending, the sort the list was
    // opened with.
    EXPECT_EQ(entries[1].icon, ui::NasIcon::check);
    EXPECT_EQ(entries[2].icon, ui::NasIcon::none);
    ui::NasMenuPopup* menu = view->header()->sortMenu()->open();
    ASSERT_TRUE(menu);
    // The popup has a row for each divider too, so positions in the list above are valid for
    // activate(): 0, 3 and 6 are dividers, and 7 is the entry after the third one.
    ASSERT_EQ(menu->rows().size(), entries.size());
    menu->activate(7);  // the third group's first entry: duration, descending (the menu closes itself)
    ASSERT_TRUE(spinUntil([&] { return !c().loading(); }));
    EXPECT_EQ(c().sortBy(), MusicSubListSortBy::duration);
    EXPECT_EQ(c().sortOrder(), MusicSubListSortOrder::desc);
}

TEST_F(MusicSubListViewsTest, TheSortMenuOpensUnderThePointerAndClosesOnceItLeftButtonAndMenu) {
    show(QStringLiteral("album"), QStringLiteral("Night Drive"));
    music::MusicSubListSortMenu* sort = view->header()->sortMenu();
    // The hover events are built by hand and sent straight to the widgets, so the result does not
    // depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), sort->mapToGlobal(QPointF(5, 5)), sort->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(sort, &enter);
    ASSERT_TRUE(sort->menu());
    // Both sides are in screen coordinates; the popup starts at least 6 pixels below the button's
    // lower edge.
    EXPECT_GE(sort->menu()->geometry().top(), sort->mapToGlobal(QPoint(0, sort->height())).y() + 6);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(sort, &leave);
    // Leaving the button only starts the closing, which gives the pointer time to cross that gap.
    EXPECT_TRUE(sort->gate().closing());
    QEvent intoMenu(QEvent::Enter);
    QApplication::sendEvent(sort->menu(), &intoMenu);  // reached the menu in time: it stays
    EXPECT_FALSE(sort->gate().closing());
    QEvent outOfMenu(QEvent::Leave);
    QApplication::sendEvent(sort->menu(), &outOfMenu);
    // The close is delayed, so the test waits until the sort button no longer reports a menu.
    ASSERT_TRUE(spinUntil([&] { return !sort->menu(); }));
    QTest::mouseClick(sort, Qt::LeftButton);  // a press opens it as well
    EXPECT_TRUE(sort->menu());
}

TEST_F(MusicSubListViewsTest, ScrollingLoadsOnAndAfterAFailureOnlyTheFootersButtonRetries) {
    // 700 tracks arrive as 300, 300 and 100, which leaves two further pages: one to fail and be
    // retried, one to finish the list.
    setBulk(700);
    show(QStringLiteral("album"), QStringLiteral("Album 0"), {}, {900, 600});
    auto* footer = table()->footer();
    EXPECT_EQ(table()->model()->rowCount(), 300);
    EXPECT_EQ(footer->paged()->shown(), music::MusicPagedListFooter::Shown::nothing);  // further pages come by scrolling

    // Added after show(), or the first page would use it up. It answers a single request, so the
    // retry gets real rows.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 500, .body = "{}", .times = 1});
    table()->verticalScrollBar()->setValue(table()->verticalScrollBar()->maximum());
    ASSERT_TRUE(spinUntil([&] { return c().loadMoreFailed(); }));
    EXPECT_EQ(footer->paged()->shown(), music::MusicPagedListFooter::Shown::loadMore);
    // Forgets the failed request, so that any request found below must come from the scrolling.
    server.clearRequests();
    // A scroll bar reports only a changed value, so it moves to one short of the maximum instead
    // of being set to the same place again.
    table()->verticalScrollBar()->setValue(table()->verticalScrollBar()->maximum() - 1);
    // That no request is sent cannot be waited for as a condition, so the test lets a fixed time
    // pass.
    spinFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(requestsTo("/compat/list").empty());  // scrolling does not retry
    auto* button = footer->findChild<ui::NasButton*>(QStringLiteral("musicFooterLoadMore"));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // Waiting for loadingMore() to clear as well keeps the next scroll from falling into a load
    // still under way.
    ASSERT_TRUE(spinUntil([&] { return c().rows().size() == 600u && !c().loadingMore(); }));
    EXPECT_EQ(table()->model()->rowCount(), 600);
    // The maximum is read again because 300 more rows have moved it. After the successful retry,
    // scrolling loads pages once more.
    table()->verticalScrollBar()->setValue(table()->verticalScrollBar()->maximum());
    ASSERT_TRUE(spinUntil([&] { return c().rows().size() == 700u && !c().loadingMore(); }));
    // 600 and the last 100 rows make the server's total of 700, so the footer reports the end.
    EXPECT_EQ(footer->paged()->shown(), music::MusicPagedListFooter::Shown::noMore);
}

TEST_F(MusicSubListViewsTest, MultiSelectShowsTheBarHidesTheDockAndTapsToggleRows) {
    auto main = std::make_shared<music::MusicMainController>(music::MusicMainController::Hooks{});
    auto& registry = music::MusicRegistry::instance();
    // Registered before the page is built, so the list can find it when multi-select starts. The
    // test keeps its own pointer to ask it again after the page is gone.
    registry.put(main);
    show(QStringLiteral("series"), QStringLiteral("Everything"));
    QTest::mouseClick(view->header()->multiSelectButton(), Qt::LeftButton);
    EXPECT_TRUE(c().multiSelect());
    EXPECT_TRUE(view->body()->bar()->isVisible());
    EXPECT_TRUE(main->hidePlayerBar());
    const QRectF first = table()->cellRect(0);
    // Mouse events of a scroll area go to its viewport, so the click is sent there, at the middle
    // of the first cell.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, first.center().toPoint());
    EXPECT_TRUE(c().selection().isSelected(c().rows().front().id));
    saveScreenshot(*window, QStringLiteral("music_sub_list_light_wide_multi"));
    window.reset();  // the overlay goes: the dock comes back
    EXPECT_FALSE(main->hidePlayerBar());
    // The registry is shared by the whole process, so the controller must come out again or later
    // tests would find it.
    registry.remove<music::MusicMainController>();
}

TEST_F(MusicSubListViewsTest, Screenshots) {
    setBulk(700);
    struct Case {
        ui::NasBrightness brightness;
        QSize size;
        const char* name;
    } cases[] = {{ui::NasBrightness::light, {1100, 720}, "music_sub_list_light_wide"},
                 {ui::NasBrightness::dark, {1100, 720}, "music_sub_list_dark_wide"},
                 {ui::NasBrightness::light, {460, 720}, "music_sub_list_light_compact"},
                 {ui::NasBrightness::dark, {460, 720}, "music_sub_list_dark_compact"}};
    // Each case saves under its own name, so no picture overwrites another.
    for (const auto& k : cases) {
        show(QStringLiteral("album"), QStringLiteral("Album 0"), {}, k.size, k.brightness);
        saveScreenshot(*window, QString::fromUtf8(k.name));
    }
}

}  // namespace
}  // namespace nas::test
