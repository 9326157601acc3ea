// The library grid's toolbar and cards: the column rule, the poster scale and fan art kept per library (corrupt
// values read as defaults), the card menu and sheet, selection mode with its bar, and the batch scrape.
#include "features/video/cards/video_poster_card.h"
#include "features/video/list/video_list_card_actions.h"
#include "features/video/list/video_list_look.h"
#include "features/video/list/video_list_selection.h"
#include "features/video/list/video_grid_rows.h"
#include "features/video/list/video_list_view.h"
#include "features/video/list/video_scale_dialog.h"
#include "features/video/list/video_selection_bar.h"
#include "features/video/list/video_tool_button.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/detached_task.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"
#include "support/page_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QUrlQuery>
#include <QWheelEvent>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Covers the library grid from its plain rules up to the whole view. The first tests check the
// column rule and the stored settings as functions; the fixture tests open a VideoListView against
// the test server, click its real widgets and then look at the view, the settings store and the
// requests the server recorded; the last ones exercise VideoListSelection on its own. Many checks
// take a count of requests first and compare it later, so the order of those steps matters. The
// rows below pair widths and scales with the layout they must give.
TEST(VideoListLook, TheColumnRuleFollowsWidthScaleAndArtKind) {
    struct Case {
        double width;
        double scale;
        bool fanart;
        int columns;
        double gap;
        int ruleWidth;
        double ruleHeight;
    };
    // The expected widths agree with (width − columns × gap) / columns, rounded down: (1000 − 7 ×
    // 12) / 7 = 130.9 gives 130, and (480 − 3 × 12) / 3 gives 148. Poster heights are 1.5 times
    // the width plus 42, so 130 gives 195 + 42 = 237; fan art divides instead, 321 / 1.5 + 42 =
    // 256.
    const Case cases[] = {
        {1000, 1.0, false, 7, 12, 130, 237},     // 132 px posters
        {1000, 1.0, true, 3, 12, 321, 256},      // fan art is 2.25 times as wide
        {479, 1.0, false, 4, 8, 111, 208.5},       // below 480: gap 8, base 108
        {480, 1.0, false, 3, 12, 148, 264},      // from 480: gap 12, base 132
        {100, 1.0, false, 2, 8, 42, 105},        // never fewer than two columns
        {5000, 0.7, false, 9, 12, 543, 856.5},     // never more than nine
        {1000, 1.15, false, 6, 12, 154, 273},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.scale << " " << c.fanart);
        const VideoListGridRule rule = videoListGridRule(c.width, c.scale, c.fanart);
        EXPECT_EQ(rule.columns, c.columns);
        EXPECT_EQ(rule.gap, c.gap);
        EXPECT_EQ(rule.ruleWidth, c.ruleWidth);
        EXPECT_NEAR(rule.ruleHeight, c.ruleHeight, 0.5);
    }
    // Comparisons with a NaN are false, so a test for "below 480" does not catch it; the wide gap
    // has to come out.
    EXPECT_EQ(videoListGridRule(std::numeric_limits<double>::quiet_NaN(), 1.0, false).gap, 12) << "not a number counts as wide";

    // The cells fill the width between the gaps with the rule's shape.
    const ui::NasTileMetrics m = videoListGridMetrics(1000, 1.0, false);
    EXPECT_EQ(m.columns, 7);
    // Seven cells have six gaps between them; together with the outer padding they must add up to
    // the full width.
    EXPECT_NEAR(m.padding.left() + m.padding.right() + 7 * m.cellWidth + 6 * m.spacing, 1000, 0.01);
    // The rule's rounded size gives only the shape; the cells themselves may be a fraction wider.
    EXPECT_NEAR(m.cellWidth / m.cellHeight, 130.0 / 237.0, 1e-9);
}

TEST(VideoListLook, StoredValuesReadWithinBoundsAndCorruptOnesAsDefaults) {
    TempSettings settings;
    // Mixes values out of bounds (50 and 200), of the wrong type (the text "85", the text "true")
    // and not whole (85.5) with one good library, "d".
    settings.loadFrom(R"({"video.lib.a.posterScale":50,"video.lib.b.posterScale":200,"video.lib.c.posterScale":"85",
                          "video.lib.d.posterScale":85,"video.lib.e.posterScale":85.5,"video.lib.a.fanart":"true",
                          "video.lib.d.fanart":true})");
    struct Case {
        const char* scope;
        double scale;
        bool fanart;
    };
    // Out of bounds moves to the nearest limit, so 50 reads as 0.7 and 200 as 1.15. A text, a
    // fraction or a missing value gives 1.0 instead, and the text "true" does not count as fan art
    // being on.
    const Case cases[] = {{"a", 0.7, false}, {"b", 1.15, false}, {"c", 1.0, false}, {"d", 0.85, true}, {"e", 1.0, false}, {"none", 1.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        EXPECT_DOUBLE_EQ(readVideoPosterScale(settings.store, QString::fromUtf8(c.scope)), c.scale);
        EXPECT_EQ(readVideoListFanart(settings.store, QString::fromUtf8(c.scope)), c.fanart);
    }
    EXPECT_EQ(videoListSettingScope(std::nullopt), "all");
    EXPECT_EQ(videoListSettingScope(QStringLiteral("lib-tv")), "lib-tv");
    EXPECT_EQ(videoListScaleKey(QStringLiteral("all")), "video.lib.all.posterScale");
    EXPECT_EQ(videoListFanartKey(QStringLiteral("lib-tv")), "video.lib.lib-tv.fanart");
}

// Opens list views in a window and reads back what the server was asked. Each open() replaces the
// window, so a view from an earlier call must not be used afterwards.
class VideoListToolbarTest : public SignedInPageTest {
protected:
    // The session is read when the loader asks for it, not copied here. Being declared before the
    // window, the loader is also destroyed after it, so a view never outlives the loader it points
    // to.
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
    std::unique_ptr<QWidget> window;

    // Returns without waiting for the list, for tests that wait for something else; openLoaded()
    // is the variant that waits for items.
    VideoListView* open(VideoListViewConfig config, QSize size = QSize(1000, 800)) {
        config.settings = &settings.store;
        auto* view = new VideoListView(*session, std::move(config), nullptr, &images);
        window = hostPage(view, ui::NasBrightness::light, size);
        return view;
    }
    VideoListView* openLoaded(VideoListViewConfig config, QSize size = QSize(1000, 800)) {
        VideoListView* view = open(std::move(config), size);
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a timeout the test goes on with a view that may be empty.
        EXPECT_TRUE(spinUntil([&] { return !view->loading() && !view->loadingMore() && !view->items().empty(); }));
        return view;
    }
    // Waits until a named widget exists and is visible. If it never appears the result is null, so
    // callers check it before use; one that exists but stays hidden is returned along with a
    // recorded failure.
    template <class T>
    T* waitFor(const char* name) {
        T* found = nullptr;
        EXPECT_TRUE(spinUntil([&] { return (found = window->findChild<T*>(QString::fromUtf8(name))) != nullptr && found->isVisible(); }));
        return found;
    }
    // Compares the whole target, query included, so it suits requests that carry everything in a
    // JSON body.
    std::vector<Json> bodiesOf(const char* target) const {
        std::vector<Json> out;
        for (const auto& request : server.requests())
            if (request.target == target) out.push_back(Json::parse(request.body));
        return out;
    }
    // Compares the path alone, because list requests differ in their query, such as the cursor or
    // the sort.
    size_t listRequests() const {
        size_t count = 0;
        for (const auto& request : server.requests())
            if (QUrl(QString::fromStdString(request.target)).path() == QLatin1String("/api/v1/video/list")) ++count;
        return count;
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
};

TEST_F(VideoListToolbarTest, TheToolbarRereadsItsTextsWhenTheLanguageChanges) {
    // Starts from Chinese so that the later switch to English has texts to change.
    runTask(I18n::instance().load(QStringLiteral("zh-CN")));
    VideoListView* view = openLoaded({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
    auto* search = view->findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    const QString chineseHint = search->placeholderText();
    runTask(setLocale(QStringLiteral("en-US"), settings.store));
    EXPECT_EQ(search->placeholderText(), tr(QStringLiteral("video.list.searchHint")));
    // Were the hint the same in both languages, the check above would pass without any rereading;
    // this one rules that out.
    EXPECT_NE(search->placeholderText(), chineseHint);
    struct Case {
        const char* button;
        const char* key;
    };
    // The fan-art button's tip names what is shown now, and a view without a stored choice shows
    // posters.
    for (const Case& c : {Case{"videoListFilter", "video.list.filter"}, Case{"videoListSort", "video.list.sort"},
                          Case{"videoListFanart", "video.list.showPoster"}, Case{"videoListScrapeAll", "video.home.scrapeAll"},
                          Case{"videoListMore", "video.card.more"}}) {
        auto* button = view->findChild<QWidget*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_EQ(button->toolTip(), tr(QString::fromLatin1(c.key))) << c.button;
    }
}

TEST_F(VideoListToolbarTest, CardsHaveTenEntriesInOrderWithTheSelectEntrySayingNone) {
    VideoItem item;
    item.id = QStringLiteral("m1");
    item.series = QStringLiteral("Harbor Lights");
    const auto specs = videoListCardActions(item);
    QStringList ids;
    // Dividers are written as a bar, so one comparison covers the entries, their order and the
    // grouping.
    for (const auto& spec : specs) ids << (spec.divider ? QStringLiteral("|") : spec.id);
    EXPECT_EQ(ids, (QStringList{"watched", "select", "detail", "|", "scrape", "match", "cleanup", "exclude", "|", "delete"}));
    // No selection was passed in, hence the count of 0 in the label.
    EXPECT_EQ(specs[1].label, QStringLiteral("0 selected"));
    EXPECT_EQ(specs[0].label, QStringLiteral("Mark episode as watched"));
    EXPECT_TRUE(specs.back().destructive);
}

TEST_F(VideoListToolbarTest, TheScaleDialogAppliesAndKeepsOnlyWhatIsConfirmed) {
    // Stored as an out-of-range 200, which lets the test tell the value in the store from the
    // scale in use.
    settings.loadFrom(R"({"video.lib.lib-movie.posterScale":200})");
    VideoListView* view = openLoaded({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
    EXPECT_DOUBLE_EQ(view->scale(), 1.15) << "a stored 200 % reads as the largest scale";
    const int columnsBefore = view->grid()->metrics().columns;
    // Cancels first and confirms second. The cancelled round must leave no trace, which is why the
    // dialog has to open at 115% both times.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        runDetached(view->openScaleDialog());
        auto* dialog = waitFor<VideoScaleDialog>("videoScaleDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->percentLabel()->text(), "115%");
        click(dialog->findChild<ui::NasButton*>(QStringLiteral("videoScaleReset")));
        EXPECT_EQ(dialog->percentLabel()->text(), "100%");
        // The slider starts at 70 percent and moves in steps of five, so three steps up give 85.
        dialog->slider()->setValue(dialog->slider()->minimum() + 3);  // 70 + 3 × 5
        EXPECT_EQ(dialog->percentLabel()->text(), "85%");
        click(dialog->findChild<ui::NasButton*>(QLatin1String(confirm ? "videoScaleOk" : "videoScaleCancel")));
        // Waits until the dialog is gone; the next round searches by the same name and could
        // otherwise pick up the old one.
        ASSERT_TRUE(spinUntil([&] { return window->findChild<VideoScaleDialog*>() == nullptr; }));
        // Lets the detached task finish after the dialog closes, so a wrongly applied value would
        // show up below.
        spinFor(std::chrono::milliseconds(20));
        if (!confirm) {
            EXPECT_DOUBLE_EQ(view->scale(), 1.15);
            // The raw 200 must still be there: neither reading it nor cancelling may write back
            // the limited 115.
            EXPECT_EQ(settings.store.getInt(QStringLiteral("video.lib.lib-movie.posterScale")), 200);
        }
    }
    EXPECT_DOUBLE_EQ(view->scale(), 0.85);
    EXPECT_EQ(settings.store.getInt(QStringLiteral("video.lib.lib-movie.posterScale")), 85);
    EXPECT_GT(view->grid()->metrics().columns, columnsBefore) << "smaller posters, more columns";
}

TEST_F(VideoListToolbarTest, TheFanartSwitchRedrawsTheGridAndKeepsTheChoicePerLibrary) {
    VideoListView* view = openLoaded({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
    auto* button = view->findChild<VideoToolButton*>(QStringLiteral("videoListFanart"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->lit());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Showing posters"));
    const int posterColumns = view->grid()->metrics().columns;
    click(button);
    EXPECT_TRUE(view->fanart());
    EXPECT_TRUE(button->lit());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Showing fan art"));
    // Fan-art cells are wider, so fewer of them fit in a row.
    EXPECT_LT(view->grid()->metrics().columns, posterColumns);
    // The tile's own image address has to change as well, or the wide cells would go on showing
    // posters.
    EXPECT_TRUE(view->grid()->model()->index(0, 0).data(ui::kNasTileThumbRole).toString().contains(QStringLiteral("kind=fanart")));
    ASSERT_TRUE(spinUntil([&] { return settings.store.getBool(QStringLiteral("video.lib.lib-movie.fanart")) == true; }));
    // The choice belongs to this library and must not spill over into the scope shared by lists
    // without one.
    EXPECT_FALSE(settings.store.contains(QStringLiteral("video.lib.all.fanart")));

    // A person list keeps its choice under "all".
    VideoListView* person = openLoaded({.scope = {.actor = QStringLiteral("Quill Ambersmith")}, .embedded = true, .headerTitle = QStringLiteral("Quill Ambersmith")});
    EXPECT_FALSE(person->fanart()) << "another scope";
    person->toggleFanart();
    ASSERT_TRUE(spinUntil([&] { return settings.store.getBool(QStringLiteral("video.lib.all.fanart")) == true; }));
}

TEST_F(VideoListToolbarTest, SelectionModeTogglesCardsMarksThemAndSurvivesUntilClosed) {
    VideoListView* view = openLoaded({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
    // Copies, because marking changes the view's items in place and the ids are needed for
    // comparison until the end.
    const VideoItem first = view->items().at(0);
    const VideoItem second = view->items().at(1);
    auto entries = view->cardMenuEntries(first);
    ASSERT_EQ(entries.size(), 10u);
    // The menu keeps the order of the card actions, dividers counted: 0 is "watched", 1 is
    // "select".
    entries[1].onSelected();  // "select"
    ASSERT_TRUE(spinUntil([&] { return view->selection().active(); }));
    EXPECT_EQ(view->selection().ids(), QStringList{first.id});
    VideoSelectionBar* bar = view->selectionBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("videoSelectionCount"))->text(), QStringLiteral("1 selected"));
    EXPECT_TRUE(view->findChild<VideoToolButton*>(QStringLiteral("videoListSelectClose"))->isVisible());

    // Taps toggle cards instead of opening them.
    const QPoint secondCell = view->grid()->cellRect(1).center().toPoint() - QPoint(0, view->grid()->verticalScrollBar()->value());
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, secondCell);
    EXPECT_EQ(view->selection().ids(), (QStringList{first.id, second.id}));
    // No scroll offset is taken off here, so this point is right only while the grid stands at its
    // top.
    const QPoint firstCell = view->grid()->cellRect(0).center().toPoint();
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, firstCell);
    EXPECT_EQ(view->selection().ids(), QStringList{second.id});
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, firstCell);
    EXPECT_EQ(view->selection().ids(), (QStringList{second.id, first.id})) << "kept in the order picked";

    // Marking sends the picked ids in that order, changes the items in place and keeps the selection.
    const size_t lists = listRequests();
    click(bar->findChild<ui::NasButton*>(QStringLiteral("videoSelectionWatched")));
    ASSERT_TRUE(spinUntil([&] { return view->items().at(0).watched && view->items().at(1).watched; }));
    const auto marks = bodiesOf("/api/v1/video/watch");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]["ids"], Json::array({second.id.toStdString(), first.id.toStdString()}));
    EXPECT_EQ(marks[0]["watched"], true);
    // Marking from the selection bar covers just the picked ids and must not ask to widen them to
    // their series.
    EXPECT_FALSE(marks[0].contains("expandSeries"));
    EXPECT_EQ(listRequests(), lists) << "marking does not reload";
    EXPECT_EQ(view->selection().count(), 2);

    // Pick all, reload: the ids stay; closing ends the mode and empties it.
    click(bar->findChild<ui::NasButton*>(QStringLiteral("videoSelectAll")));
    const int loaded = int(view->items().size());
    EXPECT_EQ(view->selection().count(), loaded);
    QStringList listed;
    // The items as loaded are the yardstick for picking all: the earlier order, second before
    // first, must give way to the list's own.
    for (const VideoItem& item : view->items()) listed << item.id;
    EXPECT_EQ(view->selection().ids(), listed) << "all of the list, in its order";
    // A tap after picking all lets that one go; marking then sends the rest in the list's order.
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, firstCell);
    listed.removeOne(first.id);
    EXPECT_EQ(view->selection().ids(), listed);
    click(bar->findChild<ui::NasButton*>(QStringLiteral("videoSelectionUnwatched")));
    // The first mark is still on record, so this one is the second body, at index 1.
    ASSERT_TRUE(spinUntil([&] { return bodiesOf("/api/v1/video/watch").size() == 2; }));
    Json sent = Json::array();
    for (const QString& id : listed) sent.push_back(id.toStdString());
    EXPECT_EQ(bodiesOf("/api/v1/video/watch").at(1)["ids"], sent);
    // Picks the removed card again, so the reload below starts with everything picked.
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, firstCell);
    EXPECT_EQ(view->selection().count(), loaded);
    view->reload();
    ASSERT_TRUE(spinUntil([&] { return !view->loading(); }));
    EXPECT_EQ(view->selection().count(), loaded) << "ids stay picked when their items are no longer loaded";
    click(bar->findChild<ui::NasIconButton*>(QStringLiteral("videoSelectionClose")));
    EXPECT_FALSE(view->selection().active());
    EXPECT_EQ(view->selection().count(), 0);
    EXPECT_FALSE(bar->isVisible());

    // With nothing picked the mark buttons are off.
    runDetached(view->runCardAction(QStringLiteral("select"), first));
    ASSERT_TRUE(spinUntil([&] { return view->selection().active(); }));
    // "Select" began the mode with this card picked, so the tap takes out the only one and leaves
    // the mode on with nothing in it.
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, firstCell);
    EXPECT_EQ(view->selection().count(), 0);
    EXPECT_FALSE(bar->findChild<ui::NasButton*>(QStringLiteral("videoSelectionWatched"))->isEnabled());
    EXPECT_FALSE(bar->findChild<ui::NasButton*>(QStringLiteral("videoSelectionUnwatched"))->isEnabled());
}

TEST_F(VideoListToolbarTest, ACardsMenuOpensOnRightClickAndItsSheetFromTheMoreButton) {
    VideoListView* view = openLoaded({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
    const VideoItem first = view->items().at(0);
    const QPoint cell = view->grid()->cellRect(0).center().toPoint();
    // The event carries the point twice, within the viewport and on the screen.
    QContextMenuEvent context(QContextMenuEvent::Mouse, cell, view->grid()->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(view->grid()->viewport(), &context);
    auto* menu = waitFor<ui::NasMenuPopup>("videoListCardMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->rows().size(), 10u);
    menu->close();

    // The "more" button sits in the art's corner.
    VideoPosterCardInputs inputs;
    inputs.hasMore = true;
    // Runs the card's own layout function to find the button, so the click follows the design if
    // it moves. Without hasMore in the inputs no place for the button can be expected.
    const auto more = layoutVideoPosterCard(view->grid()->cellRect(0), first, inputs, view->grid()->font()).more;
    ASSERT_TRUE(more);
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, more->center().toPoint());
    auto* sheet = waitFor<ui::NasActionSheet>("videoItemActionSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowCount(), 8u) << "ten entries without their two dividers";
    // Only the delete icon takes the error colour; its label stays in the text colour.
    const ui::NasColorScheme& colors = ui::nasTheme(sheet).colors;
    // The sheet numbers its rows without dividers: 7 is "delete", the last of eight, and 6 is
    // "exclude" just before it.
    EXPECT_EQ(sheet->findChild<ui::NasIconView*>(QStringLiteral("sheetIcon:7"))->effectiveColor(), colors.error);
    EXPECT_EQ(sheet->findChild<ui::NasIconView*>(QStringLiteral("sheetIcon:6"))->effectiveColor(), colors.onSurface);
    for (ui::NasElidedLabel* label : sheet->findChildren<ui::NasElidedLabel*>()) EXPECT_EQ(label->textColor(), colors.onSurface);
    sheet->choose(0);  // "watched"
    // The copy taken at the start still holds the old flag, so a difference means the item in the
    // view has changed.
    ASSERT_TRUE(spinUntil([&] { return view->items().at(0).watched != first.watched; }));
    const auto marks = bodiesOf("/api/v1/video/watch");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]["ids"], Json::array({first.id.toStdString()}));
    EXPECT_EQ(marks[0]["watched"], !first.watched);
}

TEST_F(VideoListToolbarTest, AFailedMarkChangesNothingAndExcludingDoesNotReload) {
    VideoListView* view = openLoaded({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
    const VideoItem first = view->items().at(0);
    // Fails one request only, so the rest of the test talks to a server that answers normally.
    server.addKnob({.pathRegex = "^/api/v1/video/watch$", .status = 500, .body = R"({"error":"disk busy"})", .times = 1});
    // runTask() returns when the marking has ended, failure included, so the flag can be checked
    // at once.
    runTask(view->markWatched({first.id}, !first.watched));
    EXPECT_EQ(view->items().at(0).watched, first.watched);
    const size_t lists = listRequests();
    runTask(view->runCardAction(QStringLiteral("exclude"), first));
    // Excluding goes through the match request; it has no address of its own.
    EXPECT_EQ(bodiesOf("/api/v1/video/scrape/match").size(), 1u);
    // A reload that should not happen cannot be waited for, so this leaves it some time to show
    // itself.
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(listRequests(), lists);
    runTask(view->runCardAction(QStringLiteral("cleanup"), first));
    ASSERT_TRUE(spinUntil([&] { return listRequests() > lists; })) << "a cleanup reloads";
}

TEST_F(VideoListToolbarTest, TheBatchScrapeOffersTheRightCountAndScopesItsRequest) {
    struct Case {
        VideoListViewConfig config;
        bool sendsLibrary;
    };
    // A person's list has no library, so its batch request must leave libraryId out rather than
    // send an empty one.
    Case cases[] = {{{.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true}, true},
                    {{.scope = {.actor = QStringLiteral("Quill Ambersmith")}, .embedded = true, .headerTitle = QStringLiteral("Quill Ambersmith")}, false}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.sendsLibrary);
        VideoListView* view = open(c.config);
        // Waits for the total as well as the list, since the offer is worked out from the counts.
        ASSERT_TRUE(spinUntil([&] { return !view->loading() && view->total() > 0; }));
        const qint64 offer = view->scrapeOffer();
        // The offer is what is still missing: of 10 items with 4 scraped, 6. When nothing is
        // missing it is the whole list, so 10 of 10 offers 10 and not 0.
        EXPECT_EQ(offer, view->total() == view->scrapedCount() ? view->total() : view->total() - view->scrapedCount());
        // The server keeps its record through both cases, so each is measured against the count
        // before its own click.
        const size_t before = bodiesOf("/api/v1/video/scrape/batch").size();
        const size_t lists = listRequests();
        click(view->findChild<VideoToolButton*>(QStringLiteral("videoListScrapeAll")));
        auto* dialog = waitFor<ui::NasTitledDialog>("videoBatchScrapeDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("videoBatchScrapeText"))->text().contains(QString::number(offer)));
        click(dialog->findChild<ui::NasButton*>(QStringLiteral("videoBatchScrapeOk")));
        // Waits for the batch request and for the reload that follows it.
        ASSERT_TRUE(spinUntil([&] { return bodiesOf("/api/v1/video/scrape/batch").size() == before + 1 && listRequests() > lists; }));
        const Json body = bodiesOf("/api/v1/video/scrape/batch").back();
        EXPECT_EQ(body.contains("libraryId"), c.sendsLibrary);
        EXPECT_EQ(body["scope"], "missing");
        EXPECT_EQ(body["limit"], 300);
    }
}

TEST_F(VideoListToolbarTest, PullingPastTheTopLoadsTheFirstPageAgain) {
    VideoListView* view = openLoaded({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
    const size_t lists = listRequests();
    QWidget* viewport = view->grid()->viewport();
    // An angle of 120 is one notch of an ordinary mouse wheel. The grid already stands at its top,
    // so both notches pull past it.
    for (int notch = 0; notch < 2; ++notch) {
        QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    ASSERT_TRUE(spinUntil([&] { return listRequests() > lists && !view->loading(); }));
    std::vector<QUrl> asked;
    for (const auto& request : server.requests())
        if (QUrl url(QString::fromStdString(request.target)); url.path() == QLatin1String("/api/v1/video/list")) asked.push_back(url);
    // With as many list requests as counted before the pull, that number is also the index of the
    // first new one.
    EXPECT_FALSE(QUrlQuery(asked.at(lists)).hasQueryItem(QStringLiteral("cursor"))) << "the first page again";
}

TEST_F(VideoListToolbarTest, ACancelledBatchScrapeSendsNothing) {
    VideoListView* view = openLoaded({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
    runDetached(view->scrapeAll());
    auto* dialog = waitFor<ui::NasTitledDialog>("videoBatchScrapeDialog");
    ASSERT_NE(dialog, nullptr);
    click(dialog->findChild<ui::NasButton*>(QStringLiteral("videoBatchScrapeCancel")));
    // Gives a request sent by mistake the time to reach the server before the record is checked.
    spinFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(bodiesOf("/api/v1/video/scrape/batch").empty());
}

TEST(VideoListSelection, PickingAllKeepsTheListsOrderOnceEach) {
    const struct {
        QStringList ids;
        QStringList picked;
    } cases[] = {
        {{}, {}},
        {{"a", "b", "c"}, {"a", "b", "c"}},
        {{"b", "a", "b", "c", "a"}, {"b", "a", "c"}},
    };
    // Runs each list with and without the promise that its ids are distinct; the picked result
    // must be the same.
    for (const auto& c : cases) {
        // A list known to hold each id once is taken as it is; any other is checked for repeats first.
        for (const bool distinct : {false, true}) {
            // Lists of different lengths contain repeats, so promising distinct ids would break
            // the rule for calling pickAll() this way.
            if (distinct && c.ids.size() != c.picked.size()) continue;
            VideoListSelection selection;
            // Starts with an id found in none of the lists, to show that picking all replaces the
            // selection instead of adding to it.
            selection.startWith(QStringLiteral("z"));
            selection.pickAll(c.ids, distinct);
            EXPECT_EQ(selection.ids(), c.picked) << c.ids.join(u',').toStdString();
            EXPECT_EQ(selection.count(), c.picked.size());
            EXPECT_FALSE(selection.contains(QStringLiteral("z")));
            for (qsizetype at = 0; at < c.picked.size(); ++at) {
                EXPECT_TRUE(selection.contains(c.picked.at(at)));
                // The position is the id's place in the picked list; the answer must match the
                // lookup without one.
                EXPECT_TRUE(selection.contains(c.picked.at(at), at));
            }
        }
    }
}

TEST(VideoListSelection, PickingAllOfAGridSharesItsIdListAndLooksIdsUpByTheirRows) {
    VideoGridRows rows;
    for (const char* id : {"a", "b", "c", "d"}) {
        VideoItem item;
        item.id = QString::fromLatin1(id);
        rows.append(item);
    }
    VideoListSelection selection;
    selection.startWith(QStringLiteral("c"));
    // The grid's repeat flag, turned round, is the promise of distinct ids, which allows the list
    // to be taken as it is.
    selection.pickAll(rows.ids(), !rows.idsMayRepeat());
    // Equal data pointers mean both lists share one buffer; a copy with equal contents would have
    // another address.
    EXPECT_EQ(selection.ids().constData(), rows.ids().constData()) << "the grid's own list, not a copy";
    const struct {
        QString id;
        qsizetype at;  // the position given with it; a wrong or missing one is looked up
        bool picked;
    } lookups[] = {
        {"b", 1, true}, {"b", 0, true}, {"b", -1, true}, {"b", 9, true}, {"z", 1, false}, {"z", -1, false},
    };
    // The position is only a hint. "b" is found with the wrong 0, with −1 and with 9 past the end,
    // and "z" is not found even where the position is valid.
    for (const auto& l : lookups) EXPECT_EQ(selection.contains(l.id, l.at), l.picked) << l.id.toStdString() << " at " << l.at;
    // Lets one id go with its row given and another without, since both ways have to work on a
    // selection that still stems from the shared list.
    selection.toggle(QStringLiteral("b"), 1);
    selection.toggle(QStringLiteral("d"));
    EXPECT_FALSE(selection.contains(QStringLiteral("b"), 1));
    EXPECT_FALSE(selection.contains(QStringLiteral("d")));
    EXPECT_EQ(selection.ids(), (QStringList{"a", "c"}));
    // The position remains the row in the grid: "b" is now last among the picked ids, yet it is
    // still looked up with 1.
    selection.toggle(QStringLiteral("b"), 1);
    EXPECT_TRUE(selection.contains(QStringLiteral("b"), 1));
    EXPECT_EQ(selection.ids(), (QStringList{"a", "c", "b"})) << "picked again: last";
    EXPECT_EQ(selection.count(), 3);
}

TEST(VideoListSelection, TogglesAfterPickingAll) {
    VideoListSelection selection;
    selection.startWith(QStringLiteral("a"));
    // Leaves out the promise of distinct ids, unlike the grid test above.
    selection.pickAll({"a", "b", "c"});
    selection.toggle(QStringLiteral("b"));
    EXPECT_EQ(selection.ids(), (QStringList{"a", "c"}));
    EXPECT_FALSE(selection.contains(QStringLiteral("b")));
    selection.toggle(QStringLiteral("b"));
    EXPECT_EQ(selection.ids(), (QStringList{"a", "c", "b"})) << "picked again: last";
    // "d" was not in the list that was picked, so it joins as a fourth id next to a, c and b.
    selection.toggle(QStringLiteral("d"));
    EXPECT_EQ(selection.count(), 4);
    // Ending leaves the mode and empties the picks in one step, so the next selection begins with
    // nothing carried over.
    selection.end();
    EXPECT_FALSE(selection.active());
    EXPECT_EQ(selection.count(), 0);
}

}  // namespace
}  // namespace nas::test
