// The music shell: its main controller (full-screen player guard, reset, song count), the detail router, the page
// table and the view that ties them to the navigation shell.
#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/ui/custom_colors.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/music_main_controller.h"
#include "features/music/shell/music_shell_pages.h"
#include "features/music/shell/music_shell_view.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/playlist/view/play_list_list_view.h"
#include "music_fixture.h"
#include "nas_core/app_nav_spec.h"
#include "nas_ui/feedback/nas_states.h"
#include "scripted_engine.h"
#include "shell/app_nav_shell.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QLabel>

namespace nas::test {
namespace {

using music::Micros;
using music::MusicDetailKind;
using music::MusicDetailRouter;
using music::MusicDetailTarget;
using music::MusicMainController;
using namespace std::chrono_literals;

// A player that the test moves by hand, and delayed calls that the test runs by hand.
struct FakePlayer {
    Micros position{0};
    bool playing = true;
    std::vector<Micros> seeks;
    // Each entry is a delay in milliseconds and its call. Nothing runs until runPending, so a test
    // can change the position or pause the player in between.
    std::vector<std::pair<int, std::function<void()>>> pending;
    // Empty stands for a count request that failed.
    std::optional<qint64> count;
    int countAsks = 0;

    // The hooks capture this object, so the player must stay at its address and outlive each
    // controller built from them. In the tests it is declared before the controller for that
    // reason.
    MusicMainController::Hooks hooks() {
        return {.position = [this] { return position; },
                .isPlaying = [this] { return playing; },
                .seekTo = [this](Micros p) { seeks.push_back(p); },
                .later = [this](int ms, std::function<void()> call) { pending.emplace_back(ms, std::move(call)); },
                .songCount = [this]() -> QCoro::Task<std::optional<qint64>> {
                    ++countAsks;
                    co_return count;
                }};
    }
    void runPending() {
        // The list is moved out before the calls run. A call that schedules another then adds to a
        // fresh list, which waits for the next run, and does not grow the vector being walked. The
        // clear gives the moved-from vector a definite empty state.
        auto calls = std::move(pending);
        pending.clear();
        for (auto& [ms, call] : calls) call();
    }
};

class CountingOverlay final : public music::MusicClosableOverlay {
public:
    int closes = 0;
    void close() override { ++closes; }
};

// Opening the player notes the position and, from 3 s on, schedules one check. If the song is then
// playing but back near its start, the check seeks to the noted position: opened at 8000 ms and
// found at 2900 ms, it seeks to 8000 ms. A paused song, or one that moved on from 5000 to 5300 ms,
// is left alone.
TEST(MusicMainControllerTest, TheGuardRestoresAPlayingSongThatRestartedAfterTheSwap) {
    struct Case {
        const char* name;
        Micros openedAt;
        bool scheduled;
        Micros atCheck;
        bool playingAtCheck;
        bool restored;
    } cases[] = {
        {"below three seconds: no check", 2900ms, false, 0ms, true, false},
        {"three seconds: reset while playing is restored", 3000ms, true, 0ms, true, true},
        {"reset while paused is left alone", 5000ms, true, 200ms, false, false},
        {"no reset: nothing to do", 5000ms, true, 5300ms, true, false},
        {"reset to 2.9 s counts as a reset", 8000ms, true, 2900ms, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlayer player;
        MusicMainController controller(player.hooks());
        player.position = c.openedAt;
        controller.openFullPlayer();
        EXPECT_TRUE(controller.fullPlayerOpen());  // the flag changes at once
        ASSERT_EQ(player.pending.size(), c.scheduled ? 1u : 0u);
        // Below three seconds there is no pending check, so the rest of the case has nothing to
        // run.
        if (!c.scheduled) continue;
        EXPECT_EQ(player.pending.front().first, MusicMainController::kGuardCheckMs);
        player.position = c.atCheck;
        player.playing = c.playingAtCheck;
        player.runPending();
        EXPECT_EQ(player.seeks, c.restored ? std::vector<Micros>{c.openedAt} : std::vector<Micros>{});
    }
}

// Each swap keeps its own position in its own pending check, and a shared field would give 9000 ms
// twice. The fake does not move when it is told to seek, so the second check still finds 100 ms
// and seeks as well.
TEST(MusicMainControllerTest, OpenAndCloseEachRememberTheirOwnPosition) {
    FakePlayer player;
    MusicMainController controller(player.hooks());
    player.position = 4000ms;
    controller.openFullPlayer();
    player.position = 9000ms;
    controller.closeFullPlayer();
    EXPECT_FALSE(controller.fullPlayerOpen());
    ASSERT_EQ(player.pending.size(), 2u);
    player.position = 100ms;
    player.runPending();
    EXPECT_EQ(player.seeks, (std::vector<Micros>{4000ms, 9000ms}));
}

TEST(MusicMainControllerTest, ACheckAfterTheControllerWentDoesNothing) {
    FakePlayer player;
    auto controller = std::make_unique<MusicMainController>(player.hooks());
    player.position = 4000ms;
    controller->openFullPlayer();
    // The controller goes while its check is still pending. The song is playing and back at 0,
    // which would mean a seek if the controller were alive, so the call has to notice that its
    // owner is gone.
    controller.reset();
    player.position = 0ms;
    player.runPending();
    EXPECT_TRUE(player.seeks.empty());
}

TEST(MusicMainControllerTest, SongCountTakesOnlyASuccessfulAnswer) {
    FakePlayer player;
    MusicMainController controller(player.hooks());
    player.count = 42;
    runTask(controller.fetchLibraryCounts());
    EXPECT_EQ(controller.songCount(), 42);
    // An empty answer must not replace the known count, so 42 stays. The second request was still
    // made, as countAsks shows.
    player.count.reset();  // a failed request
    runTask(controller.fetchLibraryCounts());
    EXPECT_EQ(controller.songCount(), 42);
    EXPECT_EQ(player.countAsks, 2);

    auto hooks = player.hooks();
    // Calling an empty std::function throws, so the controller has to test the hook first. The
    // count then keeps its initial 0.
    hooks.songCount = nullptr;  // no count request installed
    MusicMainController without(hooks);
    runTask(without.fetchLibraryCounts());
    EXPECT_EQ(without.songCount(), 0);
}

// The controller finds the overlay and the router through the registry, not through its
// constructor, so both have to be registered before selectPage is called.
TEST(MusicMainControllerTest, SelectPageClosesTheOverlayAndTheDetailsAndShowsTheDock) {
    auto& registry = music::MusicRegistry::instance();
    auto overlay = std::make_shared<CountingOverlay>();
    // Registered under the interface type, because the lookup goes by type and the controller does
    // not know the test's own class.
    registry.put<music::MusicClosableOverlay>(overlay);
    auto router = registry.put(std::make_shared<MusicDetailRouter>());
    router->open({MusicDetailKind::artist, QStringLiteral("Kestrel Vane"), {}, 0});

    FakePlayer player;
    MusicMainController controller(player.hooks());
    controller.setHidePlayerBar(true);
    controller.openFullPlayer();
    controller.selectPage();
    EXPECT_EQ(overlay->closes, 1);
    EXPECT_FALSE(controller.hidePlayerBar());
    EXPECT_FALSE(controller.fullPlayerOpen());
    // The overlay, the dock flag and the player change within the call, while the details close
    // only when the event loop runs. Code that calls selectPage cannot count on an empty detail
    // stack straight afterwards.
    EXPECT_TRUE(router->active());  // closed in a later turn of the loop
    spinUntil([&] { return !router->active(); });
    EXPECT_FALSE(router->active());

    // The registry is shared by the whole process, so whatever a test puts in has to be taken out
    // again or later tests would find it.
    registry.remove<music::MusicClosableOverlay>({}, true);
    registry.remove<MusicDetailRouter>({}, true);
    controller.selectPage();  // nothing registered: still no crash
}

// A target is compared by its key, and only with the top of the stack. Opening A twice keeps one
// entry, while A, B, A keeps three. A playlist's key holds only its id, so a renamed list 7 is
// still the same entry, and a target with a blank name is not pushed at all.
TEST(MusicDetailRouterTest, OpenPushesNewTopsOnly) {
    const MusicDetailTarget albumA{MusicDetailKind::album, QStringLiteral("Tidal Rooms"), {}, 0};
    const MusicDetailTarget albumAWithArtist{MusicDetailKind::album, QStringLiteral("Tidal Rooms"), QStringLiteral("Orla Fenwick"), 0};
    const MusicDetailTarget albumB{MusicDetailKind::album, QStringLiteral("Low Lanterns"), {}, 0};
    const MusicDetailTarget blank{MusicDetailKind::artist, QStringLiteral("  "), {}, 0};
    const MusicDetailTarget listOne{MusicDetailKind::playlist, QStringLiteral("Mix"), {}, 7};
    const MusicDetailTarget listOneRenamed{MusicDetailKind::playlist, QStringLiteral("Other"), {}, 7};
    const MusicDetailTarget listTwo{MusicDetailKind::playlist, QStringLiteral("Mix"), {}, 8};
    struct Case {
        const char* name;
        std::vector<MusicDetailTarget> opened;
        std::vector<QString> keys;
    } cases[] = {
        {"blank name", {blank}, {}},
        {"same album twice", {albumA, albumA}, {QStringLiteral("album:Tidal Rooms|")}},
        {"A B A", {albumA, albumB, albumA}, {QStringLiteral("album:Tidal Rooms|"), QStringLiteral("album:Low Lanterns|"), QStringLiteral("album:Tidal Rooms|")}},
        {"with and without artist", {albumA, albumAWithArtist}, {QStringLiteral("album:Tidal Rooms|"), QStringLiteral("album:Tidal Rooms|Orla Fenwick")}},
        {"playlists by id", {listOne, listOneRenamed, listTwo}, {QStringLiteral("playlist:7"), QStringLiteral("playlist:8")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MusicDetailRouter router;
        for (const auto& t : c.opened) router.open(t);
        std::vector<QString> keys;
        for (const auto& t : router.stack()) keys.push_back(t.key());
        EXPECT_EQ(keys, c.keys);
    }

    MusicDetailRouter empty;
    int changes = 0;
    QObject::connect(&empty, &MusicDetailRouter::stackChanged, [&] { ++changes; });
    empty.back();
    empty.closeAll();
    // Going back or closing on an empty stack emits no change signal, so listeners are not made to
    // rebuild for nothing.
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(empty.top());
    EXPECT_FALSE(empty.active());
    EXPECT_EQ(MusicDetailTarget({MusicDetailKind::artist, QStringLiteral("Orla Fenwick"), {}, 0}).key(), QStringLiteral("artist:Orla Fenwick"));
}

class MusicShellPagesTest : public MusicServerTest {};

// The items come from the real navigation table, so adding an item there without a page for it
// makes this test fail.
TEST_F(MusicShellPagesTest, EveryNavigationItemHasAPageAndUnknownIdsShowTheSongs) {
    const auto& spec = appNavSpec(QStringLiteral("music"));
    for (const auto& section : spec.sections) {
        for (const auto& item : section.items) {
            const QString resolved = music::resolvedMusicPageId(item.id);
            EXPECT_TRUE(resolved == item.id || item.id == QLatin1String("songs")) << item.id.toStdString();
            // The page is built without a parent, which leaves it to the caller to own.
            std::unique_ptr<QWidget> page(music::buildMusicPage(item.id));
            EXPECT_TRUE(page) << item.id.toStdString();
            EXPECT_FALSE(dynamic_cast<ui::NasEmptyState*>(page.get())) << item.id.toStdString();  // no pane waiting for its page
        }
    }
    for (const char* id : {"songs", "unknown", ""}) EXPECT_EQ(music::resolvedMusicPageId(QString::fromUtf8(id)), QStringLiteral("songs"));

    std::unique_ptr<QWidget> files(music::buildMusicPage(QStringLiteral("files")));
    EXPECT_EQ(files->objectName(), QStringLiteral("musicFilesNotice"));
    std::unique_ptr<QWidget> lastfm(music::buildMusicPage(QStringLiteral("settings.app")));
    EXPECT_EQ(lastfm->objectName(), QStringLiteral("musicLastfmSettings"));
    std::unique_ptr<QWidget> cache(music::buildMusicPage(QStringLiteral("settings.client")));
    EXPECT_EQ(cache->objectName(), QStringLiteral("musicCacheSettings"));
    std::unique_ptr<QWidget> playlists(music::buildMusicPage(QStringLiteral("playlists")));
    auto* playlistsView = dynamic_cast<music::PlayListListView*>(playlists.get());
    ASSERT_TRUE(playlistsView);
    EXPECT_FALSE(playlistsView->selectionMode());

    QString builtFor;
    // An unknown id is resolved before the factory is looked up. The factory for the songs is
    // therefore called with "songs", not with the requested "nowhere".
    music::setMusicPageFactory(QStringLiteral("songs"), [&](const QString& id) {
        builtFor = id;
        return new QLabel(QStringLiteral("songs page"));
    });
    std::unique_ptr<QWidget> songs(music::buildMusicPage(QStringLiteral("nowhere")));
    EXPECT_EQ(builtFor, QStringLiteral("songs"));
    EXPECT_TRUE(qobject_cast<QLabel*>(songs.get()));
    // The factory stays installed beyond this test and captures a local variable by reference, so
    // it has to be removed before that variable goes.
    music::setMusicPageFactory(QStringLiteral("songs"), nullptr);
}

TEST(MusicCustomColorsTest, ColoursComeFromTheSchemeWithFallbacks) {
    // In a dark scheme the background is the low container colour, 20, and not the surface, 10.
    ui::NasColorScheme dark;
    dark.brightness = ui::NasBrightness::dark;
    dark.surface = QColor(10, 10, 10);
    dark.surfaceContainerLow = QColor(20, 20, 20);
    dark.surfaceContainerHigh = QColor(30, 30, 30);
    dark.outlineVariant = QColor(40, 40, 40);
    const auto d = music::CustomColors::fromScheme(dark);
    EXPECT_EQ(d.background, QColor(20, 20, 20));
    EXPECT_EQ(d.surfaceHigh, QColor(30, 30, 30));
    EXPECT_EQ(d.transparent.alpha(), 0);
    EXPECT_EQ(d.outline, QColor(40, 40, 40));

    // In this scheme the background is the surface itself. The low container and the outline
    // variant are left unset, which is what makes the fallbacks below apply.
    ui::NasColorScheme light;
    light.surface = QColor(250, 250, 250);
    light.onBackground = QColor(5, 5, 5);
    light.surfaceContainer = QColor(240, 240, 240);
    const auto l = music::CustomColors::fromScheme(light);
    EXPECT_EQ(l.background, QColor(250, 250, 250));
    EXPECT_EQ(l.surfaceLow, QColor(250, 250, 250));    // absent: the surface
    EXPECT_EQ(l.containerLow, QColor(250, 250, 250));  // absent: the surface
    EXPECT_EQ(l.surfaceHigh, QColor(240, 240, 240));
    EXPECT_EQ(l.outline, QColor(5, 5, 5));  // absent: on-background
}

// The view over a player of the test's own, with dock and full-screen player stand-ins.
class MusicShellViewTest : public MusicServerTest {
protected:
    // The view gets this as a plain pointer, so the player must outlive it. The windows that hold
    // the views are locals of each test and are gone before TearDown resets the player.
    std::unique_ptr<music::MusicPlayServiceController> player;
    QStringList opened;

    void SetUp() override {
        MusicServerTest::SetUp();
        // The controller calls this factory for its engine and passes the owner, so the scripted
        // engine is deleted through its Qt parent.
        player = std::make_unique<music::MusicPlayServiceController>([](QObject* owner) { return new music::ScriptedEngine(owner); });
        // The dock and stage factories are shared by the process, so TearDown has to clear them.
        // They stand in for the real widgets and ignore the close callback they are given.
        music::setMusicDockFactory([](std::function<void()>) {
            auto* dock = new QLabel(QStringLiteral("dock"));
            // Gives the dock a height of its own, so that the page really has to end above it in
            // the geometry checks.
            dock->setMinimumHeight(64);
            return dock;
        });
        music::setMusicStageFactory([](std::function<void()>) { return new QLabel(QStringLiteral("stage")); });
    }
    // Undoes SetUp in reverse, with the base class last, because the player was built on top of
    // what the base had set up.
    void TearDown() override {
        music::setMusicDockFactory(nullptr);
        music::setMusicStageFactory(nullptr);
        player.reset();
        MusicServerTest::TearDown();
    }
    // The view is returned without an owner. Each test passes it to hostPage at once, and the
    // window from there takes it down.
    music::MusicShellView* makeView() {
        return new music::MusicShellView({.openApp = [this](const QString& id) { opened << id; }, .player = player.get()});
    }
};

// The navigation shell may show the music page directly or inside another widget, so both are
// tried. The result is null while no page is there, and callers wait for it with spinUntil.
music::MusicShellPage* pageOf(music::MusicShellView& view) {
    QWidget* page = view.nav()->page();
    if (auto* direct = dynamic_cast<music::MusicShellPage*>(page)) return direct;
    return page ? page->findChild<music::MusicShellPage*>() : nullptr;
}

TEST_F(MusicShellViewTest, OwnsTheAreaObjectsWhileItLivesAndSendsFilesToTheFilesApp) {
    auto& registry = music::MusicRegistry::instance();
    // The picker opens over this separate window and not over the view's own. It can therefore
    // still be asked for, and searched, after the view is gone.
    auto host = hostPage(new QWidget, ui::NasBrightness::light);
    music::setMusicHostWindow(host.get());
    {
        // The view lives only in this inner scope. When its window goes at the closing brace, the
        // view goes with it, and the checks that follow look at what it should have taken along.
        auto* view = makeView();
        auto window = hostPage(view, ui::NasBrightness::light);
        // While the shell lives, adding to a playlist asks through the playlist picker.
        auto picking = music::pickMusicPlayList();
        QDialog* picker = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            picker = host->findChild<QDialog*>(QStringLiteral("playListPickerDialog"));
            return picker && picker->isVisible();
        }));
        // Dismissing the picker ends the waiting task with an empty optional, so a caller can tell
        // that no playlist was chosen.
        picker->reject();
        EXPECT_EQ(runTask(std::move(picking)), std::nullopt);
        EXPECT_EQ(registry.find<MusicMainController>().get(), &view->controller());
        EXPECT_EQ(registry.find<MusicDetailRouter>().get(), &view->router());
        // Both flags are left set on purpose of the last check: the next view has to start with
        // fresh ones.
        view->controller().setHidePlayerBar(true);
        view->controller().openFullPlayer();
        // Only the id of the files app reaches the callback, and the folder path is not part of
        // it. The music view also stays on its own page.
        music::AppRoutes::toFiles(QStringLiteral("/music/any"));
        EXPECT_EQ(opened, QStringList{QStringLiteral("files")});
        EXPECT_EQ(view->nav()->key(), QStringLiteral("playlists"));
    }
    EXPECT_FALSE(registry.isRegistered<MusicMainController>());
    EXPECT_FALSE(registry.isRegistered<MusicDetailRouter>());
    music::AppRoutes::toFiles(QStringLiteral("/music/any"));
    EXPECT_EQ(opened.size(), 1);  // the callback went with the view
    // With the view gone no picker is installed, so the task ends empty without asking.
    EXPECT_EQ(runTask(music::pickMusicPlayList()), std::nullopt);  // and so did the picker
    // The dismissed dialog is deleted only when the event loop runs, so its absence is awaited
    // rather than tested at once.
    EXPECT_TRUE(spinUntil([&] { return !host->findChild<QDialog*>(QStringLiteral("playListPickerDialog")); }));
    music::setMusicHostWindow(nullptr);

    // A second view builds its own controller, so the hidden dock and the open player of the first
    // one do not carry over.
    auto* fresh = makeView();
    auto window = hostPage(fresh, ui::NasBrightness::light);
    EXPECT_FALSE(fresh->controller().hidePlayerBar());
    EXPECT_FALSE(fresh->controller().fullPlayerOpen());
}

TEST_F(MusicShellViewTest, ThePageCarriesTheDockAndTheTopDetailAndAPageChangeClosesTheDetails) {
    auto* view = makeView();
    auto window = hostPage(view, ui::NasBrightness::dark, QSize(1100, 700));
    view->nav()->select(QStringLiteral("albums"));
    // Selecting does not build the page within the call, so the test spins the event loop until it
    // appears.
    spinUntil([&] { return pageOf(*view) != nullptr; });
    music::MusicShellPage* page = pageOf(*view);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), QStringLiteral("shell-music-page-albums"));
    ASSERT_TRUE(page->dock());
    // The layout settles in the event loop too. QRect's bottom is y + height - 1, so a dock that
    // touches the lower edge has its bottom at page height - 1, and the widget above it ends at
    // the dock's top - 1.
    spinUntil([&] { return page->dock()->geometry().bottom() == page->height() - 1; });
    EXPECT_EQ(page->dock()->geometry().bottom(), page->height() - 1);
    EXPECT_EQ(page->dock()->width(), page->width());
    // The page ends above the dock, so that its foot stays reachable.
    EXPECT_EQ(page->page()->geometry().bottom(), page->dock()->geometry().top() - 1);

    // A selection bar hides the dock; the full-screen player can still open over everything.
    view->controller().setHidePlayerBar(true);
    // Hiding removes the dock altogether, so code that uses it has to test for null. The page then
    // takes over the full area.
    EXPECT_FALSE(page->dock());
    EXPECT_EQ(page->page()->geometry(), page->rect());
    view->controller().openFullPlayer();
    ASSERT_TRUE(view->stage());
    // The stage belongs to the view and covers all of it, navigation included, while the dock and
    // the details stay inside the page.
    EXPECT_EQ(view->stage()->geometry(), view->rect());
    view->controller().closeFullPlayer();
    EXPECT_FALSE(view->stage());
    view->controller().setHidePlayerBar(false);
    ASSERT_TRUE(page->dock());

    // The detail opens within the call, and lies above the dock so that the player controls remain
    // in reach.
    view->router().open({MusicDetailKind::album, QStringLiteral("Tidal Rooms"), {}, 0});
    ASSERT_TRUE(page->detail());
    EXPECT_EQ(page->detail()->geometry().bottom(), page->dock()->geometry().top() - 1);
    EXPECT_EQ(page->detail()->objectName(), QStringLiteral("music-detail-album:Tidal Rooms|"));
    for (const MusicDetailTarget& target : {MusicDetailTarget{MusicDetailKind::album, QStringLiteral("Tidal Rooms"), {}, 0},
                                            MusicDetailTarget{MusicDetailKind::artist, QStringLiteral("Orla Fenwick"), {}, 0},
                                            MusicDetailTarget{MusicDetailKind::playlist, QStringLiteral("Night Drive"), {}, 1}}) {
        // Each kind is built on its own, outside the view, to show that none of them ends in the
        // placeholder state.
        std::unique_ptr<QWidget> detail(music::buildMusicDetailPage(target));
        EXPECT_FALSE(dynamic_cast<ui::NasEmptyState*>(detail.get())) << target.key().toStdString();  // a real detail page
    }
    // Widgets released with deleteLater stay until their delete events are handled. Sending these
    // now keeps replaced widgets out of the picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    saveScreenshot(*window, "music_shell_detail_dark");
    view->router().back();
    EXPECT_FALSE(page->detail());

    view->router().open({MusicDetailKind::artist, QStringLiteral("Orla Fenwick"), {}, 0});
    // Details are closed in a later turn of the loop, so an unwanted close would only show after
    // events have run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->router().active());  // the same page stays: the detail stays
    // A real change of page is what closes the details, again in a later turn, so the test waits
    // for it.
    view->nav()->select(QStringLiteral("files"));
    spinUntil([&] { return !view->router().active(); });
    EXPECT_FALSE(view->router().active());
    EXPECT_EQ(view->lastPageId(), QStringLiteral("files"));
}

TEST_F(MusicShellViewTest, ScreenshotsOfTheShellLightAndDarkWideAndCompact) {
    struct Case {
        ui::NasBrightness brightness;
        QSize size;
        const char* name;
    } cases[] = {{ui::NasBrightness::light, {1200, 760}, "music_shell_light_wide"},
                 {ui::NasBrightness::dark, {1200, 760}, "music_shell_dark_wide"},
                 {ui::NasBrightness::light, {420, 760}, "music_shell_light_compact"},
                 {ui::NasBrightness::dark, {420, 760}, "music_shell_dark_compact"}};
    for (const auto& c : cases) {
        auto* view = makeView();
        // The window belongs to one round of the loop and takes its view with it. The registry
        // entries of one view are therefore gone before the next view registers its own.
        auto window = hostPage(view, c.brightness, c.size);
        view->nav()->select(QStringLiteral("files"));
        // The page must be visible as well as present, or the picture could be taken before it is
        // shown.
        spinUntil([&] { return pageOf(*view) && pageOf(*view)->isVisible(); });
        ASSERT_TRUE(pageOf(*view));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the frame the selection replaced
        saveScreenshot(*window, QString::fromUtf8(c.name));
    }
}

}  // namespace
}  // namespace nas::test
