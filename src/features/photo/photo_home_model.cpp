/*
 * Calculations behind the photo home page: picking memory days, rounding a share to a percentage,
 * laying out a year of daily counts and fading legend entries. The functions share no state and
 * take the seed and the current day as arguments, so a result depends on nothing but its input.
 */
#include "features/photo/photo_home_model.h"

#include "nas_core/api/json/lenient_json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <QHash>

namespace nas {
namespace {

int bucketOf(const std::optional<qint64>& score) {
    // A missing score counts as 0 and so lands in the last bucket with the unlisted scores.
    switch (score.value_or(0)) {
    case 6: return 0;
    case 4: return 1;
    case 2: return 2;
    case 5: return 3;
    case 3: return 4;
    default: return 5;
    }
}

}  // namespace

std::vector<PhotoChapterPage> chooseNewMemories(const std::vector<PhotoChapterPage>& thisYear, const std::vector<PhotoChapterPage>& lastYear,
                                                quint64 seed) {
    std::array<std::vector<PhotoChapterPage>, 6> buckets;
    // This year's days enter each bucket first, but the shuffle below mixes both years within a
    // score.
    for (const auto* book : {&thisYear, &lastYear})
        for (const PhotoChapterPage& day : *book)
            if (day.photoCount > 5 && !day.place.isEmpty()) buckets[size_t(bucketOf(day.coverScore))].push_back(day);
    std::mt19937_64 random(seed);
    std::vector<PhotoChapterPage> chosen;
    for (auto& bucket : buckets) {
        if (chosen.size() >= 4) break;
        if (bucket.empty()) continue;
        std::shuffle(bucket.begin(), bucket.end(), random);
        for (const PhotoChapterPage& day : bucket) {
            if (chosen.size() >= 4) break;
            chosen.push_back(day);
        }
    }
    return chosen;
}

QString photoPercent(qint64 part, qint64 whole) {
    if (whole <= 0) return QStringLiteral("0%");
    // 1 of 8 is 12.5, which gives "13%".
    return QString::number(qint64(std::round(double(part) / double(whole) * 100.0))) + u'%';
}

std::vector<PhotoHeatDay> photoHeatDays(const Json& byDay, const QDate& today) {
    QHash<QString, qint64> counts;
    for (const Json& entry : byDay.is_array() ? byDay : Json::array()) {
        if (!entry.is_object()) continue;
        const auto date = entry.find("date");
        // An entry without a date goes under "null", a key that no calendar day below asks for.
        const QString key = date == entry.end() ? QStringLiteral("null") : lenient::jsonText(*date);
        counts[key] = lenient::wholeOrZero(entry, "count");
    }
    std::vector<PhotoHeatDay> days;
    days.reserve(365);
    // Calendar days, not 24-hour steps: a change to or from summer time skips and doubles no day.
    for (int back = 364; back >= 0; --back) {
        const QString key = today.addDays(-back).toString(QStringLiteral("yyyy-MM-dd"));
        days.push_back({key, counts.value(key, 0)});
    }
    return days;
}

// Index 1 gives 0.82 and index 3 gives 0.46; index 4 would give 0.28 and is held at 0.35.
double photoShareOpacity(int i) { return std::clamp(1.0 - 0.18 * i, 0.35, 1.0); }

}  // namespace nas
