#include "core/platform/fake_recursive_watcher.h"
#include "features/sync/engine/sync_scheduler.h"
#include "nas_core/api/json/json_parse.h"
#include "support/temp_settings.h"
#include "sync_engine_fixture.h"
#include "testserver/sync_planner.h"

namespace nas {
namespace {

using test::runTask;
using test::spinFor;
using test::spinUntil;

constexpr qint64 kNow = 1800000000000;  // ms

class SyncSchedulerTest : public test::SyncEngineTest {
protected:
    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();
    std::shared_ptr<FakeRecursiveWatcher> watchers = std::make_shared<FakeRecursiveWatcher>();
    bool signedIn = true;
    std::unique_ptr<SyncScheduler> scheduler;

    void SetUp() override {
        SyncEngineTest::SetUp();
        // The quiet time after a change never ends on its own here: a test ends it (the watcher's _expireDebounces),
        // so that a busy machine cannot end it in the middle of a burst of changes.
        scheduler = makeScheduler(std::chrono::hours(1));
    }
    std::unique_ptr<SyncScheduler> makeScheduler(std::chrono::milliseconds debounce) {
        return std::make_unique<SyncScheduler>(
            *engine, settings.store,
            [this] { return signedIn ? std::optional<SyncConnection>(SyncConnection{client(), *token}) : std::nullopt; },
            IoSyncFs(runner, [] { return QStringLiteral("NAS-PC"); }), watchers,
            SyncScheduler::Options{.tickInterval = std::chrono::milliseconds(50), .debounce = debounce, .nowMs = [] { return kNow; }});
    }
    void TearDown() override {
        scheduler.reset();
        SyncEngineTest::TearDown();
    }

    // A task of this user whose folder exists; `lastRunAt` is set on the server's record.
    SyncTask addTask(const std::string& name, Json extra, std::optional<qint64> lastRunAt = std::nullopt) {
        extra["name"] = name;
        const SyncTask t = makeTask(extra);
        if (lastRunAt) server.state().slot<testserver::SyncBook>().tasks[t.id.toStdString()].task["lastRunAt"] = *lastRunAt;
        return t;
    }
    std::set<std::string> plannedTasks() {
        std::set<std::string> ids;
        for (const auto& r : requestsTo("/api/v1/sync/plan")) ids.insert(parseJson(r.body)["taskId"].get<std::string>());
        return ids;
    }
    void enableAuto() { runTask(settings.store.setBool("sync.auto", true)); }
};

Json interval(qint64 minutes, bool realtime = false) { return Json{{"intervalMinutes", minutes}, {"realtime", realtime}}; }

TEST_F(SyncSchedulerTest, RunsTheDueTasksOfThisDeviceOneAfterAnother) {
    enableAuto();
    const qint64 nowS = kNow / 1000;
    const std::string never = addTask("never run", {{"syncConfig", interval(30)}}).id.toStdString();
    const std::string almost = addTask("29:59 ago", {{"syncConfig", interval(30)}}, nowS - 30 * 60 + 1).id.toStdString();
    const std::string exactly = addTask("30:00 ago", {{"syncConfig", interval(30)}}, nowS - 30 * 60).id.toStdString();
    const std::string off = addTask("interval 0", {{"syncConfig", interval(0)}}).id.toStdString();
    const std::string other = addTask("other device", {{"deviceId", "win-elsewhere"}, {"syncConfig", interval(1)}}).id.toStdString();
    const std::string mine = addTask("this device", {{"deviceId", "host-nas-pc"}, {"syncConfig", interval(1)}}).id.toStdString();
    const std::string upper = addTask("case differs", {{"deviceId", "host-NAS-PC"}, {"syncConfig", interval(1)}}).id.toStdString();

    runTask(scheduler->_tick());
    EXPECT_EQ(scheduler->deviceId(), "host-nas-pc");
    EXPECT_EQ(plannedTasks(), (std::set<std::string>{never, exactly, mine}));
    ASSERT_EQ(runner->calls().size(), 1u);
    EXPECT_EQ(runner->calls()[0].limit, std::chrono::milliseconds(6000));

    // The device id is resolved once per process.
    runTask(scheduler->_tick());
    EXPECT_EQ(runner->calls().size(), 1u);
    (void)almost, (void)off, (void)other, (void)upper;
}

TEST(SyncTaskDue, LastRunTimesOutOfRangeStayInRange) {
    struct Case {
        const char* name;
        Json lastRunAt;
        bool due;
    } cases[] = {
        {"an hour ago", kNow / 1000 - 3600, true},
        {"far in the future", 9.3e15, false},
        {"past the 64-bit range", 1.8e19, false},
        {"far before 1970", -9.3e15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SyncTask task = SyncTask::fromJson(Json{{"id", "t"}, {"lastRunAt", c.lastRunAt}, {"syncConfig", {{"intervalMinutes", 30}}}});
        EXPECT_EQ(isSyncTaskDue(task, kNow), c.due);
    }
}

TEST_F(SyncSchedulerTest, TicksWatchWithoutAutoSyncAndDoNothingWhenSignedOut) {
    const SyncTask rt = addTask("realtime", {{"syncConfig", interval(5, true)}});
    signedIn = false;
    const size_t before = server.requests().size();
    runTask(scheduler->_tick());
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_EQ(watchers->liveCount(), 0u);
    EXPECT_TRUE(runner->calls().empty());

    signedIn = true;
    runTask(scheduler->_tick());
    EXPECT_TRUE(watchers->isWatching(rt.localDir));
    EXPECT_TRUE(plannedTasks().empty());  // "sync.auto" is off

    // A failing task list is only logged; the next tick works again.
    server.addKnob({.pathRegex = "/api/v1/sync/tasks", .status = 500, .body = "{}"});
    runTask(scheduler->_tick());
    server.clearKnobs();
    enableAuto();
    runTask(scheduler->_tick());
    EXPECT_EQ(plannedTasks(), std::set<std::string>{rt.id.toStdString()});
}

// A scheduler destroyed while its tick waits for the task list: the tick ends without touching it (its watcher
// would otherwise start watches for a scheduler that is gone).
TEST_F(SyncSchedulerTest, ATickOutlivedByItsSchedulerTouchesNothing) {
    const SyncTask rt = addTask("realtime", {{"syncConfig", interval(5, true)}});
    runTask(scheduler->_tick());  // the device id is known
    ASSERT_TRUE(watchers->isWatching(rt.localDir));
    scheduler->stop();
    ASSERT_EQ(watchers->liveCount(), 0u);
    const int starts = watchers->startCount();
    const size_t asked = requestsTo("/api/v1/sync/tasks").size();
    // Gone before the task list can have come: no turn of the event loop lies between.
    auto tick = scheduler->_tick();
    scheduler.reset();
    runTask(std::move(tick));
    EXPECT_GT(requestsTo("/api/v1/sync/tasks").size(), asked) << "the tick asked for the task list";
    EXPECT_EQ(watchers->startCount(), starts);
    EXPECT_EQ(watchers->liveCount(), 0u);
}

TEST_F(SyncSchedulerTest, ChangesStartOneDebouncedRunOfTasksOfThisDeviceOnly) {
    const SyncTask rt = addTask("realtime", {{"syncConfig", interval(0, true)}});
    test::LocalTree otherFolder;
    const SyncTask foreign = addTask("foreign", {{"deviceId", "win-elsewhere"}, {"localDir", otherFolder.root().toStdString()},
                                           {"syncConfig", interval(0, true)}});
    // A task of this device whose folder the server named and nobody chose here.
    test::LocalTree unchosenFolder;
    const SyncTask unchosen = addTask("unchosen", {{"localDir", unchosenFolder.root().toStdString()}, {"syncConfig", interval(0, true)}});
    runTask(scheduler->_tick());
    ASSERT_TRUE(watchers->isWatching(rt.localDir));
    ASSERT_TRUE(watchers->isWatching(foreign.localDir));  // watched, but never run here

    for (int i = 0; i < 10; ++i) {
        for (const SyncTask* t : {&rt, &foreign, &unchosen}) watchers->fireChange(t->localDir);
        spinFor(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(plannedTasks().empty());  // still inside the quiet time
    scheduler->watcher()._expireDebounces();
    ASSERT_TRUE(spinUntil([&] { return !plannedTasks().empty() && !engine->isRunning(rt.id); }));
    scheduler->watcher()._expireDebounces();  // nothing waits any more
    spinFor(std::chrono::milliseconds(250));
    EXPECT_EQ(requestsTo("/api/v1/sync/plan").size(), 1u);
    EXPECT_EQ(plannedTasks(), std::set<std::string>{rt.id.toStdString()});
    EXPECT_EQ(requestsTo("/api/v1/sync/report").size(), 1u);  // no refused run of the unchosen folder either
}

TEST_F(SyncSchedulerTest, TheQuietTimeEndsOnItsOwn) {
    scheduler = makeScheduler(std::chrono::milliseconds(50));
    const SyncTask rt = addTask("realtime", {{"syncConfig", interval(0, true)}});
    runTask(scheduler->_tick());
    ASSERT_TRUE(watchers->isWatching(rt.localDir));
    watchers->fireChange(rt.localDir);
    EXPECT_TRUE(spinUntil([&] { return plannedTasks() == std::set<std::string>{rt.id.toStdString()}; }));
}

TEST_F(SyncSchedulerTest, ADebounceThatExpiresDuringARunDoesNothing) {
    const SyncTask rt = addTask("realtime", {{"syncConfig", interval(0, true)}});
    runTask(scheduler->_tick());
    scriptPlan(Json::array(), 0, 400);
    auto manual = engine->run(rt);
    ASSERT_TRUE(engine->isRunning(rt.id));
    watchers->fireChange(rt.localDir);
    scheduler->watcher()._expireDebounces();  // the quiet time ends while the run is under way
    runTask(std::move(manual));
    spinFor(std::chrono::milliseconds(200));
    EXPECT_EQ(requestsTo("/api/v1/sync/plan").size(), 1u);
}

TEST_F(SyncSchedulerTest, WatchesFollowTheTaskList) {
    const SyncTask rt = addTask("realtime", {{"syncConfig", interval(0, true)}});
    const SyncTask missing = addTask("missing folder", {{"localDir", local.path("absent").toStdString()}, {"syncConfig", interval(0, true)}});
    runTask(scheduler->_tick());
    EXPECT_TRUE(watchers->isWatching(rt.localDir));
    EXPECT_FALSE(watchers->isWatching(missing.localDir));
    EXPECT_EQ(watchers->startCount(), 1);

    // The first error ends the watch; the next tick starts it again.
    watchers->fireError(rt.localDir, "overflow");
    EXPECT_TRUE(spinUntil([&] { return !watchers->isWatching(rt.localDir); }));
    runTask(scheduler->_tick());
    EXPECT_TRUE(watchers->isWatching(rt.localDir));
    EXPECT_EQ(watchers->startCount(), 2);

    // Real-time switched off: the watch ends at the next tick.
    Json body{{"id", rt.id.toStdString()}, {"name", "realtime"}, {"localDir", rt.localDir.toStdString()}, {"remoteDir", kRemoteDir},
              {"syncConfig", interval(0, false)}};
    runTask(client().syncTaskUpsert(body));
    runTask(scheduler->_tick());
    EXPECT_FALSE(watchers->isWatching(rt.localDir));
}

TEST_F(SyncSchedulerTest, SwitchingAndTheTimer) {
    EXPECT_FALSE(scheduler->enabled());
    EXPECT_EQ(scheduler->intervalMin(), 30);
    int notified = 0;
    auto remove = SyncScheduler::addStateListener([&notified] { ++notified; });
    runTask(scheduler->setIntervalMinutes(15));
    EXPECT_EQ(scheduler->intervalMin(), 15);
    runTask(scheduler->setEnabled(false));
    EXPECT_FALSE(scheduler->isStarted());
    runTask(scheduler->setEnabled(true));
    EXPECT_TRUE(scheduler->enabled());
    EXPECT_TRUE(scheduler->isStarted());
    EXPECT_EQ(notified, 2);
    remove();
    runTask(scheduler->setEnabled(true));
    EXPECT_EQ(notified, 2);

    const SyncTask rt = addTask("realtime", {{"syncConfig", interval(0, true)}});
    ASSERT_TRUE(spinUntil([&] { return watchers->isWatching(rt.localDir); }));  // a timer tick came
    scheduler->stop();
    EXPECT_FALSE(scheduler->isStarted());
    EXPECT_EQ(watchers->liveCount(), 0u);
}

}  // namespace
}  // namespace nas
