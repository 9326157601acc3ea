// Saving a large server file (1 GiB; PHOTO_BENCH_MIB changes it) with PhotoDownload against curl fetching the same
// address from the same stand-in server (a program of its own on loopback), and the saver's peak memory.
#include "features/photo/shared/photo_download_io.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/models/files.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using nas::bench::failBench;
using nas::bench::Peer;

// An unset, non-numeric, zero or negative variable falls back to 1024 MiB. With PHOTO_BENCH_MIB=64
// the result is 64 * 1024 * 1024 = 67,108,864 bytes. Holding the number as qint64 keeps the
// product in 64 bits, so sizes of 2 GiB and more do not overflow.
qint64 benchBytes() {
    const qint64 mib = qEnvironmentVariableIntValue("PHOTO_BENCH_MIB");
    return (mib > 0 ? mib : 1024) * 1024 * 1024;
}

void BM_PhotoDownload(benchmark::State& state) {
    const qint64 size = benchBytes();
    Peer peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    QTemporaryDir dir;
    // The server takes a body of at most 512 MiB: the file reaches it in chunks of 256 MiB and a merge.
    constexpr qint64 kChunk = 256 << 20;
    // Rounds up, so that a remainder gets a chunk of its own: 1 GiB gives 4 chunks, 300 MiB gives
    // 2.
    const qint64 chunks = (size + kChunk - 1) / kChunk;
    const QByteArray block(4 << 20, 'p');
    for (qint64 i = 0; i < chunks; ++i) {
        // Each round writes over the same name, so the temporary directory holds one chunk at a
        // time and not a second copy of the whole file.
        const QString part = dir.filePath(QStringLiteral("chunk.bin"));
        {
            // The inner scope closes the file, which flushes it, before curl reads it by name.
            QFile file(part);
            if (!file.open(QIODevice::WriteOnly)) return failBench(state, "cannot write the source file");
            // The last chunk takes only what is left: for 300 MiB the lengths are 256 MiB and then
            // 44 MiB.
            const qint64 length = std::min(kChunk, size - i * kChunk);
            for (qint64 written = 0; written < length; written += block.size())
                file.write(block.constData(), std::min<qint64>(block.size(), length - written));
        }
        const QString address = peer.base + QStringLiteral("/api/v1/files/chunk?path=home%2Fadmin%2Fbig.bin&index=") + QString::number(i) +
                                QStringLiteral("&total=") + QString::number(chunks);
        if (!Peer::curlSeconds({"-H", "Authorization: Bearer " + peer.token, "-H", "content-type: application/octet-stream", "-X", "POST", "-T",
                                part, address}))
            return failBench(state, "the upload of the source file failed");
    }
    const nas::ApiClient client = peer.client();
    try {
        // The merge names the chunk count and the full size, so both must agree with what the loop
        // above uploaded.
        const nas::FilesMergeBody merge{QStringLiteral("/home/admin/big.bin"), chunks, size, std::nullopt};
        nas::test::runTask(client.filesMerge(merge), std::chrono::minutes(10));
    } catch (const std::exception&) {
        return failBench(state, "the merge of the source file failed");
    }
    const QUrl url(peer.base + QStringLiteral("/api/v1/files/download?path=%2Fhome%2Fadmin%2Fbig.bin"));
    const QMap<QString, QString> headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + peer.token}};
    const double mib = double(size) / (1 << 20);

    for (auto _ : state) {
        const QString target = dir.filePath("saved.bin");
        // Every iteration starts without a target, so the size check below cannot pass on a file
        // left by the one before.
        QFile::remove(target);
        // Resident memory is read before the peak is reset; the peak less this baseline is what
        // the download added on top of the running process.
        const qint64 baseline = nas::bench::statusBytes("VmRSS:");
        nas::bench::resetPeak();
        QElapsedTimer clock;
        clock.start();
        try {
            QCoro::waitFor(nas::PhotoDownload::download(url, QUrl(peer.base), headers, target));
        } catch (const nas::Error& e) {
            std::fprintf(stderr, "download failed: %s\n", qPrintable(e.message()));
            return failBench(state, "the download failed");
        }
        // The clock is read first, so that neither the memory reading nor the size check counts as
        // download time.
        const double seconds = nas::bench::seconds(clock);
        const qint64 peak = nas::bench::statusBytes("VmHWM:") - baseline;
        if (QFile(target).size() != size) return failBench(state, "the saved file has the wrong length");
        // curl runs after the peak has been read and while no download is running, so the two
        // transfers do not compete for the loopback or the server.
        const std::optional<double> curl = peer.curlDownloadSeconds("home%2Fadmin%2Fbig.bin");
        if (!curl) return failBench(state, "the curl reference failed; no ratio measured");
        // These counters are assigned, not summed: with more than one iteration the last one's
        // figures would stand.
        state.counters["MBps"] = mib / seconds;
        state.counters["curl_MBps"] = mib / *curl;
        state.counters["time_vs_curl"] = seconds / *curl;
        state.counters["peak_MiB"] = double(peak) / (1 << 20);
        std::printf("download %.0f MiB/s, curl %.0f MiB/s (%.2fx curl's time), peak +%.1f MiB\n", mib / seconds, mib / *curl, seconds / *curl,
                    double(peak) / (1 << 20));
    }
}
BENCHMARK(BM_PhotoDownload)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

NAS_BENCHMARK_MAIN()
