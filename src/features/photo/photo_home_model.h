#pragma once

#include "nas_core/api/json/json_value.h"
#include "nas_core/api/models/photo_report.h"

#include <QDate>
#include <QString>

#include <vector>

namespace nas {

// Up to four days of this year's and last year's memory books to show as new memories: days with more than five
// photos and a place, the best covers first (cover scores 6, 4, 2, 5, 3, then the rest), each score's days in a
// random order drawn from `seed`.
std::vector<PhotoChapterPage> chooseNewMemories(const std::vector<PhotoChapterPage>& thisYear, const std::vector<PhotoChapterPage>& lastYear,
                                                quint64 seed);

// A share of `whole` as a whole percentage, halves away from zero ("0%" when the whole is not above 0).
QString photoPercent(qint64 part, qint64 whole);

// One cell of the shooting-time heat matrix.
struct PhotoHeatDay {
    QString key;  // yyyy-MM-dd
    qint64 count = 0;
};

// The 365 calendar days up to and including `today`, oldest first, with their photo counts from the server's
// byDay array (a later entry of the same day wins; days it does not name count 0).
std::vector<PhotoHeatDay> photoHeatDays(const Json& byDay, const QDate& today);

// The opacity of a legend row or ring arc of index `i`.
double photoShareOpacity(int i);

}  // namespace nas
