#pragma once

// Which copies of duplicated videos are chosen for deletion by default: per group and per part, the best copy
// stays (taller, then wider, then larger, then older); among movie-code copies of a single-part film a cracked copy
// stays, and a plain one beside it too when its picture is larger. Copies with an excluded performer are never
// chosen.

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace nas {

struct VideoDuplicateItem;
struct VideoDuplicatesResponse;

// The copy to keep among several; the earlier one on full equality. `copies` is not empty.
const VideoDuplicateItem& bestDuplicateCopy(const std::vector<const VideoDuplicateItem*>& copies);

// The ids chosen for deletion, each once, in the order of the groups and their items.
QStringList defaultDuplicateSelection(const VideoDuplicatesResponse& response, const QSet<QString>& excludedActorKeys);

}  // namespace nas
