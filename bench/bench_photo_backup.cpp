// The photo backup engine: the MD5 of a large file against md5sum on the same file; a run of generated photos and
// videos to the stand-in server (a program of its own) on loopback against curl sending the same bytes, with the
// longest event-loop stall and the peak memory; a second run over the same files; and the reading of large
// bookkeeping logs. PHOTO_BACKUP_BENCH_MD5_MIB (default 1024), PHOTO_BACKUP_BENCH_FILES (default 300, 0.5 to 8 MB
// each; PHOTO_BACKUP_BENCH_FILE_KB sets the largest size in kB, the smallest a sixteenth of it) and
// PHOTO_BACKUP_BENCH_VIDEOS (default 1, 200 MB each; 0 for none) change the sizes; e.g. 5,000 photos of up to 64 kB
// show what the run's requests cost rather than its bytes. The stand-in server keeps what it
// receives in memory, so the default run stays near 1.5 GB.
#include "core/api_session.h"
#include "core/credential_store.h"
#include "features/photo/backup/engine/backup_digest.h"
#include "features/photo/backup/engine/photo_backup_controller.h"
#include "features/photo/backup/engine/photo_backup_status.h"
#include "features/photo/backup/engine/photo_backup_store.h"
#include "support/run_task.h"
#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <qcoro/qcorotimer.h>

#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using nas::bench::Peer;
using nas::bench::resetPeak;
using nas::bench::seconds;
using nas::bench::statusBytes;

// Unset, unparsable, zero and negative values all give the fallback, so a caller that must accept
// 0 cannot use this.
qint64 envOr(const char* name, qint64 fallback) {
    const qint64 v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}

// `size` bytes that differ from every other file's (the seed goes into every 4 KiB).
bool writeFile(const QString& path, qint64 size, quint32 seed) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // One random mebibyte is generated on the first call and reused, which keeps the preparation
    // of many files quick. The fixed seed makes the contents the same in every run of the program.
    static const QByteArray pattern = [] {
        QByteArray b(1 << 20, '\0');
        QRandomGenerator gen(7);
        for (char& c : b) c = char(gen.generate() & 0xff);
        return b;
    }();
    // The copy shares its data with `pattern` until data() is called below, which detaches it, so
    // the pattern itself stays unchanged for the next file.
    QByteArray block = pattern;
    for (int at = 0; at < block.size(); at += 4096) std::memcpy(block.data() + at, &seed, sizeof seed);
    // These are the bytes a JPEG file begins with. They overwrite part of the seed at offset 0;
    // the copies from offset 4096 on stay whole.
    block[0] = '\xFF', block[1] = '\xD8', block[2] = '\xFF';
    // The same block is written again and again and the last write is cut to fit: 2.5 MiB takes
    // two full blocks and one half. A size of 0 leaves an empty file.
    for (qint64 written = 0; written < size; written += block.size())
        if (file.write(block.constData(), std::min<qint64>(block.size(), size - written)) < 0) return false;
    return true;
}

// The time includes starting the process. A program that cannot start, crashes or exits with an
// error gives no value, so that a failed run is not taken for a fast one.
std::optional<double> md5sumSeconds(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    QProcess md5sum;
    md5sum.start("md5sum", {path});
    // The -1 removes the default limit of 30 s, which a very large file could exceed. The exit
    // status is checked before the code because the code means nothing after a crash.
    if (!md5sum.waitForFinished(-1) || md5sum.exitStatus() != QProcess::NormalExit || md5sum.exitCode() != 0) {
        std::fprintf(stderr, "md5sum failed (exit %d): %s\n", md5sum.exitCode(), md5sum.readAllStandardError().constData());
        return std::nullopt;
    }
    return seconds(clock);
}

// The digest and md5sum are timed one after the other on the same file. The size is set in MiB but
// the rates are in decimal MB: the default 1024 MiB is 1,073,741,824 bytes, or about 1,074 MB.
void BM_BackupMd5(benchmark::State& state) {
    const qint64 size = envOr("PHOTO_BACKUP_BENCH_MD5_MIB", 1024) << 20;
    QTemporaryDir dir;
    const QString path = dir.filePath("big.bin");
    if (!writeFile(path, size, 1)) return nas::bench::failBench(state, "the test file could not be written");
    const double mb = double(size) / 1e6;
    for (auto _ : state) {
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        // waitFor() runs an event loop until the task is done, which is what lets the probe
        // measure how long that loop is held up.
        const std::optional<QString> digest = QCoro::waitFor(nas::backup::md5OfFile(path));
        const double ours = seconds(clock);
        // Without a single tick the probe has measured nothing, and a stall of 0 would look like a
        // perfect result.
        if (!digest || probe.ticks() == 0) return nas::bench::failBench(state, "no digest or no loop measurement");
        const std::optional<double> reference = md5sumSeconds(path);
        if (!reference) return nas::bench::failBench(state, "md5sum failed: no ratio");
        state.counters["MB_per_s"] = mb / ours;
        state.counters["md5sum_MB_per_s"] = mb / *reference;
        // Above 1 means faster than md5sum: 2 s here against 1.5 s there gives 0.75.
        state.counters["ratio_to_md5sum"] = (mb / ours) / (mb / *reference);
        nas::bench::reportStall(state, "longest_stall_ms", probe.stats());
        std::printf("MD5 of %.0f MB: %.0f MB/s, md5sum %.0f MB/s (ratio %.2f), longest event-loop stall %lld ms\n", mb, mb / ours,
                    mb / *reference, *reference / ours, probe.longestMs());
    }
}
// Wall time is the one that counts: the CPU time of this thread would miss work done on other
// threads and in the md5sum process.
BENCHMARK(BM_BackupMd5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The files are made and the session is logged in first. Then come three timed parts in a fixed
// order: the first run, a second run over unchanged files, and curl with the same bytes. Stall and
// peak memory are taken from the first run only.
void BM_BackupRun(benchmark::State& state) {
    const int files = int(envOr("PHOTO_BACKUP_BENCH_FILES", 300));
    // envOr() would turn 0 into the default, but 0 is a valid choice here and means no videos, so
    // the variable is read directly.
    const int videos = qEnvironmentVariableIsSet("PHOTO_BACKUP_BENCH_VIDEOS") ? qEnvironmentVariableIntValue("PHOTO_BACKUP_BENCH_VIDEOS") : 1;
    const qint64 largest = envOr("PHOTO_BACKUP_BENCH_FILE_KB", 8000) * 1000;
    Peer peer;
    if (!peer.start()) return nas::bench::failBench(state, "the stand-in server did not start");
    QTemporaryDir albumsDir, dataDir;
    QStringList paths;
    qint64 totalBytes = 0;
    // The fixed seed gives the same sequence of file sizes each time, so that runs with equal
    // settings can be compared.
    QRandomGenerator gen(11);
    const QDateTime taken(QDate(2024, 3, 5), QTime(7, 8, 9));
    for (int i = 0; i < files + videos; ++i) {
        const bool video = i >= files;
        // By default a photo has 500,000 bytes plus a random 0 to 7,499,999, so it stays just
        // below 8 MB.
        const qint64 size = video ? 200'000'000 : largest / 16 + qint64(gen.bounded(quint32(largest - largest / 16)));
        // The number is padded to five digits, and photos come before videos: file 7 is
        // Camera/00007.jpg, and with the defaults the one video is Camera/00300.mp4.
        const QString path = QDir(albumsDir.path()).filePath(QStringLiteral("Camera/%1.%2").arg(i, 5, 10, QChar('0')).arg(video ? "mp4" : "jpg"));
        QDir().mkpath(QFileInfo(path).path());
        if (!writeFile(path, size, quint32(i + 100))) return nas::bench::failBench(state, "the test files could not be written");
        QFile f(path);
        // Qt sets file times only on an open file. It is opened for reading and writing, so that
        // the contents are not cut off.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(taken, QFileDevice::FileModificationTime);
        paths << path;
        totalBytes += size;
    }
    nas::test::TempSettings settings;
    nas::MemoryCredentialStore keychain;
    // The session uses the settings and the key store by reference, so both are declared before
    // it.
    nas::ApiSession session(settings.store, keychain);
    session.configure(peer.base);
    nas::test::runTask(session.login("admin", "bench-pass-1"));
    auto albums = std::make_shared<nas::FolderPhotoAlbumService>(albumsDir.path());
    nas::backup::PhotoBackupEnvironment env;
    // Albums come from the generated folder, and connectivity and wake lock are fakes, so the
    // machine's own state does not decide whether a run may start. Clock and sleep are real, so
    // any waiting by the engine counts in the measured time.
    env.albums = albums;
    env.connectivity = std::make_shared<nas::FakeConnectivity>();
    env.wakeLock = std::make_shared<nas::FakeScreenWakeLock>();
    env.deviceName = [] { return QStringLiteral("bench"); };
    env.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    env.sleep = [](std::chrono::milliseconds wait) -> QCoro::Task<void> { co_await QCoro::sleepFor(wait); };
    env.storeRoot = dataDir.path();
    nas::backup::PhotoBackupStatus status;
    // The controller reports through this pointer, so `status` has to outlive it and is declared
    // first.
    env.status = &status;
    nas::backup::PhotoBackupController controller(session, env);
    // The stored state and the target folder are settled before the clock starts, because
    // switching the backup on below starts the uploads at once.
    nas::test::runTask(controller.init());
    nas::test::runTask(controller.setTargetDir("/home/admin/backup"));
    const double mb = double(totalBytes) / 1e6;

    for (auto _ : state) {
        // The baseline is taken and the peak reset only after the files are made. The later
        // difference is thus the growth during the run, without the memory used for preparing it.
        const qint64 baseline = statusBytes("VmRSS:");
        resetPeak();
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        // Switching the backup on performs the first run itself, and the task ends when that run
        // has ended; the check of the upload count below relies on this.
        QCoro::waitFor(controller.setEnabled(true));
        const double first = seconds(clock);
        // Peak and stall are read before the second run and curl, which would otherwise add to
        // them.
        const qint64 peak = statusBytes("VmHWM:") - baseline;
        const qint64 stall = probe.longestMs();
        // A run that skipped or failed some files would have sent fewer bytes than `mb` says, and
        // its rate would be too high.
        if (controller.runtime().uploaded != files + videos)
            return nas::bench::failBench(state, "the run did not upload every file");

        // The service counts requests for local files over its whole life, so the second run's
        // share is a difference: 301 before and 301 after means that no file was opened again.
        const int opened = albums->localFileRequests();
        clock.restart();
        QCoro::waitFor(controller.startBackup(nas::backup::BackupTrigger::manual));
        const double second = seconds(clock);
        const int openedAgain = albums->localFileRequests() - opened;

        QStringList args;
        for (int i = 0; i < paths.size(); ++i)
            // One server path for all: each upload replaces the last, so the server holds one file of curl's.
            args << "-T" << paths[i] << QStringLiteral("%1/api/v1/files/chunk?path=/home/admin/curl.bin&index=0&total=1").arg(peer.base);
        // A -T upload would make curl send PUT, so POST is set explicitly. Each file is paired
        // with its own URL and goes whole, as chunk 0 of 1, whereas the engine may split a file
        // into several chunks.
        const std::optional<double> curl = Peer::curlSeconds(QStringList{"-H", "Authorization: Bearer " + peer.token, "-H",
                                                                         "content-type: application/octet-stream", "-X", "POST"} + args);
        if (!curl) return nas::bench::failBench(state, "curl failed: no ratio");
        // One 1 MiB chunk for each worker plus 64 MiB of headroom; 3 workers would give 67 MiB.
        // The bound is only printed beside the measured peak and does not fail the run.
        const qint64 bound = nas::backup::PhotoBackupController::kWorkers * (1 << 20) + (64 << 20);
        state.counters["MB_per_s"] = mb / first;
        state.counters["curl_MB_per_s"] = mb / *curl;
        // Both sent the same bytes, so the times can be divided directly: 4 s for curl and 5 s
        // here give 0.8, and above 1 means faster than curl.
        state.counters["ratio_to_curl"] = *curl / first;
        state.counters["longest_stall_ms"] = double(stall);
        state.counters["peak_rss_over_baseline_MiB"] = double(peak) / (1 << 20);
        state.counters["second_run_s"] = second;
        state.counters["second_run_files_opened"] = openedAgain;
        std::printf("Run of %d files (%.0f MB): %.1f s, %.0f MB/s; curl %.0f MB/s (ratio %.2f); longest stall %lld ms; peak RSS +%.1f MiB "
                    "(bound +%.0f MiB with 1 MiB chunks); second run %.3f s, %d files opened\n",
                    files + videos, mb, first, mb / first, mb / *curl, *curl / first, stall, double(peak) / (1 << 20),
                    double(bound) / (1 << 20), second, openedAgain);
    }
}
BENCHMARK(BM_BackupRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three logs are written in the store's own line formats and then read through the store. The
// lookups below depend on exactly these contents, so a change of format or numbers here must be
// made there too.
void BM_BackupLogs(benchmark::State& state) {
    QTemporaryDir dir;
    const QString store = QDir(dir.path()).filePath("photo_backup/bench");
    QDir().mkpath(store);
    {
        // The files are local to this block: leaving it closes them and flushes the buffered lines
        // before the store reads anything.
        QFile handled(QDir(store).filePath("handled.jsonl")), hashes(QDir(store).filePath("hash.jsonl")),
            records(QDir(store).filePath("files.jsonl"));
        if (!handled.open(QIODevice::WriteOnly) || !hashes.open(QIODevice::WriteOnly) || !records.open(QIODevice::WriteOnly))
            return nas::bench::failBench(state, "the logs could not be written");
        for (int i = 0; i < 100000; ++i) {
            handled.write(QStringLiteral("asset-%1\tsuccess\n").arg(i).toUtf8());
            // The key is name, size and time joined by bars, followed by a tab and a number as 32
            // hexadecimal digits. For i = 5 the key is asset-5|35|1700000000000, the one looked up
            // below.
            hashes.write(QStringLiteral("asset-%1|%2|1700000000000\t%3\n").arg(i).arg(i * 7).arg(i, 32, 16, QChar('0')).toUtf8());
        }
        // The run id is the last digit of i, so the million records are spread evenly over ten
        // runs of 100,000 each, and the lines of one run lie scattered through the whole file.
        for (int i = 0; i < 1000000; ++i)
            records.write(QStringLiteral(R"({"runId":"%1","sourceUniqueId":"asset-%2","displayName":"IMG_%2.jpg","size":%3,"status":"success","atMs":1700000000000,"error":""})"
                                         "\n")
                              .arg(i % 10)
                              .arg(i)
                              .arg(1000 + i)
                              .toUtf8());
    }
    for (auto _ : state) {
        // A new store object holds nothing from an earlier read, so each figure includes going to
        // the file.
        nas::backup::PhotoBackupStore s(store);
        nas::bench::LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        const qsizetype handledCount = QCoro::waitFor(s.loadHandled())->size();
        const double handledSeconds = seconds(clock);
        clock.restart();
        const bool hashFound = QCoro::waitFor(s.loadHash(QStringLiteral("asset-5|35|1700000000000"))).has_value();
        const double hashSeconds = seconds(clock);
        clock.restart();
        // Run 3 owns the records 3, 13, 23 and so on, so 100,000 of the million lines must come
        // back.
        const std::size_t records = QCoro::waitFor(s.fileRecords(QStringLiteral("3"))).size();
        const double recordSeconds = seconds(clock);
        // The counts are checked exactly, because a read that stopped early or dropped lines would
        // otherwise pass as a fast one.
        if (handledCount != 100000 || !hashFound || records != 100000 || probe.ticks() == 0)
            return nas::bench::failBench(state, "the logs did not read back");
        state.counters["handled_100k_ms"] = handledSeconds * 1000;
        state.counters["hash_100k_ms"] = hashSeconds * 1000;
        state.counters["files_1M_one_run_ms"] = recordSeconds * 1000;
        // One probe spans all three reads, so this is the longest stall in any of them.
        nas::bench::reportStall(state, "longest_stall_ms", probe.stats());
        std::printf("handled.jsonl 100k lines %.0f ms, hash.jsonl 100k lines %.0f ms, one run of a 1M-line files.jsonl %.0f ms; "
                    "longest stall %lld ms\n",
                    handledSeconds * 1000, hashSeconds * 1000, recordSeconds * 1000, probe.longestMs());
    }
}
BENCHMARK(BM_BackupLogs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

NAS_BENCHMARK_MAIN()
