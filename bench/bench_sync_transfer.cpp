// Upload and download of one large file (1 GiB; SYNC_BENCH_MIB changes it) through the sync engine to the stand-in
// server on loopback, against curl moving the same bytes to and from the same server, with the engine's peak memory.
#include "core/http_transport.h"
#include "features/sync/engine/sync_engine.h"
#include "nas_core/settings_store.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include "support/bench_main.h"
#include "support/bench_peer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using nas::bench::Peer;
using nas::bench::resetPeak;
using nas::bench::seconds;
using nas::bench::statusBytes;


using nas::Json;

// An unset, non-numeric or negative value falls back to 1024 MiB. The product is computed in 64
// bits, so 2048 MiB and more do not overflow an int.
qint64 benchBytes() {
    const qint64 mib = qEnvironmentVariableIntValue("SYNC_BENCH_MIB");
    return (mib > 0 ? mib : 1024) * 1024 * 1024;
}

// Creates the task on the server, then reads the list back and takes its last entry, which relies
// on the newest task being listed last. Both tasks get the same remote folder, so the download run
// fetches what the upload run put there.
nas::SyncTask makeTask(const nas::ApiClient& client, const QString& localDir, const char* name) {
    nas::test::runTask(client.syncTaskUpsert(Json{{"name", name}, {"localDir", localDir.toStdString()}, {"remoteDir", "/home/admin/bench"}}));
    return nas::readSyncTaskList(nas::test::runTask(client.syncTaskList())).back();
}

void BM_SyncTransfer(benchmark::State& state) {
    const qint64 size = benchBytes();
    Peer peer;
    if (!peer.start()) {
        nas::bench::failBench(state, "the stand-in server did not start");
        return;
    }
    QTemporaryDir up, down;
    {
        // The enclosing block closes the file, and so flushes it, before the engine or curl reads
        // it.
        QFile file(up.filePath("big.bin"));
        file.open(QIODevice::WriteOnly);
        QByteArray block(4 << 20, 'v');
        // The last write is cut to what remains: 6 MiB is written as 4 and then 2. The counter
        // still grows by a whole block, which ends the loop.
        for (qint64 written = 0; written < size; written += block.size()) file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }
    const nas::ApiClient client = peer.client();
    QTemporaryDir settingsDir;
    nas::SettingsStore settings(settingsDir.filePath("settings.json"));
    nas::SyncLocalFolders folders(settings);
    nas::test::runTask(folders.add(up.path()));
    nas::test::runTask(folders.add(down.path()));
    // The callback captures the client and the peer by reference, so both are declared before the
    // engine and outlive it.
    nas::SyncEngine engine([&] { return std::optional<nas::SyncConnection>(nas::SyncConnection{client, peer.token}); }, folders);
    const nas::SyncTask upload = makeTask(client, up.path(), "bench upload");
    const nas::SyncTask download = makeTask(client, down.path(), "bench download");
    const double mib = double(size) / (1 << 20);

    for (auto _ : state) {
        // Resident memory before the first run is subtracted from both peaks, so the figures show
        // growth: a peak of 95 MiB over a baseline of 80 is reported as 15.
        const qint64 baseline = statusBytes("VmRSS:");
        resetPeak();
        QElapsedTimer clock;
        clock.start();
        // The event loop sleeps between events while the runs go on, as in the application.
        const nas::SyncRunResult sent = QCoro::waitFor(engine.run(upload));
        const double upSeconds = seconds(clock);
        const qint64 upPeak = statusBytes("VmHWM:") - baseline;

        // Clears the upload's high-water mark so that it cannot pass for the download's. The
        // baseline stays the same, so memory still held from the upload counts here too.
        resetPeak();
        clock.restart();
        // This has to follow the upload, which puts the file into the shared remote folder.
        const nas::SyncRunResult got = QCoro::waitFor(engine.run(download));
        const double downSeconds = seconds(clock);
        const qint64 downPeak = statusBytes("VmHWM:") - baseline;
        // The counts matter as well as the ok flags: a run that succeeded without moving exactly
        // one file would give a meaningless speed.
        if (!sent.ok || sent.up != 1 || !got.ok || got.down != 1) {
            nas::bench::failBench(state, "the sync runs failed");
            return;
        }

        // The same bytes with curl, the upload streamed from disk.
        const std::optional<double> curlUp = peer.curlUploadSeconds(up.filePath("big.bin"), "home%2Fadmin%2Fcurl.bin");
        // Fetches the very file the engine uploaded, while curl's own upload went outside the
        // tasks' remote folder.
        const std::optional<double> curlDown = peer.curlDownloadSeconds("home%2Fadmin%2Fbench%2Fbig.bin");
        // Both times are dereferenced below, so a missing one ends the benchmark here.
        if (!curlUp || !curlDown) {
            nas::bench::failBench(state, "the curl reference failed; no ratio measured");
            return;
        }

        state.counters["upload_MBps"] = mib / upSeconds;
        state.counters["download_MBps"] = mib / downSeconds;
        // These are ratios of times, so above 1 means slower than curl: 3 s against 2 s gives 1.5.
        state.counters["upload_vs_curl"] = upSeconds / *curlUp;
        state.counters["download_vs_curl"] = downSeconds / *curlDown;
        state.counters["curl_upload_MBps"] = mib / *curlUp;
        state.counters["curl_download_MBps"] = mib / *curlDown;
        state.counters["upload_peak_MiB"] = double(upPeak) / (1 << 20);
        state.counters["download_peak_MiB"] = double(downPeak) / (1 << 20);
        std::printf("upload %.0f MiB/s, curl %.0f MiB/s (%.2fx curl), peak +%.1f MiB; download %.0f MiB/s, curl %.0f MiB/s (%.2fx curl), peak +%.1f MiB\n",
                    mib / upSeconds, mib / *curlUp, upSeconds / *curlUp, double(upPeak) / (1 << 20), mib / downSeconds, mib / *curlDown,
                    downSeconds / *curlDown, double(downPeak) / (1 << 20));
    }
}
// The folders and tasks are set up once, outside the loop, and each run is expected to move one
// file, which suits a single iteration.
BENCHMARK(BM_SyncTransfer)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

NAS_BENCHMARK_MAIN()
