/*
 * Turns one status answer into finished texts and bar ratios. monitorViewOf() reads the answer
 * through small helpers that put an empty object, a null pointer or 0 in place of what is missing
 * or of another kind, so a partial answer still gives a whole view. Percentages are shown as the
 * server wrote them, while the bars use separately clamped numbers.
 */
#include "features/monitor/monitor_status.h"

#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

// Static because group() returns a reference, which must outlive the call.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

// A member that is an object; anything else reads as an empty group.
const Json& group(const Json& map, const char* key) {
    if (!map.is_object()) return emptyObject();
    const auto it = map.find(key);
    return it != map.end() && it->is_object() ? *it : emptyObject();
}

// Gives null for a missing member and for a JSON null alike. The pointer leads into `map` and is
// valid only as long as that is.
const Json* member(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

// Takes null so that it can be chained with member(). A number sent as a string, such as "12",
// counts as 0.
double numberOf(const Json* value) { return value && value->is_number() ? value->get<double>() : 0.0; }
double number(const Json& map, const char* key) { return numberOf(member(map, key)); }

// A number as the server wrote it (12, 12.5, 12.345); a non-number shows as 0.
QString numberText(const Json* value) {
    return value && value->is_number() ? lenient::jsonText(*value) : QStringLiteral("0");
}
QString numberText(const Json& map, const char* key) { return numberText(member(map, key)); }

// NaN and infinities give an empty bar. Only the bar is limited: a usage of 130 still reads "130%"
// beside a ratio of 1.
double clampRatio(double ratio) { return std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 0.0; }

// Shows the first load average only: [0.5, 0.4, 0.3] gives "0.5". A missing or non-array value
// gives "-", an empty array an empty text.
QString loadText(const Json& cpu) {
    const Json* loads = member(cpu, "loadavg");
    if (!loads || !loads->is_array()) return QStringLiteral("-");
    if (loads->empty()) return QString();
    return numberText(&loads->front());
}

MonitorFigure gpuFigure(const Json& status) {
    const Json* gpu = member(status, "gpu");
    if (!gpu || !gpu->is_object())
        return {nas::tr(QStringLiteral("home.gpu")), QStringLiteral("—"), nas::tr(QStringLiteral("home.gpuUnavailable")), 0};
    QStringList parts;
    parts << lenient::textOr(*gpu, "name", QStringLiteral("GPU"));
    const double used = number(*gpu, "memUsed");
    const double total = number(*gpu, "memTotal");
    // A total below 1 counts as unknown, and the used amount then stands alone without " / ".
    parts << (std::trunc(total) > 0 ? monitorBytes(used) + QStringLiteral(" / ") + monitorBytes(total) : monitorBytes(used));
    const QString driver = lenient::textOr(*gpu, "driverVersion", QString());
    if (!driver.isEmpty()) parts << QStringLiteral("v") + driver;
    return {nas::tr(QStringLiteral("home.gpu")), numberText(*gpu, "usagePercent") + QStringLiteral("%"), parts.join(QStringLiteral(" · ")),
            clampRatio(number(*gpu, "usagePercent") / 100)};
}

// The free amount is the server's own figure, not total minus used, so the two need not add up. A
// total of 0, which is also what a missing group gives, leaves the bar empty.
MonitorFigure spaceFigure(const QString& label, const Json& space) {
    const double used = number(space, "used");
    const double total = number(space, "total");
    return {label, monitorBytes(used) + QStringLiteral(" / ") + monitorBytes(total),
            nas::tr(QStringLiteral("monitor.free"), {{QStringLiteral("bytes"), monitorBytes(number(space, "free"))}}),
            total == 0 ? 0.0 : clampRatio(used / total)};
}

}  // namespace

// 1536 is divided once and gives "1.5 KB". The unit is chosen before rounding, so 1048575 reads
// "1024.0 KB" rather than "1.0 MB". Dividing stops at TB, the last entry of the table. Negative
// amounts never enter the loop and stay in bytes.
QString monitorBytes(double bytes) {
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = std::isfinite(bytes) ? bytes : 0;
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', unit == 0 ? 0 : 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString monitorCorePercent(double percent) {
    return QString::number(std::isfinite(percent) ? std::round(percent) : 0, 'f', 0) + QLatin1Char('%');
}

MonitorView monitorViewOf(const Json& status) {
    MonitorView view;
    const Json& cpu = group(status, "cpu");
    // The core count is handed over twice, as a whole number and as the text the server wrote.
    view.cpu = {QStringLiteral("CPU"), numberText(cpu, "usagePercent") + QStringLiteral("%"),
                nas::tr(QStringLiteral("monitor.cpu"), {{QStringLiteral("cores"), countedText(QStringLiteral("count.cores"), qint64(number(cpu, "cores")), QStringLiteral("count"), numberText(cpu, "cores"))}, {QStringLiteral("load"), loadText(cpu)}}),
                clampRatio(number(cpu, "usagePercent") / 100)};
    if (const Json* cores = member(cpu, "perCore"); cores && cores->is_array()) {
        // The reservation is capped like the loop, so an overlong array does not claim memory for
        // entries that are then skipped.
        view.perCore.reserve(std::min(cores->size(), MonitorView::kMaxCores));
        for (const Json& core : *cores) {
            if (view.perCore.size() == MonitorView::kMaxCores) break;
            // A non-number is stored as 0 instead of being skipped, since a cell's position gives
            // its core number.
            view.perCore.push_back(numberOf(&core));
        }
    }
    view.gpu = gpuFigure(status);
    view.memory = spaceFigure(nas::tr(QStringLiteral("ui.monitor.002")), group(status, "mem"));
    view.disk = spaceFigure(nas::tr(QStringLiteral("ui.monitor.003")), group(status, "disk"));
    const double uptime = number(status, "uptimeSec");
    // Whole hours, cut off: 7199 seconds give 1. The clamp keeps the value inside the range of
    // qint64, beyond which the conversion is undefined.
    view.uptime = nas::tr(QStringLiteral("monitor.uptime"), {{QStringLiteral("hours"), QString::number(qint64(std::clamp(std::trunc(uptime / 3600), -9e18, 9e18)))},
                                                        {QStringLiteral("platform"), lenient::textOr(status, "platform", QString())},
                                                        {QStringLiteral("arch"), lenient::textOr(status, "arch", QString())}});
    return view;
}

}  // namespace nas
