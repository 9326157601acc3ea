#pragma once

// Event-loop gaps seen while some work ran: the longest one and the 99th percentile, so that one unlucky turn and a
// steady stutter can be told apart. Gaps are counted in 0.1 ms steps, so that a probe that turns very often keeps
// no more than a fixed table.
#include "support/bench_failure.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace nas::bench {

class GapStats {
public:
    void add(qint64 ns) {
        ns = std::max<qint64>(0, ns);
        _longestNs = std::max(_longestNs, ns);
        ++_steps[size_t(std::min<qint64>(ns / kStepNs, kSteps - 1))];
        ++_count;
    }
    void merge(const GapStats& other) {
        for (size_t i = 0; i < _steps.size(); ++i) _steps[i] += other._steps[i];
        _longestNs = std::max(_longestNs, other._longestNs);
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

private:
    static constexpr qint64 kStepNs = 100'000;
    static constexpr qint64 kSteps = 20'000;  // 2 s; longer gaps share the last step
    std::array<std::uint32_t, kSteps> _steps{};
    qint64 _longestNs = 0;
    qint64 _count = 0;
};

// Reports `stats` as `name` (the longest stall) and the same name with "_p99" before its unit; a probe that saw no
// turn of the loop measured nothing, and fails the run.
inline void reportStall(benchmark::State& state, const std::string& name, const GapStats& stats) {
    if (stats.count() == 0) return failBench(state, "the event-loop probe never ran");
    const bool inMs = name.size() > 3 && name.compare(name.size() - 3, 3, "_ms") == 0;
    state.counters[name] = stats.longestMs();
    state.counters[inMs ? name.substr(0, name.size() - 3) + "_p99_ms" : name + "_p99"] = stats.p99Ms();
}

}  // namespace nas::bench
