// The web terminal under a flood from the stand-in's fake shell (50 MB of output): the longest time the event loop
// is kept from other work, how often the output repaints, and how much text the terminal keeps. The shell runs on a
// thread of its own, so only the client's work is on this event loop.
#include "core/api_session.h"
#include "core/credential_store.h"
#include "features/terminal/terminal_output.h"
#include "features/terminal/terminal_page.h"
#include "support/bench_main.h"
#include "support/gap_stats.h"
#include "support/loop_probe.h"
#include "support/run_task.h"
#include "support/temp_settings.h"
#include "testserver/terminal/terminal_front.h"
#include "testserver/test_server.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

using namespace std::chrono_literals;

void BM_TerminalFlood(benchmark::State& state) {
    const int megabytes = int(state.range(0));
    testserver::TestServer server;
    if (!server.start()) return nas::bench::failBench(state, "the stand-in server did not start");
    server.createUser("bench-admin", "pw-bench-1", true);
    testserver::TerminalFront front(server.state(), server.port());
    if (!front.start()) return nas::bench::failBench(state, "the fake shell did not start");
    nas::test::TempSettings settings;
    nas::MemoryCredentialStore keychain;
    nas::ApiSession session(settings.store, keychain);
    session.configure(front.baseUrl());
    nas::test::runTask(session.login("bench-admin", "pw-bench-1"));

    for (auto _ : state) {
        QWidget window;
        auto* terminal = new nas::PtyTerminal(session);
        (new QVBoxLayout(&window))->addWidget(terminal);
        window.resize(1000, 700);
        window.show();
        if (!nas::test::spinUntil([&] { return terminal->shownText().contains("Welcome"); }))
            return nas::bench::failBench(state, "the shell did not greet");

        // The loop probe's longest gap is the longest stall of the loop; a second 1 ms timer watches the repaints
        // and the kept text.
        QElapsedTimer clock;
        clock.start();
        qint64 lastFlushAt = -1, shortestFlushGap = 1'000'000;
        int flushesSeen = terminal->flushCount();
        qsizetype mostKept = 0;
        QTimer watch;
        watch.setTimerType(Qt::PreciseTimer);
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (terminal->flushCount() != flushesSeen) {
                flushesSeen = terminal->flushCount();
                if (lastFlushAt >= 0) shortestFlushGap = std::min(shortestFlushGap, now - lastFlushAt);
                lastFlushAt = now;
            }
            mostKept = std::max<qsizetype>(mostKept, terminal->outputView()->document()->characterCount());
        });
        const int flushesBefore = terminal->flushCount();
        std::optional<nas::bench::LoopProbe> probe;
        probe.emplace();
        watch.start();
        terminal->send(QStringLiteral("flood %1\r").arg(megabytes));
        const bool done = nas::test::spinUntil(
            [&] {
                // The whole text only once the last line is a prompt: copying it out on every turn would cost the
                // loop more than the terminal does.
                QTextDocument* shown = terminal->outputView()->document();
                return shown->lastBlock().text().endsWith("~ $ ") && !terminal->shownText().contains("Welcome");
            },
            300s);
        watch.stop();
        const nas::bench::GapStats stalls = probe->stats();
        probe.reset();
        if (!done) return nas::bench::failBench(state, "the flood did not end");
        const double seconds = double(clock.elapsed()) / 1000;
        QTextDocument* document = terminal->outputView()->document();
        nas::bench::reportStall(state, "longest_stall_ms", stalls);
        state.counters["repaints"] = terminal->flushCount() - flushesBefore;
        state.counters["repaint_gap_min_ms"] = double(shortestFlushGap);
        state.counters["kept_chars_max"] = double(mostKept);
        state.counters["kept_lines"] = document->blockCount();
        state.counters["MB_per_s"] = megabytes / seconds;
        state.counters["bound_chars"] = double(nas::TerminalOutputBound::kMaxChars);
        state.SetIterationTime(seconds);
    }
}

}  // namespace

BENCHMARK(BM_TerminalFlood)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

NAS_BENCHMARK_WIDGETS_MAIN()
