/*
 * Adds up the wall and CPU seconds spent in named steps. A StepTimer measures its own scope and,
 * when destroyed, adds the result to the one process-wide StepTimes; print then writes the sums to
 * stderr and clears them for the next case. The map has no lock, so timers must not end on two
 * threads at once.
 */
#pragma once

#include <QString>

#include <chrono>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace nas::sweep {

// NAS_SWEEP_TIMES=1: where a case's time goes, by step (wall and the process's CPU), printed at the case's end.
class StepTimes {
public:
    struct Sum {
        double wall = 0, cpu = 0;
        int count = 0;
    };
    static bool on() {
        static const bool enabled = qEnvironmentVariableIsSet("NAS_SWEEP_TIMES");
        return enabled;
    }
    static double cpuNow() {
        rusage use{};
        // RUSAGE_SELF covers the process's threads together, so a step's CPU can exceed its wall
        // time.
        getrusage(RUSAGE_SELF, &use);
        return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    }
    static double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

    void add(const char* step, double wall, double cpu) {
        Sum& s = sums[step];
        s.wall += wall;
        s.cpu += cpu;
        ++s.count;
    }
    void print(const QString& name) {
        if (!on()) return;
        for (const auto& [step, s] : sums)
            std::fprintf(stderr, "STEP\t%s\t%s\t%d\t%.2f\t%.2f\n", qPrintable(name), step.c_str(), s.count, s.wall, s.cpu);
        sums.clear();
    }
    std::map<std::string, Sum> sums;
};

inline StepTimes& stepTimes() {
    static StepTimes times;
    return times;
}

class StepTimer {
public:
    explicit StepTimer(const char* step) : step(step), wall(StepTimes::wallNow()), cpu(StepTimes::cpuNow()) {}
    ~StepTimer() { stepTimes().add(step, StepTimes::wallNow() - wall, StepTimes::cpuNow() - cpu); }

private:
    // Only the pointer is kept, so the text must outlive the timer, as a string literal does.
    const char* step;
    double wall, cpu;
};

}  // namespace nas::sweep
