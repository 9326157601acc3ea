#pragma once

// Event-loop gaps seen while some work ran: the longest one and the 99th percentile, so that one unlucky turn and a
// steady stutter can be told apart. Gaps are counted in 0.1 ms steps, so that a probe that turns very often keeps
// no more than a fixed table. Beside each gap the probes note the processor time the UI thread itself spent in it:
// on a loaded machine a long gap with little of that is the scheduler's, not ours.
#include "support/bench_failure.h"

#include <QtGlobal>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace nas::bench {

// The processor time of the calling thread, in ns.
inline qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class GapStats {
public:
    // A gap of `ns`, of which the UI thread was busy for `cpuNs` (-1: not measured).
    void add(qint64 ns, qint64 cpuNs = -1) {
        ns = std::max<qint64>(0, ns);
        _longestCpuNs = std::max(_longestCpuNs, cpuNs);
        _longestNs = std::max(_longestNs, ns);
        ++_steps[size_t(std::min<qint64>(ns / kStepNs, kSteps - 1))];
        ++_count;
    }
    void merge(const GapStats& other) {
        for (size_t i = 0; i < _steps.size(); ++i) _steps[i] += other._steps[i];
        _longestNs = std::max(_longestNs, other._longestNs);
        _longestCpuNs = std::max(_longestCpuNs, other._longestCpuNs);
        _count += other._count;
    }
    qint64 count() const { return _count; }
    double longestMs() const { return double(_longestNs) / 1e6; }
    // The upper edge of the step that holds the p-th percentile (never past the longest gap).
    double percentileMs(double p) const {
        if (_count == 0) return 0;
        const auto rank = qint64(p / 100 * double(_count));
        qint64 seen = 0;
        for (size_t i = 0; i < _steps.size(); ++i) {
            seen += _steps[i];
            if (seen > rank) return std::min(double((qint64(i) + 1) * kStepNs), double(_longestNs)) / 1e6;
        }
        return longestMs();
    }
    double p99Ms() const { return percentileMs(99); }
    // The most processor time the UI thread spent within one gap; negative when the probe did not measure it.
    double longestCpuMs() const { return double(_longestCpuNs) / 1e6; }

private:
    static constexpr qint64 kStepNs = 100'000;
    static constexpr qint64 kSteps = 20'000;  // 2 s; longer gaps share the last step
    std::array<std::uint32_t, kSteps> _steps{};
    qint64 _longestNs = 0;
    qint64 _longestCpuNs = -1;
    qint64 _count = 0;
};

// Reports `stats` as `name` (the longest stall), the same name with "_p99" before its unit and, where the probe
// measured it, with "_cpu": the most processor time of the UI thread within one gap. A probe that saw no turn of the
// loop measured nothing, and fails the run.
inline void reportStall(benchmark::State& state, const std::string& name, const GapStats& stats) {
    if (stats.count() == 0) return failBench(state, "the event-loop probe never ran");
    const bool inMs = name.size() > 3 && name.compare(name.size() - 3, 3, "_ms") == 0;
    state.counters[name] = stats.longestMs();
    const std::string stem = inMs ? name.substr(0, name.size() - 3) : name;
    const std::string unit = inMs ? "_ms" : "";
    state.counters[stem + "_p99" + unit] = stats.p99Ms();
    if (stats.longestCpuMs() >= 0) state.counters[stem + "_cpu" + unit] = stats.longestCpuMs();
}

}  // namespace nas::bench
