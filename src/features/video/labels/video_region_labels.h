#pragma once

// Scraped regions come as codes, Chinese names or long English names ("US", "美国", "United States of America").
// These group them into known regions for the filter sheet and expand a chosen group into every text the list
// request must match.

#include "features/video/labels/video_label_option.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace nas {

// Lower case, trimmed, without white space (no-break space included), · ・ . _ - and the separators , ， 、 / ; ；.
QString normalizedRegion(const QString& raw);

using RegionOption = LabelOption;

// A region's label in the interface language; the raw text as it stands when the table does not know it.
QString regionLabel(const QString& raw);

// One option per known region met (labelled in Chinese when `localeCode` starts with "zh", else in English) and one
// per unknown value, alike values sharing one; sorted by label.
std::vector<RegionOption> groupRegions(const QStringList& rawValues, const QString& localeCode);

// The texts the "regions" parameter must carry for an option with these raw values: the values and the known
// region's two labels, leaving out every text that holds a comma (the parameter is comma-separated).
QStringList regionQueryValues(const QStringList& rawValues);

}  // namespace nas
