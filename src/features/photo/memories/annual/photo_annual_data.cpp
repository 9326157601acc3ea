/*
 * Turns the server's answers for a year into the plain values that the annual report draws: ranked
 * labels, picked photos, counts by month and day, and the geometry of the heat strip and the ring
 * chart. The functions hold no state and leave their input as it was. The day keys made by
 * dayCounts() are the ones heatLayout() looks up, so the two must keep the same text form.
 */
#include "features/photo/memories/annual/photo_annual_data.h"

#include "nas_core/api/json/lenient_json.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <set>

namespace nas {

_Pick _Pick::fromJson(const Json& map) {
    return {lenient::textOr(map, "path", QString()), lenient::wholeOrZero(map, "takenAt"), lenient::textOr(map, "reason", QString())};
}

// The list is taken by value, so sorting leaves the report's own order alone. Equal counts keep
// their incoming order: a 3, b 5, c 3 with n = 2 gives b, a.
std::vector<PhotoLabelCount> _top(std::vector<PhotoLabelCount> counts, int n) {
    std::stable_sort(counts.begin(), counts.end(), [](const PhotoLabelCount& a, const PhotoLabelCount& b) { return a.count > b.count; });
    std::vector<PhotoLabelCount> out;
    for (const PhotoLabelCount& c : counts)
        if (c.count > 0 && int(out.size()) < n) out.push_back(c);
    return out;
}

QString _stamp(std::optional<qint64> seconds) {
    if (!seconds || *seconds <= 0) return QStringLiteral("—");
    const QDateTime at = QDateTime::fromSecsSinceEpoch(*seconds);
    if (!at.isValid()) return QStringLiteral("—");
    const QDate day = at.toLocalTime().date();
    return QStringLiteral("%1/%2/%3").arg(day.year()).arg(day.month()).arg(day.day());
}

std::vector<_Pick> _picks(const _ReportData& data) {
    std::vector<_Pick> picks;
    if (data.report.picks)
        for (const Json& map : data.report.picks->json())
            if (map.is_object()) {
                _Pick pick = _Pick::fromJson(map);
                if (!pick.path.trimmed().isEmpty()) picks.push_back(std::move(pick));
            }
    // One usable pick from the server is enough to leave the chapter book aside; the two sources
    // are not mixed, and the server's list is not cut to 9.
    if (!picks.empty()) {
        std::stable_sort(picks.begin(), picks.end(), [](const _Pick& a, const _Pick& b) { return a.takenAt < b.takenAt; });
        return picks;
    }
    // A day's cover may appear again among its picks, so a path is taken once. This fallback keeps
    // the order of the book, with the cover ahead of the day's picks.
    std::set<QString> taken;
    for (const PhotoChapterPage& day : data.book.days) {
        std::vector<const PhotoMemoryPick*> photos{&day.cover};
        for (const PhotoMemoryPick& pick : day.picks) photos.push_back(&pick);
        for (const PhotoMemoryPick* photo : photos) {
            if (photo->path.trimmed().isEmpty() || !taken.insert(photo->path).second) continue;
            picks.push_back({photo->path, photo->takenAt, QString()});
            if (picks.size() == 9) return picks;
        }
    }
    return picks;
}

std::array<qint64, 12> monthCounts(const PhotoYearReport& report) {
    std::array<qint64, 12> counts{};
    for (int i = 0; i < 12; ++i) {
        // The report numbers months from 1 while the array starts at 0. If a month is listed
        // twice, its first entry counts.
        const auto it = std::find_if(report.months.begin(), report.months.end(), [&](const PhotoMonthCount& m) { return m.month == i + 1; });
        if (it != report.months.end()) counts[size_t(i)] = std::max<qint64>(0, it->count);  // a negative count reads as none
    }
    return counts;
}

QHash<QString, qint64> dayCounts(const PhotoStatsResponse& stats, qint64 year) {
    QHash<QString, qint64> counts;
    // The dash is part of the prefix, so that only a complete year number matches.
    const QString prefix = QString::number(year) + QLatin1Char('-');
    for (const Json& map : stats.byDay.json()) {
        if (!map.is_object()) continue;
        const auto date = map.find("date");
        const QString key = date == map.end() || date->is_null() ? QString() : lenient::jsonText(*date);
        if (key.startsWith(prefix)) counts.insert(key, lenient::wholeOrZero(map, "count"));
    }
    return counts;
}

std::array<qint64, 4> seasonSums(const std::array<qint64, 12>& m) {
    return {m[2] + m[3] + m[4], m[5] + m[6] + m[7], m[8] + m[9] + m[10], m[11] + m[0] + m[1]};
}

// A total of 0 or less is replaced by 1, which avoids dividing by zero. For example, 1 of 8 is
// 12.5 and gives 13.
qint64 percentOf(qint64 count, qint64 total) { return qint64(std::round(count * 100.0 / double(std::max<qint64>(total, 1)))); }

QString busiestDayLabel(const QString& label) { return label.size() >= 10 ? label.left(10) : label; }

int metricColumns(double width, int tiles) { return width >= 420 ? std::max(1, tiles) : 2; }

// With a top of 20, a count of 10 gives 0.625 and a count of 20 gives 1.
double heatOpacity(qint64 count, qint64 top) { return std::clamp(count / double(std::max<qint64>(top, 1)) * 0.75 + 0.25, 0.2, 1.0); }

HeatLayout heatLayout(const QHash<QString, qint64>& counts, int year, QSizeF size) {
    HeatLayout layout;
    const QDate first(year, 1, 1), last(year, 12, 31);
    if (!first.isValid()) return layout;
    // Whole days by calendar date, never by elapsed seconds: a day of 23 or 25 hours is still one day.
    const int days = int(first.daysTo(last));
    const int weekday = first.dayOfWeek();
    // 1 January 2024 is a Monday: days = 365 and weekday = 1, so 366 / 7 rounds up to 53 columns.
    // A leap year that starts on a Sunday needs 54.
    layout.columns = int(std::ceil((days + weekday) / 7.0));
    // The gaps are 2 wide, and the seven rows have six of them, hence 12. With 53 columns, an area
    // of 422 x 54 gives a cell of 6 in both directions; a narrower one shrinks the cell.
    layout.cell = std::min((size.width() - (layout.columns - 1) * 2) / layout.columns, (size.height() - 12) / 7);
    if (layout.cell <= 0) return layout;
    for (auto it = counts.begin(); it != counts.end(); ++it) layout.top = std::max(layout.top, it.value());
    layout.cells.reserve(size_t(days + 1));
    for (int i = 0; i <= days; ++i) {
        const QDate day = first.addDays(i);
        const int column = (weekday - 1 + i) / 7, row = day.dayOfWeek() - 1;
        // Month and day are padded to two digits, as in "2024-03-05", or the lookup would miss the
        // counts.
        const QString key = QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
        layout.cells.push_back({day, QRectF(column * (2 + layout.cell), row * (2 + layout.cell), layout.cell, layout.cell), counts.value(key, 0)});
    }
    return layout;
}

// Values 1 and 3 give {0, 90} and {90, 270}. A value of 0 still gets a segment with no sweep, so
// that the indices match those of the values and their colours.
std::vector<std::pair<double, double>> donutSegments(const std::vector<qint64>& values) {
    std::vector<std::pair<double, double>> segments;
    qint64 total = 0;
    for (qint64 v : values) total += v;
    if (total <= 0) return segments;
    double start = 0;
    for (qint64 v : values) {
        const double sweep = v * 360.0 / double(total);
        segments.push_back({start, sweep});
        start += sweep;
    }
    return segments;
}

}  // namespace nas
