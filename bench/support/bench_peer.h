#pragma once

// The stand-in server as a program of its own on a free loopback port (so that its memory is not counted as the
// benchmark's), an administrator signed in on it, and the process's resident memory.
#include "core/http_transport.h"
#include "nas_core/api/client.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>

namespace nas::bench {
inline namespace bench_peer {

// Resident set size and its peak, in bytes (Linux); the peak can be reset.
inline qint64 statusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::string(key).size())) * 1024;
    return 0;
}
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// User and system CPU seconds of this process, every thread included (the stand-in server and curl are other
// processes and not counted).
struct CpuSplit {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
    CpuSplit operator-(const CpuSplit& o) const { return {user - o.user, system - o.system}; }
};
// RUSAGE_SELF: this process; RUSAGE_CHILDREN: the children that ended and were waited for (curl, not the server).
inline CpuSplit cpuSplit(int who = RUSAGE_SELF) {
    struct rusage usage {};
    getrusage(who, &usage);
    const auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {secs(usage.ru_utime), secs(usage.ru_stime)};
}
inline double processCpuSeconds() { return cpuSplit().total(); }

// A free loopback port; NAS_BENCH_PORTS ("first-last") keeps it within a range, e.g. one set aside for this run.
inline int freePort() {
    QTcpServer probe;
    const QStringList range = qEnvironmentVariable("NAS_BENCH_PORTS").split(u'-');
    if (range.size() == 2)
        for (int port = range[0].toInt(); port > 0 && port <= range[1].toInt(); ++port)
            if (probe.listen(QHostAddress::LocalHost, quint16(port))) return port;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// Runs the event loop as the application does (sleeping until events come) until `condition` holds or `limit`
// passes; the tests' helper spins instead, which would take a core from the client being measured.
template <class F>
bool waitUntil(F condition, std::chrono::milliseconds limit) {
    QEventLoop loop;
    QTimer check;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition() || clock.elapsed() > limit.count()) loop.quit();
    });
    check.start(20);
    if (!condition()) loop.exec();
    return condition();
}

struct Peer {
    QProcess server;
    QString base;
    QString token;

    // `extraArgs` go to the server program (for example "--photos", "100000").
    bool start(const QStringList& extraArgs = {}) {
        const int port = freePort();
        base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // The server ends with the benchmark however that ends: a benchmark that never destroys its peer, or one
        // stopped by a time limit, left a server of a few hundred megabytes behind on every run.
        server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        server.start(QCoreApplication::applicationDirPath() + "/../tools/testserver/testserver_bench", QStringList{"--port", QString::number(port)} + extraArgs);
        if (!server.waitForStarted()) return false;
        nas::ApiClient anonymous(base, nas::HttpTransport::create(std::chrono::seconds(60)),
                                 []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        // The program announces itself before it listens: wait for its health answer.
        QElapsedTimer wait;
        wait.start();
        for (;;) {
            try {
                nas::test::runTask(anonymous.healthCheck());
                break;
            } catch (const nas::TransportError&) {
                if (wait.elapsed() > 10000) return false;
                QThread::msleep(50);
            }
        }
        nas::test::runTask(anonymous.authBootstrap(nas::Json{{"username", "admin"}, {"password", "bench-pass-1"}}));
        const nas::Json login = nas::test::runTask(anonymous.authLogin(nas::Json{{"username", "admin"}, {"password", "bench-pass-1"}}));
        token = QString::fromStdString(login["token"].get<std::string>());
        return true;
    }
    nas::ApiClient client() const {
        const QString t = token;
        return nas::ApiClient(base, nas::HttpTransport::create(std::chrono::seconds(600)),
                              [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); });
    }
    ~Peer() {
        server.kill();
        server.waitForFinished();
    }

    // Seconds for curl to stream `file` from disk (-T) as one chunk to the server path `serverPath` (encoded), or
    // none when curl failed: a ratio is only printed against a reference that ran.
    std::optional<double> curlUploadSeconds(const QString& file, const char* serverPath) const {
        return curlSeconds({"-H", "Authorization: Bearer " + token, "-H", "content-type: application/octet-stream", "-X", "POST",
                            "-T", file, base + "/api/v1/files/chunk?path=" + serverPath + "&index=0&total=1"});
    }
    std::optional<double> curlDownloadSeconds(const char* serverPath) const {
        return curlSeconds({"-H", "Authorization: Bearer " + token, base + "/api/v1/files/download?path=" + serverPath});
    }

    static std::optional<double> curlSeconds(const QStringList& args) {
        QElapsedTimer clock;
        clock.start();
        QProcess curl;
        curl.start("curl", QStringList{"-sS", "-f", "-o", "/dev/null"} + args);
        if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed (exit %d): %s\n", curl.exitCode(), curl.readAllStandardError().constData());
            return std::nullopt;
        }
        return seconds(clock);
    }
};

}  // namespace bench_peer
}  // namespace nas::bench
