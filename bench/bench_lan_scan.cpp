// Time of a full /24 scan (254 hosts, three ports, 32 probes at once) on a loopback network where no server
// listens, and of one probe against a peer that sends a head and then stalls its body (bounded by the deadline).
#include "core/lan_discovery.h"
#include "support/bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

using namespace nas;
using namespace std::chrono_literals;

namespace {

template <class T>
T run(QCoro::Task<T> task) {
    std::optional<T> value;
    auto wrapper = [&](QCoro::Task<T> t) -> QCoro::Task<void> { value.emplace(co_await std::move(t)); };
    auto running = wrapper(std::move(task));
    while (!value) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return std::move(*value);
}

void BM_ScanSilentLoopbackNetwork(benchmark::State& state) {
    LanScanOptions options{.addresses = [] { return QStringList{"127.0.0.250"}; }};
    for (auto _ : state) benchmark::DoNotOptimize(run(scanLan(1, options)));
    state.counters["probes"] = 254 * 3;
}
BENCHMARK(BM_ScanSilentLoopbackNetwork)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProbeStalledBody(benchmark::State& state) {
    QTcpServer server;
    server.listen(QHostAddress("127.0.0.1"), 0);
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n{\"ok\":true");
            });
        }
    });
    const QString url = QString("http://127.0.0.1:%1").arg(server.serverPort());
    for (auto _ : state) benchmark::DoNotOptimize(run(probeServer(url, std::chrono::milliseconds(state.range(0)))));
    state.SetLabel("deadline " + std::to_string(state.range(0)) + " ms");
}
BENCHMARK(BM_ProbeStalledBody)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return nas::bench::runBenchmarks(argc, argv);
}
