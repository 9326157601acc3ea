#include "ai_news_page_fixture.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "support/language_switch.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace nas::blog::test {
namespace {

using nas::test::runTask;
using nas::test::spinUntil;

// Calls back when a widget of a name is shown, in the turn it is shown.
class FirstShowSpy : public QObject {
public:
    FirstShowSpy(QString name, std::function<void(QWidget*)> onShown) : _name(std::move(name)), _onShown(std::move(onShown)) {
        qApp->installEventFilter(this);
    }
    ~FirstShowSpy() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == _name && watched->isWidgetType()) _onShown(static_cast<QWidget*>(watched));
        return false;
    }

private:
    QString _name;
    std::function<void(QWidget*)> _onShown;
};

TEST_F(AiNewsPageTest, LoadShowsTheFirstPageThePagerAndTheMissingModelsOnTop) {
    finishRunningSeed();
    open();
    EXPECT_EQ(page->episodes().size(), 20u);
    EXPECT_EQ(page->total(), 45);
    EXPECT_FALSE(page->pollingId().has_value());
    // Nothing is being made or downloaded: no poll runs.
    EXPECT_FALSE(page->followsStatus());
    EXPECT_FALSE(page->followsTtsModel());
    EXPECT_FALSE(page->followsMtModel());
    EXPECT_EQ(textOf(findVisible("blogPagerRange")), QStringLiteral("1–20 of 45"));
    ASSERT_NE(findVisible("blogTtsCard"), nullptr);
    ASSERT_NE(findVisible("blogMtCard"), nullptr);
    // The missing models stand above the episodes.
    EXPECT_LT(findVisible("blogTtsCard")->mapTo(window.get(), QPoint()).y(), findVisible("blogEpisodesHeader")->mapTo(window.get(), QPoint()).y());

    press("blogPagerPage2");
    ASSERT_TRUE(spinUntil([&] { return page->episodes().size() == 5u; }));
    EXPECT_EQ(page->page(), 2);
    EXPECT_EQ(textOf(findVisible("blogPagerRange")), QStringLiteral("41–45 of 45"));
    // The page on show is a filled page button in the scheme's colours, not a box of a style sheet's colour.
    auto* current = qobject_cast<ui::NasButton*>(findVisible("blogPagerCurrent"));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(), QStringLiteral("3"));
    EXPECT_EQ(current->variant(), ui::NasButton::Variant::filled);
    EXPECT_TRUE(current->styleSheet().isEmpty());
}

// A page of episodes comes a few tiles per turn, in the episodes' order, and the form only after the last tile (it
// would otherwise stand in the middle of the list while the rest arrives); the form's first half (the counts) comes a
// turn before its second (the actions), both in the one form.
TEST_F(AiNewsPageTest, EpisodeTilesComeInOrderAndTheFormAfterThem) {
    finishRunningSeed();
    // The tiles in the grid at the moment the form's first half is first shown, and the turns each half came in.
    int turn = 0;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] { ++turn; });
    everyTurn.start();
    int tilesWhenTheFormCame = -1;
    int countsTurn = -1;
    int actionsTurn = -1;
    FirstShowSpy countsShown(QStringLiteral("blogCount_domesticGeneral"), [&](QWidget* shown) {
        if (countsTurn >= 0) return;
        countsTurn = turn;
        auto* grid = shown->window()->findChild<QWidget*>(QStringLiteral("blogEpisodeGrid"));
        tilesWhenTheFormCame = grid ? grid->layout()->count() : 0;
    });
    FirstShowSpy actionsShown(QStringLiteral("blogGenerate"), [&](QWidget*) {
        if (actionsTurn < 0) actionsTurn = turn;
    });
    open();
    ASSERT_TRUE(spinUntil([&] { return actionsTurn >= 0; }));
    EXPECT_EQ(tilesWhenTheFormCame, 20);
    EXPECT_LT(countsTurn, actionsTurn);
    auto* form = findVisible("blogConfig");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isAncestorOf(findVisible("blogCount_domesticGeneral")));
    EXPECT_TRUE(form->isAncestorOf(findVisible("blogGenerate")));
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("blogConfig")).size(), 1);

    auto* grid = findVisible("blogEpisodeGrid");
    ASSERT_NE(grid, nullptr);
    auto* layout = qobject_cast<QGridLayout*>(grid->layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(page->episodes().size(), 20u);
    for (int i = 0; i < 20; ++i) {
        QLayoutItem* item = layout->itemAtPosition(i / 2, i % 2);
        ASSERT_TRUE(item && item->widget()) << i;
        EXPECT_EQ(item->widget()->objectName(), "blogTile_" + page->episodes()[std::size_t(i)].id) << i;
        EXPECT_TRUE(item->widget()->isVisible()) << i;
    }
}

TEST_F(AiNewsPageTest, ANarrowWindowPagesWithoutNumbers) {
    finishRunningSeed();
    open(QSize(560, 900));
    EXPECT_EQ(textOf(findVisible("blogPagerWhere")), QStringLiteral("1 / 3"));
    EXPECT_EQ(findVisible("blogPagerRange"), nullptr);
    EXPECT_NE(findVisible("blogTileMore"), nullptr);
    EXPECT_EQ(findVisible("blogTileDelete"), nullptr);
}

// Beside the app's navigation column a 700 px window leaves the page a phone's width: the tiles take the narrow form
// (a menu for their actions) by the page's width, not the window's, so that their buttons stay inside them.
TEST_F(AiNewsPageTest, ANarrowPageInAWideWindowShowsTheNarrowTiles) {
    finishRunningSeed();
    open(QSize(1200, 900));
    EXPECT_EQ(findVisible("blogTileMore"), nullptr);
    page->setFixedWidth(440);
    ASSERT_TRUE(nas::test::spinUntil([&] { return findVisible("blogTileMore") != nullptr; }));
    EXPECT_EQ(findVisible("blogTileDelete"), nullptr);
    EXPECT_LE(page->minimumSizeHint().width(), 440);
    QWidget* firstMore = nullptr;
    for (QWidget* more : page->findChildren<QWidget*>("blogTileMore")) {
        if (!more->isVisible()) continue;
        EXPECT_LE(more->mapTo(page, QPoint(more->width(), 0)).x(), page->width());
        if (!firstMore) firstMore = more;
    }
    // Its menu opens at the button, not in the window's middle.
    ASSERT_TRUE(firstMore);
    QTest::mouseClick(firstMore, Qt::LeftButton, {}, firstMore->rect().center());
    ui::NasMenuPopup* menu = nullptr;
    ASSERT_TRUE(nas::test::spinUntil([&] {
        menu = firstMore->findChild<ui::NasMenuPopup*>("blogTileMenu");
        return menu && menu->isVisible();
    }));
    const QRect button(firstMore->mapToGlobal(QPoint()), firstMore->size());
    const QRect opened = menu->geometry();
    EXPECT_LE(std::min(std::abs(opened.top() - button.bottom()), std::abs(button.top() - opened.bottom())), 8)
        << "menu at " << opened.y() << ", button at " << button.y();
    EXPECT_TRUE(opened.left() <= button.right() && opened.right() >= button.left());
    menu->close();
}

// Turning the page with the pager at the list's foot shows the new page from its first episode, not its foot.
TEST_F(AiNewsPageTest, APageTurnedAtTheFootShowsTheNewPageFromItsTop) {
    finishRunningSeed();
    open(QSize(560, 700));
    auto* scroll = find<QScrollArea>("aiNewsScroll");
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    QWidget* next = findVisible("blogPagerNext");
    ASSERT_TRUE(next);
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    const QString firstBefore = page->episodes().front().id;
    ASSERT_TRUE(spinUntil([&] {
        return page->page() == 1 && !page->episodes().empty() && page->episodes().front().id != firstBefore &&
               findVisible("blogTile_" + page->episodes().front().id);
    }));
    nas::test::spinFor(50ms);
    QWidget* header = findVisible("blogEpisodesHeader");
    ASSERT_TRUE(header);
    EXPECT_LE(bar->value(), header->mapTo(scroll->widget(), QPoint()).y()) << "the list's heading is in view";
    EXPECT_LT(bar->value(), bar->maximum());
}

TEST_F(AiNewsPageTest, AnswersForAnOlderPageNeverReplaceTheSelectedOne) {
    finishRunningSeed();
    open();
    server.addKnob({.pathRegex = "/api/v1/blog/episodes", .latencyMs = 400, .times = 1});
    runDetached(page->_goPage(1));
    runDetached(page->_goPage(2));
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/blog/episodes?limit=20&offset=20") == 1 && page->episodes().size() == 5u; }));
    nas::test::spinFor(600ms);  // the slow answer for page 2 arrives last
    EXPECT_EQ(page->page(), 2);
    EXPECT_EQ(page->episodes().size(), 5u);
}

// When it is done, only its tile is built again, in its place: the other tiles of the page stay as they were.
TEST_F(AiNewsPageTest, LoadFollowsTheEpisodeStillBeingMadeUntilItIsDone) {
    open();
    ASSERT_EQ(page->pollingId(), QStringLiteral("ep-seed-1"));
    EXPECT_NE(findVisible("blogProgressCard"), nullptr);
    EXPECT_NE(findVisible("blogRunningTag"), nullptr);
    const QPointer<QWidget> runningTile = findVisible("blogTile_ep-seed-1");
    ASSERT_NE(runningTile, nullptr);
    EXPECT_EQ(runningTile->findChild<QWidget*>(QStringLiteral("blogTileResynth")), nullptr);
    std::vector<QPointer<QWidget>> others;
    for (int i = 2; i <= 20; ++i) others.emplace_back(findVisible(QStringLiteral("blogTile_ep-seed-%1").arg(i)));
    ASSERT_TRUE(std::ranges::none_of(others, [](const auto& tile) { return tile.isNull(); }));

    ASSERT_TRUE(spinUntil([&] { return !page->pollingId().has_value(); }, 10s));
    EXPECT_EQ(findVisible("blogProgressCard"), nullptr);
    EXPECT_TRUE(spinUntil([&] { return page->episodes().front().status == QLatin1String("done"); }));
    QWidget* doneTile = nullptr;
    ASSERT_TRUE(spinUntil([&] { return runningTile.isNull() && (doneTile = findVisible("blogTile_ep-seed-1")) != nullptr; }));
    EXPECT_NE(doneTile->findChild<QWidget*>(QStringLiteral("blogTileResynth")), nullptr);
    auto* grid = qobject_cast<QGridLayout*>(findVisible("blogEpisodeGrid")->layout());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(doneTile), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::pair(row, column), std::pair(0, 0));
    for (const auto& tile : others) {
        ASSERT_FALSE(tile.isNull());
        EXPECT_TRUE(tile->isVisibleTo(window.get())) << tile->objectName().toStdString();
    }
    // Nothing is under way any more: the page asks the server nothing while it stays open.
    EXPECT_TRUE(spinUntil([&] { return !page->followsStatus(); }));
    server.clearRequests();
    nas::test::spinFor(400ms);  // ten of the test's poll intervals
    EXPECT_EQ(requestsTo("/api/v1/blog/"), 0);
}

TEST_F(AiNewsPageTest, GenerateNeedsCountsThenSavesStartsAndFollowsTheNewEpisode) {
    finishRunningSeed();
    installSpeechModel();
    onServer([](auto& p) {
        for (auto& [k, v] : p.settings["counts"].items()) v = 0;
    });
    open();
    server.clearRequests();
    press("blogGenerate");
    ASSERT_TRUE(spinUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Choose at least one news item"));
    EXPECT_EQ(requestsTo("/api/v1/blog/generate", "POST"), 0);

    page->setCount(QStringLiteral("worldAi"), 2);
    EXPECT_EQ(textOf(findVisible("blogEta")), QStringLiteral("Making it takes about 3 min"));
    press("blogGenerate");
    ASSERT_TRUE(spinUntil([&] { return page->pollingId().has_value(); }));
    EXPECT_EQ(requestsTo("/api/v1/blog/settings", "POST"), 1);  // saved silently first
    EXPECT_FALSE(find("blogGenerate")->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return !page->pollingId().has_value(); }, 10s));
    // The list is fetched again once the episode is done.
    EXPECT_TRUE(spinUntil([&] { return page->episodes().front().status == QLatin1String("done"); }));
    EXPECT_EQ(page->total(), 46);
    EXPECT_TRUE(find("blogGenerate")->isEnabled());
}

TEST_F(AiNewsPageTest, ResynthesisFollowsTheEpisodeAgain) {
    finishRunningSeed();
    open();
    BlogEpisodeItem failed;
    for (const auto& e : page->episodes())
        if (e.status == QLatin1String("failed")) failed = e;
    ASSERT_FALSE(failed.id.isEmpty());
    // The server's reason for the failure shows as its words, not as the client's.
    ASSERT_TRUE(failed.error.has_value());
    const QString reason = tr("error.serverSaid", {{"words", *failed.error}});
    const auto labels = page->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == reason; })) << reason.toStdString();
    runDetached(page->_resynthEpisode(failed));
    ASSERT_TRUE(spinUntil([&] { return page->pollingId() == failed.id; }));
    ASSERT_TRUE(spinUntil([&] { return !page->pollingId().has_value(); }, 10s));
    const auto statusOf = [&] {
        for (const auto& e : page->episodes())
            if (e.id == failed.id) return e.status;
        return QString();
    };
    EXPECT_TRUE(spinUntil([&] { return statusOf() == QLatin1String("done"); }));
}

TEST_F(AiNewsPageTest, DeletingThePlayingEpisodeStopsItAndTakesItOutOfTheQueue) {
    finishRunningSeed();
    open();
    const BlogEpisodeItem playing = page->episodes()[1];
    runTask(player->play(playing, page->episodes()));
    ASSERT_TRUE(player->isCurrent(playing.id));
    runDetached(page->_removeEpisode(playing));
    ui::NasConfirmDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = window->findChild<ui::NasConfirmDialog*>()) != nullptr; }));
    dialog->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->total() == 44; }));
    EXPECT_EQ(backend->stops, 1);
    EXPECT_FALSE(player->inQueue(playing.id));
    EXPECT_FALSE(player->playing());
    const auto opens = backend->opened.size();
    nas::test::spinFor(100ms);
    EXPECT_EQ(backend->opened.size(), opens);  // nothing else started
}

TEST_F(AiNewsPageTest, AnAudioAddressOnAnotherHostIsAnErrorAndNeverOpened) {
    finishRunningSeed();
    open();
    server.addKnob({.pathRegex = "/api/v1/blog/audio-url", .status = 200, .body = R"({"url":"http://elsewhere.invalid/a.wav","expiresInSec":60})"});
    runTask(player->play(page->episodes()[1], page->episodes()));
    EXPECT_TRUE(player->error().has_value());
    EXPECT_FALSE(player->playing());
    EXPECT_TRUE(backend == nullptr || backend->opened.isEmpty());
}

TEST_F(AiNewsPageTest, APlayerErrorLeavesTheBarsTitleAndTimesInView) {
    finishRunningSeed();
    open(QSize(420, 800));
    runTask(player->play(page->episodes()[1], page->episodes()));
    ASSERT_TRUE(backend);
    emit backend->errorOccurred(QStringLiteral("[ffmpeg/demuxer] http: HTTP error 503 Service Unavailable, and more of the engine's words"));
    nas::test::spinFor(50ms);
    auto* bar = findVisible("blogPlayerBar");
    ASSERT_TRUE(bar);
    for (const char* name : {"blogBarTitle", "blogBarTimes", "blogBarError"}) {
        auto* part = findVisible(QString::fromLatin1(name));
        ASSERT_TRUE(part) << name;
        EXPECT_GE(part->width(), bar->width() / 6) << name;
    }
    // The error has the text column's whole width, not a share of it beside the title.
    EXPECT_EQ(findVisible("blogBarError")->width(), findVisible("blogBarTitle")->width());
    EXPECT_GE(findVisible("blogBarError")->width(), bar->width() / 2);
    EXPECT_EQ(textOf(findVisible("blogBarError")), nas::tr("error.server", {{QStringLiteral("status"), QStringLiteral("503")}}));
}

TEST_F(AiNewsPageTest, NoPollWhileThePageIsHiddenAndAnImmediateOneWhenShown) {
    open();
    ASSERT_TRUE(page->pollingId().has_value());
    window->hide();
    nas::test::spinFor(100ms);
    server.clearRequests();
    nas::test::spinFor(300ms);
    EXPECT_EQ(requestsTo("/api/v1/blog/"), 0);
    window->show();
    EXPECT_TRUE(spinUntil([&] { return requestsTo("/api/v1/blog/status") > 0; }));
    finishRunningSeed();  // no request left in flight when the server stops
    EXPECT_TRUE(spinUntil([&] { return !page->pollingId().has_value(); }));
}

// A part of the page that fails at opening (a model's state, the voices) is told with the server's words; the page
// shows with what it has.
TEST_F(AiNewsPageTest, APartThatFailsAtOpeningIsToldAndThePageShows) {
    finishRunningSeed();
    for (const char* path : {"/api/v1/blog/tts/model$", "/api/v1/blog/mt/model$", "/api/v1/blog/voices$"}) {
        SCOPED_TRACE(path);
        server.clearKnobs();
        server.addKnob({.pathRegex = path, .status = 500, .body = R"({"message":"part offline"})"});
        open();
        EXPECT_TRUE(spinUntil([&] { return snack().contains(QStringLiteral("part offline")); })) << snack().toStdString();
        EXPECT_FALSE(page->loadError());
        EXPECT_EQ(page->episodes().size(), 20u);
    }
}

// Another page of episodes, or stopping a download, that fails is told; the pager stays on the episodes shown and
// the download is followed again.
TEST_F(AiNewsPageTest, APageOrAStopThatFailsIsToldAndWhatIsShownStays) {
    finishRunningSeed();
    open();
    const int shown = page->page();
    server.addKnob({.pathRegex = "/api/v1/blog/episodes", .status = 500, .body = R"({"message":"episodes offline"})", .times = 1});
    press("blogPagerPage2");
    EXPECT_TRUE(spinUntil([&] { return snack().contains(QStringLiteral("episodes offline")); })) << snack().toStdString();
    EXPECT_EQ(page->page(), shown);
    EXPECT_EQ(page->episodes().size(), 20u);
    EXPECT_EQ(textOf(findVisible("blogPagerRange")), QStringLiteral("1–20 of 45"));

    ui::NasSnackHost::of(page)->dismissCurrent();
    runTask(page->_downloadMt());
    ASSERT_TRUE(page->followsMtModel());
    server.addKnob({.pathRegex = "/api/v1/blog/mt/model/cancel", .status = 500, .body = R"({"message":"cannot stop now"})", .times = 1});
    runTask(page->_cancelMt());
    EXPECT_TRUE(spinUntil([&] { return snack().contains(QStringLiteral("cannot stop now")); })) << snack().toStdString();
    EXPECT_TRUE(page->followsMtModel()) << "the download still running is no longer followed";
}

TEST_F(AiNewsPageTest, AMalformedEpisodeAnswerShowsTheErrorViewWithRetry) {
    finishRunningSeed();
    server.addKnob({.pathRegex = "/api/v1/blog/episodes", .status = 200, .body = R"({"items": "nope"})", .times = 1});
    page = new AiNewsPage(*session, *player, settings.store);
    window = hostPage(page, ui::NasBrightness::light);
    ASSERT_TRUE(spinUntil([&] { return !page->isLoading(); }));
    ASSERT_TRUE(page->loadError().has_value());
    auto* error = findVisible<ui::NasErrorState>("blogErrorView");
    ASSERT_NE(error, nullptr);
    error->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->isLoading() && !page->loadError(); }));
    EXPECT_EQ(page->episodes().size(), 20u);
}

TEST_F(AiNewsPageTest, SwitchingTheLanguageRereadsThePageAndKeepsItsPlace) {
    finishRunningSeed();
    nas::test::useChinese();
    open(QSize(1000, 600));
    auto* scroll = find<QScrollArea>("aiNewsScroll");
    ASSERT_TRUE(scroll);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 200);
    const int place = scroll->verticalScrollBar()->maximum() / 2;
    scroll->verticalScrollBar()->setValue(place);
    ASSERT_EQ(findVisible<QAbstractButton>("blogGenerate")->text(), nas::tr("blog.generate.now"));
    ASSERT_TRUE(nas::test::holdsChinese(nas::tr("blog.generate.now")));

    nas::test::switchToEnglish(settings.store);
    // The episodes' own titles stay as the server wrote them; the page's texts are English.
    ASSERT_TRUE(spinUntil([&] { return findVisible<QAbstractButton>("blogGenerate") != nullptr; }));
    EXPECT_EQ(findVisible<QAbstractButton>("blogGenerate")->text(), nas::tr("blog.generate.now"));
    EXPECT_FALSE(nas::test::holdsChinese(findVisible<QAbstractButton>("blogGenerate")->text()));
    auto* again = findVisible<QScrollArea>("aiNewsScroll");
    ASSERT_TRUE(again);
    EXPECT_TRUE(spinUntil([&] { return again->verticalScrollBar()->value() == place; }))
        << again->verticalScrollBar()->value() << " of " << again->verticalScrollBar()->maximum();
}

}  // namespace
}  // namespace nas::blog::test
