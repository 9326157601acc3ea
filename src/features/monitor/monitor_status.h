#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>

#include <vector>

namespace nas {

// One labelled bar of the monitor: a figure's label, value text, caption and how full its bar is.
struct MonitorFigure {
    QString label;
    QString value;
    QString caption;
    double ratio = 0;  // clamped to 0..1
};

// What the monitor shows of one status answer. Every member of the answer may be missing or of another kind:
// non-numbers count as 0, missing groups show zeros, a missing graphics processor shows as unavailable.
struct MonitorView {
    static constexpr size_t kMaxCores = 1024;

    MonitorFigure cpu;
    std::vector<double> perCore;  // percent, at most kMaxCores (the first ones)
    MonitorFigure gpu;
    MonitorFigure memory;
    MonitorFigure disk;
    QString uptime;
};

MonitorView monitorViewOf(const Json& status);

// Bytes as "1023 B", "1.5 KB" ... "1024.0 TB": steps of 1024 up to TB, no decimals for bytes, one otherwise.
QString monitorBytes(double bytes);

// A per-core cell's value: the percent rounded to a whole number (halves away from zero) and "%".
QString monitorCorePercent(double percent);

}  // namespace nas
