#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

namespace nas::bench {

// Set by a benchmark that could not measure (its run or its reference failed): the program exits with an error.
inline bool& benchFailed() {
    static bool failed = false;
    return failed;
}
inline void failBench(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
    std::fprintf(stderr, "%s\n", why);
    benchFailed() = true;
}

}  // namespace nas::bench
