// The accounts page with 5,000 users: the longest event-loop stall while the list is read and shown, the time of
// one search keystroke (filter and repaint), and the longest stall while a user is opened (card, tabs, policy).
// The goal for each is a frame, 16 ms.
#include "core/api_session.h"
#include "core/credential_store.h"
#include "features/accounts/accounts_page.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "support/bench_main.h"
#include "support/loop_probe.h"
#include "support/run_task.h"
#include "support/temp_settings.h"
#include "testserver/test_server.h"

#include <QElapsedTimer>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

using nas::Json;
using namespace std::chrono_literals;

// The generated answer, the row count that Stage waits for and the index range in BM_OpenUser all
// use this number, so they change together.
constexpr int kUsers = 5000;

// Builds the whole list as one JSON body. The remainders mix the rows: i = 0 is disabled and has a
// phone and a remark, i = 3 has the phone "555-03" and no remark, i = 4 has the remark "desk 4"
// and no phone.
std::string userListAnswer() {
    Json items = Json::array();
    for (int i = 0; i < kUsers; ++i) {
        const std::string n = std::to_string(i);
        items.push_back({{"id", std::to_string(1000 + i)}, {"username", "member-" + n}, {"role", "user"}, {"disabled", i % 17 == 0},
                         {"totpEnabled", i % 5 == 0}, {"scopes", Json::array({"files:read", "photo:read", "photo:write"})},
                         {"phone", i % 3 ? "" : "555-0" + n}, {"remark", i % 4 ? "" : "desk " + n}, {"lastLoginAt", 1'700'000'000 + i}});
    }
    return nas::writeJsonBytes(Json{{"items", items}}).toStdString();
}

// One stand-in server, an administrator's session on it and the page in a shown window, for the whole program.
struct Stage {
    testserver::TestServer server;
    nas::test::TempSettings settings;
    nas::MemoryCredentialStore keychain;
    std::unique_ptr<nas::ApiSession> session;
    std::unique_ptr<QWidget> window;
    // A plain pointer, because the layout makes the page a child of the window, which deletes it.
    nas::AccountsPage* page = nullptr;
    // Stays false when the server does not start or the rows do not arrive in time. Each benchmark
    // checks it before it touches the page.
    bool ok = false;

    Stage() {
        if (!server.start()) return;
        server.createUser("admin", "bench-pass-1", true);
        // The canned answer is in place before the page exists, so the page's first load already
        // gets the full list.
        server.addKnob({.pathRegex = "/api/v1/accounts/users", .method = "GET", .status = 200, .body = userListAnswer()});
        settings.loadFrom(R"({"guide.seen.v1":true})");
        session = std::make_unique<nas::ApiSession>(settings.store, keychain);
        session->configure(server.baseUrl());
        nas::test::runTask(session->login("admin", "bench-pass-1"));
        nas::I18n::instance().setLoader(nas::loadLocaleAsset);
        nas::test::runTask(nas::I18n::instance().load("en-US"));
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        page = new nas::AccountsPage(*session);
        column->addWidget(page);
        window->resize(1200, 800);
        window->show();
        // The loading flag alone does not tell how many rows arrived, so the size is checked as
        // well.
        ok = nas::test::spinUntil([&] { return !page->usersLoading() && page->users().size() == size_t(kUsers); }, 60s);
    }
};

Stage& stage() {
    // Made on the first call and never deleted, so no widget is destroyed at exit after the
    // application object has gone.
    static Stage* s = new Stage;
    return *s;
}

// Only marks the benchmark as failed and then returns normally, so a caller must check ok itself
// and leave.
void requireStage(benchmark::State& state) {
    if (!stage().ok) nas::bench::failBench(state, "the stand-in server or the page did not come up");
}

// Runs `step` once per iteration, then shows the window; reports the longest stall seen.
template <class Step>
void measureStalls(benchmark::State& state, Step step) {
    requireStage(state);
    if (!stage().ok) return;
    nas::bench::GapStats stalls;
    for (auto _ : state) {
        // A new probe for each iteration, so that the time between iterations is not taken for a
        // stall.
        nas::bench::LoopProbe probe;
        step();
        stage().window->repaint();
        // Runs the event loop a little longer while the probe is alive, so that work the step left
        // queued is measured too.
        nas::test::spinFor(20ms);
        stalls.merge(probe.stats());
    }
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
}

void BM_LoadAndShowUsers(benchmark::State& state) {
    measureStalls(state, [] { nas::test::runTask(stage().page->_loadUsers(), 60s); });
}

void BM_SearchKeystroke(benchmark::State& state) {
    requireStage(state);
    if (!stage().ok) return;
    // Found by object name: renaming the list in the page needs the same change here.
    auto* list = stage().window->findChild<QListView*>("usersList");
    // The queries grow and then shrink, so both narrowing and widening the list are timed. The
    // index wraps after ten: i = 9 gives the empty query, i = 10 gives "m" again.
    const QStringList queries = {"m", "me", "mem", "member-1", "member-12", "member-123", "member-12", "member-1", "mem", ""};
    int i = 0;
    qint64 worstNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        stage().page->setQuery(queries[i++ % queries.size()]);
        // repaint() paints at once, inside the clock; update() would only queue the paint for
        // later.
        list->viewport()->repaint();
        worstNs = std::max(worstNs, clock.nsecsElapsed());
    }
    // The run can end in the middle of the queries, so the filter is cleared for the benchmarks
    // that share this page.
    stage().page->setQuery({});
    state.counters["worst_keystroke_ms"] = double(worstNs) / 1e6;
}

void BM_OpenUser(benchmark::State& state) {
    int n = 0;
    measureStalls(state, [&n] {
        // Steps of 37 open a different user each time, at rows 0, 37, 74 and so on up to 333 in
        // the tenth iteration. The row is copied, so it does not depend on the page's list while
        // the user opens.
        const nas::Json user = stage().page->users()[size_t(n++ * 37 % kUsers)];
        stage().page->_selectUser(user);
        nas::test::spinUntil([&] { return !stage().page->policy().loading; }, 20s);
    });
}

}  // namespace

// Benchmarks run in the order they are registered, and all three use the same Stage.
BENCHMARK(BM_LoadAndShowUsers)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenUser)->Iterations(10)->Unit(benchmark::kMillisecond);

NAS_BENCHMARK_WIDGETS_MAIN()
