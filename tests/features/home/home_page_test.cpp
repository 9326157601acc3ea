/*
 * Runs a real HomePage against a test server in the same process and checks what it shows, when it
 * polls and how much it paints again. The fixture signs a user in, and knobs set on the server
 * decide what the monitor route answers to the next refresh. The tests spin the event loop until a
 * page state or a request count is reached, often a little longer so that the widgets can catch
 * up, and then look up labels by object name. The chosen language outlives a single test, so tests
 * that depend on it set it themselves.
 */
#include "core/api_session.h"
#include "core/credential_store.h"
#include "features/home/home_page.h"
#include "features/home/home_tiles.h"
#include "nas_core/app_registry.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/color_schemes.h"
#include "support/language_switch.h"
#include "support/run_task.h"
#include "support/temp_settings.h"
#include "support/server_words.h"
#include "testserver/test_server.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using test::spinFor;
using test::spinUntil;

// Each comparison adds 1 or 0. Only the exact target counts, so the sign-in and other calls leave
// the number alone; tests about a single refresh compare with a count taken just before it.
int monitorRequests(testserver::TestServer& server) {
    int n = 0;
    for (const auto& r : server.requests()) n += r.target == "/api/v1/system/monitor";
    return n;
}

// The session is built on settings.store and keychain and is declared after them, so it is
// destroyed first. Pages are locals of the test bodies and so are gone before TearDown ends the
// session they use.
class HomePageTest : public ::testing::Test {
protected:
    testserver::TestServer server;
    test::TempSettings settings;
    MemoryCredentialStore keychain;
    std::unique_ptr<ApiSession> session;
    // The ids handed to the page's open callback, in the order of the clicks.
    QStringList opened;

    // The order matters: the server must be running before its base URL goes to the session, and
    // the user must exist before the login. If the start fails, the assertion leaves SetUp and the
    // test body is not run.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        server.createUser("ann", "pw-ann", true);
        settings.loadFrom("");
        session = std::make_unique<ApiSession>(settings.store, keychain);
        session->configure(server.baseUrl());
        runTask(session->login("ann", "pw-ann"));
    }
    // The spin lets work still queued in the event loop finish while the server and the settings
    // are alive.
    void TearDown() override {
        session.reset();
        spinFor(50ms);
    }

    // With the default interval of an hour no timer tick falls into a test, so the requests come
    // from the first load and from explicit refresh() calls. The default width of 1100 lies far
    // above the compact limit. The callback holds `this`, so a page must not outlive the fixture.
    std::unique_ptr<HomePage> makePage(std::chrono::milliseconds interval = 1h, int width = 1100) {
        auto page = std::make_unique<HomePage>(*session, settings.store, [this](const QString& id) { opened << id; },
                                               interval);
        page->resize(width, 800);
        page->show();
        return page;
    }

    // A monitor answer with `cpu` percent and `disks` disks.
    static std::string monitorAnswer(int cpu, int disks) {
        // Two disks give /d0 with 5 of 10 used and /d1 with 6 of 10, with a comma before the
        // second only. More than six disks would push `used` above the total.
        QString list;
        for (int i = 0; i < disks; ++i) list += QStringLiteral("%1{\"mount\":\"/d%2\",\"total\":10,\"used\":%3,\"free\":1}").arg(i ? "," : "").arg(i).arg(5 + i);
        return QStringLiteral(R"({"cpu":{"usagePercent":%1},"mem":{"used":1,"total":4,"free":3},"disks":[%2]})").arg(cpu).arg(list).toStdString();
    }
    // One refresh of `page` that the server answers with `body`.
    void pollWith(HomePage& page, const std::string& body) {
        // The old knobs go first, so that the new answer is the one that applies.
        server.clearKnobs();
        // The positional fields are the path pattern, the method, the latency in milliseconds, the
        // status and the body.
        server.addKnob({"/api/v1/system/monitor", "GET", 0, 200, body});
        const int before = monitorRequests(server);
        page.refresh();
        // Both conditions are needed: the count rises as soon as the server has the request, when
        // the page has not yet handled the answer. A failed assertion here only leaves this
        // helper; the calling test goes on.
        ASSERT_TRUE(spinUntil([&] { return monitorRequests(server) > before && !page.refreshing(); }));
        spinFor(5ms);
    }

    // Gives an empty text when there is no tile with that index; 0 is the processor, 1 the
    // graphics processor, 2 the memory. The label is searched for inside the tile because load
    // tiles and disk tiles both call theirs tileValue.
    static QString tileValue(HomePage& page, int index) {
        auto* tile = page.findChild<QWidget*>(QStringLiteral("loadTile:%1").arg(index));
        return tile ? tile->findChild<QLabel*>("tileValue")->text() : QString();
    }
};

// Every app's icon stands out from its tinted tile in both schemes (3:1, as for any graphic that must be seen): the
// grey accents of accounts and terminal were near the dark page's own colour.
TEST(HomeAppTiles, EveryAppsIconReadsOnItsTileInBothSchemes) {
    for (const ui::NasBrightness brightness : {ui::NasBrightness::dark, ui::NasBrightness::light}) {
        const ui::NasTheme theme = ui::NasTheme::styled(brightness, std::nullopt, ui::NasColorSchemes::defaultId(), "windows11", "aurora");
        for (const AppDescriptor& app : AppRegistry::all()) {
            // The fill is laid over the page's surface colour first, since the contrast has to be
            // measured against the colour that is really seen behind the icon.
            const QColor tile = ui::compositeOver(HomeAppTile::tileFill(app.id, theme), theme.colors.surface);
            EXPECT_GE(ui::contrastRatio(HomeAppTile::iconColor(app.id, theme), tile), HomeAppTile::kIconContrast)
                << app.id.toStdString() << (brightness == ui::NasBrightness::dark ? " dark" : " light");
        }
    }
}

TEST_F(HomePageTest, LoadsTheStatusAndRefreshesOnItsInterval) {
    auto page = makePage(60ms);
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    spinFor(5ms);
    EXPECT_TRUE(tileValue(*page, 0).endsWith("%"));
    EXPECT_EQ(tileValue(*page, 1), "\u2014");  // the stand-in server reports no graphics processor
    EXPECT_EQ(page->findChild<QWidget*>("homeSpinner"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>("homeNoDisks"), nullptr);  // the stand-in lists its disks
    EXPECT_FALSE(page->findChildren<QWidget*>("diskTile").isEmpty());
    // The first load and at least two ticks of the timer.
    ASSERT_TRUE(spinUntil([&] { return monitorRequests(server) >= 3; }));

    page.reset();  // the timer ends with the page
    const int seen = monitorRequests(server);
    spinFor(200ms);
    // One more is allowed, for a request that was already on its way when the count was taken. A
    // timer still running would add about three in 200 ms.
    EXPECT_LE(monitorRequests(server), seen + 1);
}

TEST_F(HomePageTest, AFailureKeepsWhatIsShown) {
    // Set before the page is made, because the page asks for the status without being told to.
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 200,
                    R"({"cpu":{"usagePercent":12},"mem":{"used":1,"total":4,"free":3},"disks":[{"mount":"/d","total":10,"used":5,"free":5}]})"});
    auto page = makePage();
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    spinFor(5ms);
    EXPECT_EQ(tileValue(*page, 0), "12%");
    EXPECT_EQ(page->findChildren<QWidget*>("diskTile").size(), 1);

    server.clearKnobs();
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 500, R"({"code":"boom","message":"boom"})"});
    const int before = monitorRequests(server);
    page->refresh();
    ASSERT_TRUE(spinUntil([&] { return monitorRequests(server) > before; }));
    // The count rises when the request arrives, not when the page has dealt with the failure.
    // Without this wait the checks below could pass simply because nothing had happened yet.
    spinFor(50ms);
    EXPECT_EQ(tileValue(*page, 0), "12%");
    EXPECT_EQ(page->findChildren<QWidget*>("diskTile").size(), 1);
}

TEST_F(HomePageTest, AFailureBeforeAnySuccessEndsLoadingWithEmptyValues) {
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 503, R"({"code":"down","message":"down"})"});
    auto page = makePage();
    // A failure ends loading() too; otherwise the spinner would stay for as long as the server is
    // down.
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    spinFor(5ms);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tileValue(*page, i), "\u2014");
    EXPECT_NE(page->findChild<QWidget*>("homeNoDisks"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>("homeSpinner"), nullptr);
    // With no earlier success there is no time to name, so the text is home.statusFailed and not
    // home.stale.
    EXPECT_EQ(page->staleNotice(), tr("home.statusFailed", {{"reason", toldByServer(503, "down")}}));
}

TEST_F(HomePageTest, ASlowStatusAnswerIsNotAskedForAgainWhileItIsAwaited) {
    server.addKnob({.pathRegex = "/api/v1/system/monitor", .method = "GET", .latencyMs = 400});
    auto page = makePage(10ms);
    ASSERT_TRUE(spinUntil([&] { return monitorRequests(server) == 1; }));
    // The answer cannot come within 400 ms of the request; meanwhile the 10 ms timer ticks many times.
    spinFor(150ms);
    // The 150 ms hold about fifteen ticks, and none of them may add a request while refreshing()
    // is true.
    EXPECT_EQ(monitorRequests(server), 1);
    EXPECT_TRUE(page->refreshing());
    // Once it has come, polling goes on.
    ASSERT_TRUE(spinUntil([&] { return monitorRequests(server) >= 2; }));
}

TEST_F(HomePageTest, FiguresThatAFailedRefreshCouldNotRenewAreMarkedStale) {
    const char* answer = R"({"cpu":{"usagePercent":12},"mem":{"used":1,"total":4,"free":3},"disks":[]})";
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 200, answer});
    auto page = makePage();
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    spinFor(5ms);
    EXPECT_FALSE(page->staleNotice());
    EXPECT_EQ(page->findChild<QWidget*>("homeStale"), nullptr);

    server.clearKnobs();
    // With an empty body there is no message from the server to quote, so the reason falls back to
    // error.server with the status number, as expected below.
    server.addKnob({.pathRegex = "/api/v1/system/monitor", .method = "GET", .status = 500, .body = ""});
    page->refresh();
    // Waits for the notice and not for the request count, as the notice appears only once the
    // failure has been handled.
    ASSERT_TRUE(spinUntil([&] { return page->staleNotice().has_value(); }));
    spinFor(5ms);
    // An assertion that ends the test, because the next line dereferences the value.
    ASSERT_TRUE(page->lastUpdated());
    // Built from the page's own lastUpdated(), so the expected text does not depend on when the
    // test runs, only on the page using the same short time format.
    const QString since = QLocale().toString(page->lastUpdated()->time(), QLocale::ShortFormat);
    EXPECT_EQ(page->staleNotice(), tr("home.stale", {{"time", since}, {"reason", tr("error.server", {{"status", "500"}})}}));
    auto* notice = page->findChild<QLabel*>("homeStale");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), *page->staleNotice());
    EXPECT_EQ(tileValue(*page, 0), "12%");  // the old figure stays, marked

    server.clearKnobs();
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 200, answer});
    page->refresh();
    ASSERT_TRUE(spinUntil([&] { return !page->staleNotice(); }));
    spinFor(5ms);
    // A good answer takes the label away altogether; it is not just emptied.
    EXPECT_EQ(page->findChild<QWidget*>("homeStale"), nullptr);
}

// A poll changes only what its answer changed: with the same answer no widget is made again, new figures go into the
// tiles shown, and only a different number of disks builds that row again.
TEST_F(HomePageTest, APollUpdatesTheTilesInPlace) {
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 200, monitorAnswer(12, 1)});
    auto page = makePage();
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    spinFor(5ms);
    // Takes the addresses of the page's inner widget, the app section, the first load tile, its
    // value label and the value label of the first disk. Equal addresses show that the widgets
    // were kept. Every answer used here needs at least one disk, since the disk tile is
    // dereferenced.
    const auto widgets = [&] {
        return std::vector<QObject*>{page->widget(), page->findChild<QWidget*>("homeApps"), page->findChild<QWidget*>("loadTile:0"),
                                     page->findChild<QWidget*>("loadTile:0")->findChild<QLabel*>("tileValue"),
                                     page->findChild<QWidget*>("diskTile")->findChild<QLabel*>("tileValue")};
    };
    // Later these pointers are only compared and not followed, so it does no harm if a widget
    // behind one has been deleted.
    const std::vector<QObject*> first = widgets();
    const auto poll = [&](const std::string& body) { pollWith(*page, body); };

    poll(monitorAnswer(12, 1));
    EXPECT_EQ(widgets(), first);
    EXPECT_EQ(tileValue(*page, 0), "12%");

    poll(monitorAnswer(57, 1));
    EXPECT_EQ(widgets(), first);
    EXPECT_EQ(tileValue(*page, 0), "57%");

    poll(monitorAnswer(57, 2));
    EXPECT_EQ(page->findChildren<QWidget*>("diskTile").size(), 2);
    const std::vector<QObject*> now = widgets();
    // Leaves out the fifth entry, the disk label: going from one disk to two builds that row
    // again. The other four must survive it.
    EXPECT_EQ(std::vector<QObject*>(now.begin(), now.begin() + 4), std::vector<QObject*>(first.begin(), first.begin() + 4));
}

// Counts the paint events of the widgets inside `root`.
class PaintCount : public QObject {
public:
    // A filter on the application also sees widgets made after this point, which a filter on each
    // present child would miss. The root is kept as a plain pointer, so the counter has to be
    // destroyed before the page; declaring it after the page does that.
    explicit PaintCount(QWidget* root) : _root(root) { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    QStringList painted() const { return _painted; }
    void clear() { _painted.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // isAncestorOf is false for the root itself, so the page's own paint events are left out,
        // as are those of other windows.
        if (event->type() == QEvent::Paint && widget && _root->isAncestorOf(widget)) {
            QStringList path;
            // Walks up from the painted widget and prepends, so the path reads from the outside
            // in. Widgets without a name are skipped, and two of them side by side would give the
            // same path.
            for (QWidget* w = widget; w && w != _root; w = w->parentWidget())
                if (!w->objectName().isEmpty()) path.prepend(w->objectName());
            _painted << path.join('/');
        }
        // The event is only watched; returning true would keep the widget from painting.
        return false;
    }

private:
    QWidget* _root;
    QStringList _painted;
};

TEST_F(HomePageTest, AnUnchangedStatusPaintsNothingAndAChangedFigureOnlyItsTile) {
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 200, monitorAnswer(12, 1)});
    auto page = makePage();
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    // Lets the first painting come to an end, so that it is not counted as caused by the polls
    // below.
    spinFor(100ms);
    PaintCount paints(page.get());

    pollWith(*page, monitorAnswer(12, 1));
    spinFor(100ms);
    EXPECT_EQ(paints.painted(), QStringList()) << paints.painted().join(", ").toStdString();

    pollWith(*page, monitorAnswer(57, 1));
    spinFor(100ms);
    // The list may hold more than this path, since what lies behind the label can be painted with
    // it. So the test asks that the label is there and that disks, apps and the graphics tile are
    // not.
    EXPECT_TRUE(paints.painted().contains("qt_scrollarea_viewport/homeContent/homeStatus/loadTile:0/tileValue"))
        << paints.painted().join(", ").toStdString();
    for (const QString& path : paints.painted()) {
        EXPECT_FALSE(path.contains("diskTile") || path.contains("appTile:") || path.contains("loadTile:1")) << path.toStdString();
    }
}

TEST_F(HomePageTest, ValuesFitTheirTilesInADesktopWindow) {
    // 8.8 GB of 15.5 GB: the longest memory value of a usual machine.
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 200,
                    R"({"cpu":{"usagePercent":37},"mem":{"used":9448928051,"total":16642998272,"free":7194070221},"disks":[]})"});
    // The page's width in the shell of a 1200-pixel window (side navigation and gaps taken off).
    auto page = makePage(1h, 1068);
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    spinFor(5ms);
    for (int i = 0; i < 3; ++i) {
        auto* tile = page->findChild<QWidget*>(QStringLiteral("loadTile:%1").arg(i));
        ASSERT_NE(tile, nullptr);
        auto* value = tile->findChild<QLabel*>("tileValue");
        // Measured in the label's own font and against the room inside its margins, because a
        // wider text would be cut off.
        EXPECT_LE(value->fontMetrics().horizontalAdvance(value->text()), value->contentsRect().width()) << value->text().toStdString();
    }
    // Makes sure the long memory text was really the one measured; the dash of a missing value
    // would fit in any tile.
    EXPECT_TRUE(tileValue(*page, 2).contains(" / "));
}

TEST_F(HomePageTest, TilesOpenTheirAppsAndTheLoadTilesOpenTheMonitor) {
    auto page = makePage();
    // Nothing waits for loading() to end here: the app tiles and load tiles can be clicked before
    // the first status answer.
    spinFor(5ms);
    auto* files = page->findChild<HomeAppTile*>("appTile:files");
    ASSERT_NE(files, nullptr);
    QTest::mouseClick(files, Qt::LeftButton);
    auto* cpu = page->findChild<ui::NasCard*>("loadTile:0");
    ASSERT_NE(cpu, nullptr);
    QTest::mouseClick(cpu, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"files", "monitor"}));
}

TEST_F(HomePageTest, GreetingUsesTheWelcomeTextOrTheDefaultWithTheUserName) {
    auto page = makePage();
    // The server's own text takes the place of the default only inside home.greetingWithName, so
    // the user's name is added to either.
    const QString base = session->welcome().isEmpty() ? tr("home.greeting") : session->welcome();
    EXPECT_EQ(page->greeting(), tr("home.greetingWithName", {{"greeting", base}, {"name", "ann"}}));
}

// The server's welcome text is read after the sign-in that builds the page (and again when it is edited): the
// greeting on screen takes it when it comes, not at the next resize.
TEST_F(HomePageTest, TheGreetingOnScreenTakesAWelcomeTextThatArrivesLater) {
    test::useChinese();
    auto page = makePage();
    ASSERT_TRUE(spinUntil([&] { return page->findChild<QLabel*>("homeGreeting") != nullptr; }));
    {
        // The server answers on another thread, so its state is changed under its mutex. The block
        // gives the lock back before runTask; a handler that needed it would otherwise wait for
        // this thread while this thread waits for the answer.
        std::lock_guard lock(server.state().mutex);
        server.state().welcome = QStringLiteral("Willkommen im Kiefernhaus");
    }
    runTask(session->loadServerInfo());
    // Looks the label up on every try, as the page may have replaced it in the meantime.
    const auto shown = [&] {
        auto* greeting = page->findChild<QLabel*>("homeGreeting");
        return greeting ? greeting->text() : QString();
    };
    EXPECT_TRUE(spinUntil([&] { return shown().contains(QStringLiteral("Willkommen im Kiefernhaus")); })) << shown().toStdString();
}

TEST_F(HomePageTest, DraggingRewritesTheSavedOrderWithEveryApp) {
    runTask(settings.store.setString(HomePage::kOrderKey, "files,photo,unknown"));
    auto page = makePage();
    // "unknown" is skipped, and after the two saved ids the default order goes on with "video".
    EXPECT_EQ(page->appIds().mid(0, 3), (QStringList{"files", "photo", "video"}));
    page->moveApp("discover", "files");  // the fourth onto the first
    EXPECT_EQ(page->appIds().mid(0, 4), (QStringList{"discover", "files", "photo", "video"}));
    // The order on the page changes at once, but the store is written later, so the test has to
    // wait for it.
    ASSERT_TRUE(spinUntil([&] { return settings.store.getString(HomePage::kOrderKey)->startsWith("discover,"); }));
    const QString stored = *settings.store.getString(HomePage::kOrderKey);
    EXPECT_FALSE(stored.contains("unknown"));
    // Three ids were saved before; one move writes the complete list of the visible apps, which
    // also gets rid of the unknown one.
    EXPECT_EQ(stored.split(',').size(), 13);

    page->moveApp("photo", "photo");
    EXPECT_EQ(page->appIds().mid(0, 4), (QStringList{"discover", "files", "photo", "video"}));
}

TEST_F(HomePageTest, CompactWidthPutsTheApplicationsFirst) {
    // The two widths on either side of the limit: 599 is still compact, 600 no longer.
    for (const auto& [width, compact] : {std::pair{599, true}, std::pair{600, false}}) {
        auto page = makePage(1h, width);
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        // The viewport is what counts, and the scroll bar comes or goes as the sections are built and filled.
        ASSERT_TRUE(spinUntil([&] {
            if (page->viewport()->width() == width) return true;
            // Adds what the scroll bar takes: if a page of 599 leaves a viewport of 584, the page
            // becomes 614 wide. Returning false has the result checked again after the next
            // layout, as the bar may have gone by then.
            page->resize(page->width() + width - page->viewport()->width(), 800);
            return false;
        }));
        EXPECT_EQ(page->isCompact(), compact) << width;
        // Comparing the order with `compact` covers both cases: applications above the status when
        // compact, below it otherwise. The width is checked again because moving the sections can
        // bring the scroll bar back or take it away.
        const auto settled = [&] {
            auto* apps = page->findChild<QWidget*>("homeApps");
            auto* status = page->findChild<QWidget*>("homeStatus");
            return apps && status && (apps->y() < status->y()) == compact && page->viewport()->width() == width;
        };
        EXPECT_TRUE(spinUntil(settled)) << width;
    }
}

// The reason the figures are old is told again in the language switched to.
TEST_F(HomePageTest, TheStaleNoticeFollowsALanguageSwitch) {
    test::useChinese();
    server.addKnob({.pathRegex = "/api/v1/system/monitor", .method = "GET", .status = 500, .body = ""});
    auto page = makePage();
    ASSERT_TRUE(spinUntil([&] { return page->findChild<QLabel*>("homeStale") != nullptr; }));
    // Without this the wait below could succeed on a notice that was never in Chinese.
    ASSERT_TRUE(test::holdsChinese(page->findChild<QLabel*>("homeStale")->text()));
    test::switchToEnglish(settings.store);
    // The switch may replace the label, so it is looked up on each try and may be missing for a
    // moment.
    ASSERT_TRUE(spinUntil([&] {
        auto* notice = page->findChild<QLabel*>("homeStale");
        return notice && !test::holdsChinese(notice->text());
    })) << page->findChild<QLabel*>("homeStale")->text().toStdString();
    EXPECT_EQ(page->findChild<QLabel*>("homeStale")->text(), tr("home.statusFailed", {{"reason", tr("error.server", {{"status", "500"}})}}));
    // Gives the language back, so that later tests do not start in English.
    test::useChinese();
}

TEST_F(HomePageTest, ANarrowEnglishWindowShowsEveryAppNameAndTheWholeGreeting) {
    test::useChinese();
    test::switchToEnglish(settings.store);
    auto page = makePage(1h, 420);
    spinFor(5ms);
    for (const QString& id : page->appIds()) {
        auto* tile = page->findChild<HomeAppTile*>("appTile:" + id);
        ASSERT_NE(tile, nullptr) << id.toStdString();
        // Records the texts the tile paints instead of reading a label. A name broken over lines
        // comes as several pieces, which are joined with blanks below; a shortened one no longer
        // equals the full name.
        test::PaintedTextRecorder painted(tile->size());
        tile->render(&painted);
        const AppDescriptor* app = AppRegistry::byId(id);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(painted.texts().join(' '), tr(app->nameKey)) << "cut: " << id.toStdString();
    }
    auto* greeting = page->findChild<QLabel*>("homeGreeting");
    ASSERT_NE(greeting, nullptr);
    test::PaintedTextRecorder painted(greeting->size());
    greeting->render(&painted);
    // U+2026 is the ellipsis that Qt puts where it shortens a text.
    EXPECT_FALSE(painted.texts().join(' ').contains(QChar(0x2026))) << painted.texts().join('|').toStdString();
    test::useChinese();
}

}  // namespace
}  // namespace nas
