// Upload of one large file (512 MiB; TRANSFER_BENCH_MIB changes it) through the transfer manager, with a server
// session and 4 MiB chunks, to the stand-in server on loopback: throughput and the manager's peak memory, which
// stays near a few chunks because the file is read one chunk at a time. TRANSFER_BENCH_FRESH=1 uploads the file right
// after writing it (then it is read twice). The client's CPU is given as user and system time, next to curl's own
// for the same file (`upload_client_cpu_s` against `curl_cpu_s`).
#include "core/file_identity.h"
#include "features/transfer/transfer_manager.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>

namespace {

using nas::bench::Peer;

constexpr std::chrono::minutes kUploadLimit{30};

qint64 benchBytes() {
    const qint64 mib = qEnvironmentVariableIntValue("TRANSFER_BENCH_MIB");
    return (mib > 0 ? mib : 512) * 1024 * 1024;
}

void BM_TransferUpload(benchmark::State& state) {
    const qint64 size = benchBytes();
    Peer peer;
    if (!peer.start()) {
        nas::bench::failBench(state, "the stand-in server did not start");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("big.bin");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block(4 << 20, 't');
        for (qint64 written = 0; written < size; written += block.size()) file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }
    // A file changed moments before its upload is read a second time before the merge (its change time cannot
    // prove it unchanged yet); the files users upload are older than that.
    if (!qEnvironmentVariableIsSet("TRANSFER_BENCH_FRESH")) std::this_thread::sleep_for(std::chrono::milliseconds(nas::kIdentitySettledMs));
    const auto client = std::make_shared<const nas::ApiClient>(peer.client());
    nas::TransferManager manager([client] { return client; });
    const double mib = double(size) / (1 << 20);
    int round = 0;

    for (auto _ : state) {
        const qint64 baseline = nas::bench::statusBytes("VmRSS:");
        nas::bench::resetPeak();
        const nas::bench::CpuSplit cpuBefore = nas::bench::cpuSplit();
        QElapsedTimer clock;
        clock.start();
        // A folder per round, so that the server never holds the file already.
        const QString folder = QStringLiteral("/home/admin/bench%1").arg(++round);
        nas::test::runTask(manager.addFiles({path}, folder));
        const bool ended = nas::bench::waitUntil([&] { return manager.activeUploads() == 0; }, kUploadLimit);
        const double elapsed = nas::bench::seconds(clock);
        const nas::bench::CpuSplit cpu = nas::bench::cpuSplit() - cpuBefore;
        const qint64 peak = nas::bench::statusBytes("VmHWM:") - baseline;
        nas::TransferManager::TaskPtr done;
        for (const QString& key : manager.taskKeys())
            if (manager.task(key)->remotePath() == folder + "/big.bin") done = manager.task(key);
        if (!ended || !done || !done->completed) {
            nas::bench::failBench(state, "the upload failed");
            return;
        }
        // curl streaming the same file from disk to the same server, as one chunk.
        const nas::bench::CpuSplit curlCpuBefore = nas::bench::cpuSplit(RUSAGE_CHILDREN);
        const std::optional<double> curl = peer.curlUploadSeconds(path, "home%2Fadmin%2Fcurl.bin");
        const nas::bench::CpuSplit curlCpu = nas::bench::cpuSplit(RUSAGE_CHILDREN) - curlCpuBefore;
        if (!curl) {
            nas::bench::failBench(state, "the curl reference failed; no ratio measured");
            return;
        }
        state.counters["upload_MBps"] = mib / elapsed;
        state.counters["upload_vs_curl"] = elapsed / *curl;
        state.counters["curl_upload_MBps"] = mib / *curl;
        state.counters["upload_peak_MiB"] = double(peak) / (1 << 20);
        state.counters["upload_client_cpu_s"] = cpu.total();
        state.counters["upload_client_user_s"] = cpu.user;
        state.counters["upload_client_sys_s"] = cpu.system;
        state.counters["curl_cpu_s"] = curlCpu.total();
        std::printf("transfer upload %.0f MiB/s, curl %.0f MiB/s (%.2fx curl's time), %.2f s of client CPU (user %.2f, sys %.2f; "
                    "curl %.2f: user %.2f, sys %.2f), peak +%.1f MiB for a %.0f MiB file\n",
                    mib / elapsed, mib / *curl, elapsed / *curl, cpu.total(), cpu.user, cpu.system, curlCpu.total(), curlCpu.user,
                    curlCpu.system, double(peak) / (1 << 20), mib);
    }
}
BENCHMARK(BM_TransferUpload)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

NAS_BENCHMARK_MAIN()
