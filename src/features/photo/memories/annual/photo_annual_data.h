#pragma once

#include "nas_core/api/models/photo_home.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_report.h"

#include <QDate>
#include <QHash>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace nas {

// What the annual report's sections read: the year report, the library statistics, the chapter book and the home
// summary of one load.
struct _ReportData {
    PhotoYearReport report;
    PhotoStatsResponse stats;
    PhotoChapterBook book;
    PhotoHomeSummary home;
};

// One photo that stands for the year.
struct _Pick {
    QString path;
    qint64 takenAt = 0;
    QString reason;
    static _Pick fromJson(const Json& map);
};

// The label counts sorted by count, highest first, those above 0, the first `n`.
std::vector<PhotoLabelCount> _top(std::vector<PhotoLabelCount> counts, int n);
// The local date of a moment as "2024/3/5"; absent or not above 0 gives "—".
QString _stamp(std::optional<qint64> seconds);
// The server's picks with a path, earliest first; without any, up to 9 from the chapter book's covers and picks.
std::vector<_Pick> _picks(const _ReportData& data);

// The counts of the twelve months (entry 0 is January); a month the report leaves out counts 0.
std::array<qint64, 12> monthCounts(const PhotoYearReport& report);
// The report year's days with their counts ("2024-03-05" -> 12); a later entry of a day replaces an earlier one.
QHash<QString, qint64> dayCounts(const PhotoStatsResponse& stats, qint64 year);
// The sums of spring (3-5), summer (6-8), autumn (9-11) and winter (12, 1, 2) of the same year.
std::array<qint64, 4> seasonSums(const std::array<qint64, 12>& months);
// The rounded share of `count` in `total` in percent, halves away from zero.
qint64 percentOf(qint64 count, qint64 total);
// The busiest day's label cut to its date (first 10 characters when it has 10 or more).
QString busiestDayLabel(const QString& label);
// Metric tiles: one row at 420 px or more, else two per row.
int metricColumns(double width, int tiles);

// The squares of the day-by-day heat strip of a year, in an area of `size`: week columns from Monday (top) to
// Sunday, the first column holding 1 January; counted and stepped by calendar date, so a change of clock does not
// drop, repeat or move a day.
struct HeatCell {
    QDate day;
    QRectF rect;
    qint64 count = 0;
};
struct HeatLayout {
    int columns = 0;
    double cell = 0;  // 0 or less: nothing is drawn
    qint64 top = 1;   // the largest count, at least 1
    std::vector<HeatCell> cells;
};
HeatLayout heatLayout(const QHash<QString, qint64>& counts, int year, QSizeF size);
// The opacity of a day with photos: count / top x 0.75 + 0.25, kept between 0.2 and 1.
double heatOpacity(qint64 count, qint64 top);

// The ring chart's segments as {start, sweep} in degrees, clockwise from the top; none when the total is not above 0.
std::vector<std::pair<double, double>> donutSegments(const std::vector<qint64>& values);

}  // namespace nas
