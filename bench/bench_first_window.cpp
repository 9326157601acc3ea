// From exec to the first painted pixel of the client's window, against a bare Qt window (bare_qt_window) in the same
// run: pairs of starts taken in turn (the client first in one pair, the reference first in the next) on a display of
// the benchmark's own (Xvfb), with a session bus of its own as a desktop has (without one, each program would
// start a bus of its own through the display, which no desktop user waits for). A window counts as painted when the pixel at its centre differs from the root's colour:
// a Qt window has no background of its own, so it shows the root until it first paints. The client keeps one home
// folder between its starts (after the first, a returning user's settings) and has no server to reach. Next to the
// times, the CPU each program used up to its first paint (all its threads): on a busy machine the wall time is
// mostly waiting for a core; and the page faults each took up to then.
//   NAS_FIRST_WINDOW_PAIRS   pairs measured (default 10), after one pair that is not counted
//   NAS_FIRST_WINDOW_CLIENT  the client program to start (default: the one built with this benchmark), e.g. an
//                            earlier build to compare with
//   NAS_FIRST_WINDOW_DISPLAY the display to use, e.g. ":95" (default: Xvfb picks a free one)
#include "support/bench_main.h"

#include <xcb/xcb.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A colour no window of either program paints at its centre.
constexpr uint32_t kRootColour = 0x13f2a7;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Starts `argv` with `env`, its output dropped. Returns 0 when it could not start.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

void endChild(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A private X display (Xvfb picks a free number) whose root shows kRootColour.
class Display {
public:
    ~Display() {
        if (_connection) xcb_disconnect(_connection);
        if (_bus) endChild(_bus);
        if (_server) endChild(_server);
    }

    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"};
        if (!qEnvironmentVariableIsEmpty("NAS_FIRST_WINDOW_DISPLAY")) argv.insert(argv.begin() + 1, qgetenv("NAS_FIRST_WINDOW_DISPLAY").toStdString());
        _server = spawn(argv, environment());
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!_server || number.empty()) return false;
        _name = ":" + number;
        _connection = xcb_connect(_name.c_str(), nullptr);
        if (xcb_connection_has_error(_connection)) return false;
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
        const uint32_t colour = kRootColour;
        xcb_change_window_attributes(_connection, _root, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(_connection, 0, _root, 0, 0, 0, 0);
        xcb_flush(_connection);
        return startBus();
    }

    const std::string& name() const { return _name; }

    // The centre of the topmost shown window larger than a pixel, if any.
    std::optional<std::pair<int16_t, int16_t>> shownWindowCentre() {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(xcb_query_tree_reply(_connection, xcb_query_tree(_connection, _root), nullptr), &free);
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
                xcb_get_window_attributes_reply(_connection, xcb_get_window_attributes(_connection, children[i]), nullptr), &free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
                xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, children[i]), nullptr), &free);
            if (!geometry || geometry->width < 2 || geometry->height < 2) continue;
            return std::pair<int16_t, int16_t>(int16_t(geometry->x + geometry->width / 2), int16_t(geometry->y + geometry->height / 2));
        }
        return std::nullopt;
    }

    std::optional<uint32_t> pixelAt(int16_t x, int16_t y) {
        std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
            xcb_get_image_reply(_connection, xcb_get_image(_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, _root, x, y, 1, 1, ~0u), nullptr), &free);
        if (!image || xcb_get_image_data_length(image.get()) < 4) return std::nullopt;
        uint32_t pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
        return pixel & 0xffffff;
    }

    // The environment of a program on this display, with `home` as its home folder.
    std::vector<std::string> environment(const std::string& home = {}) const {
        std::vector<std::string> env;
        const auto overridden = [](const char* entry) {
            for (const char* name : {"DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=", "HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=", "QT_QPA_PLATFORM="})
                if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
            return false;
        };
        for (char** e = environ; *e; ++e)
            if (!overridden(*e)) env.emplace_back(*e);
        if (!_name.empty()) env.push_back("DISPLAY=" + _name);
        if (!_busAddress.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + _busAddress);
        if (!home.empty()) {
            env.push_back("HOME=" + home);
            env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
            env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
            env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
        }
        return env;
    }

private:
    bool startBus() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        _bus = spawn({"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(fds[1])}, environment());
        close(fds[1]);
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') _busAddress += c;
        close(fds[0]);
        return _bus && !_busAddress.empty();
    }

    pid_t _server = 0;
    pid_t _bus = 0;
    std::string _busAddress;
    std::string _name;
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _root = 0;
};

// CPU ms that every thread of process `pid` has used so far (the scheduler's own count, in nanoseconds).
double processCpuMs(pid_t pid) {
    double ns = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    QDir dir(QString::fromStdString(tasks));
    for (const QString& tid : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream schedstat(tasks + "/" + tid.toStdString() + "/schedstat");
        double onCpu = 0;
        if (schedstat >> onCpu) ns += onCpu;
    }
    return ns / 1e6;
}

// Page faults that process `pid` has taken so far (all its threads): first touches of its code, data and new memory,
// costly on some machines. Less noisy than time on a busy machine.
double processFaults(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the program's name (in parentheses, which may hold spaces): minflt is the 10th field in all.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double minor = 0, major = 0;
    for (int i = 3; i <= 12 && fields >> field; ++i) {
        if (i == 10) minor = std::atof(field.c_str());
        if (i == 12) major = std::atof(field.c_str());
    }
    return minor + major;
}

struct FirstPaint {
    double ms;
    double cpuMs;   // the program's CPU up to then, all threads
    double faults;  // its page faults up to then
};

// From starting `program` to the first painted pixel of its window; none if it ended or never painted.
std::optional<FirstPaint> firstPaint(Display& display, const char* program, const std::string& home) {
    const std::vector<std::string> env = display.environment(home);
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn({program}, env);
    if (!pid) return std::nullopt;
    std::optional<FirstPaint> painted;
    while (msSince(start) < 30000) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;
        if (const auto centre = display.shownWindowCentre()) {
            const auto pixel = display.pixelAt(centre->first, centre->second);
            if (pixel && *pixel != kRootColour) {
                painted = FirstPaint{msSince(start), processCpuMs(pid), processFaults(pid)};
                break;
            }
        }
        std::this_thread::sleep_for(1ms);
    }
    endChild(pid);
    // The next start begins on an empty screen.
    for (int i = 0; i < 500 && display.shownWindowCentre(); ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);
    return painted;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one;
}

void BM_FirstWindowAgainstBareQt(benchmark::State& state) {
    Display display;
    if (!display.start()) return nas::bench::failBench(state, "Xvfb or the session bus did not start");
    QTemporaryDir home;
    if (!home.isValid()) return nas::bench::failBench(state, "no home folder");
    const std::string homePath = home.path().toStdString();
    bool ok = false;
    const int pairs = std::max(1, qEnvironmentVariableIntValue("NAS_FIRST_WINDOW_PAIRS", &ok));
    const int wanted = ok ? pairs : 10;
    const QByteArray clientProgram = qEnvironmentVariableIsEmpty("NAS_FIRST_WINDOW_CLIENT") ? QByteArray(NAS_CLIENT_PROGRAM)
                                                                                            : qgetenv("NAS_FIRST_WINDOW_CLIENT");
    const std::string loadBefore = loadAverage();
    std::vector<double> client, bare, ratios, clientCpu, bareCpu, cpuRatios, clientFaults, bareFaults;
    for (auto _ : state) {
        for (int pair = -1; pair < wanted; ++pair) {  // pair -1 warms the file cache and writes the first settings
            std::optional<FirstPaint> c, b;
            if (pair % 2 == 0) {
                c = firstPaint(display, clientProgram.constData(), homePath);
                b = firstPaint(display, NAS_BARE_QT_PROGRAM, homePath);
            } else {
                b = firstPaint(display, NAS_BARE_QT_PROGRAM, homePath);
                c = firstPaint(display, clientProgram.constData(), homePath);
            }
            if (!b) return nas::bench::failBench(state, "the bare Qt window was never painted; no ratio measured");
            if (!c) return nas::bench::failBench(state, "the client's window was never painted");
            if (pair < 0) continue;
            client.push_back(c->ms);
            bare.push_back(b->ms);
            ratios.push_back(c->ms / b->ms);
            clientCpu.push_back(c->cpuMs);
            bareCpu.push_back(b->cpuMs);
            cpuRatios.push_back(c->cpuMs / b->cpuMs);
            clientFaults.push_back(c->faults);
            bareFaults.push_back(b->faults);
        }
        state.SetIterationTime(median(client) / 1000);
    }
    const auto [cMin, cMax] = std::minmax_element(client.begin(), client.end());
    const auto [bMin, bMax] = std::minmax_element(bare.begin(), bare.end());
    state.counters["client_median_ms"] = median(client);
    state.counters["bare_qt_median_ms"] = median(bare);
    state.counters["median_pair_ratio"] = median(ratios);
    state.counters["client_cpu_median_ms"] = median(clientCpu);
    state.counters["bare_qt_cpu_median_ms"] = median(bareCpu);
    state.counters["median_pair_cpu_ratio"] = median(cpuRatios);
    state.counters["client_faults_median"] = median(clientFaults);
    state.counters["bare_qt_faults_median"] = median(bareFaults);
    std::printf("first window, %zu pairs (load %s -> %s): client %.0f / %.0f / %.0f ms, bare Qt %.0f / %.0f / %.0f ms "
                "(min / median / max), median of the pairs' ratios %.2fx\n",
                client.size(), loadBefore.c_str(), loadAverage().c_str(), *cMin, median(client), *cMax, *bMin, median(bare), *bMax,
                median(ratios));
    std::printf("CPU up to the first paint (all threads): client %.0f ms, bare Qt %.0f ms (medians), median of the pairs' ratios %.2fx\n",
                median(clientCpu), median(bareCpu), median(cpuRatios));
    std::printf("page faults up to the first paint: client %.0f, bare Qt %.0f (medians)\n", median(clientFaults), median(bareFaults));
    std::fflush(stdout);
}

}  // namespace

BENCHMARK(BM_FirstWindowAgainstBareQt)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

NAS_BENCHMARK_MAIN()
