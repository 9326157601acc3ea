/*
 * Picks the copies to delete by first deciding which ones to keep. defaultDuplicateSelection sorts
 * each group's items into parts, asks keptOf for the ids that stay in each part, and selects the
 * rest unless an excluded performer appears in them. keptOf ranks copies through
 * bestDuplicateCopy. The pointers passed along refer into the response, which must stay unchanged
 * during the call.
 */
#include "features/video/duplicates/video_duplicate_selection.h"

#include "nas_core/api/models/video_series.h"

#include <QHash>

#include <tuple>

namespace nas {
namespace {

using Copies = std::vector<const VideoDuplicateItem*>;

bool betterCopy(const VideoDuplicateItem& candidate, const VideoDuplicateItem& current) {
    const auto picture = [](const VideoDuplicateItem& item) {
        return std::tuple(item.height.value_or(0), item.width.value_or(0), item.size);
    };
    // Missing dimensions count as 0. Height decides first: 1920×1080 at 2 GB beats 1280×720 at 5
    // GB.
    if (picture(candidate) != picture(current)) return picture(candidate) > picture(current);
    // On a full tie the older copy wins, but only if both dates are known; otherwise the current
    // one stays.
    return candidate.mtime >= 1 && current.mtime >= 1 && candidate.mtime < current.mtime;
}

bool largerPicture(const VideoDuplicateItem& a, const VideoDuplicateItem& b) {
    return std::pair(a.height.value_or(0), a.width.value_or(0)) > std::pair(b.height.value_or(0), b.width.value_or(0));
}

bool hasExcludedActor(const VideoDuplicateItem& item, const QSet<QString>& excluded) {
    if (excluded.isEmpty()) return false;
    for (const Json& key : item.actorKeys.json())
        if (key.is_string() && excluded.contains(QString::fromStdString(key.get<std::string>()))) return true;
    return false;
}

// The ids to keep of one part's copies; empty when the part is left alone.
QSet<QString> keptOf(const QString& part, const Copies& copies) {
    // Copies of a named part are judged by betterCopy alone; the isJp and cracked rules below
    // apply to items without a part.
    if (!part.isEmpty()) return {bestDuplicateCopy(copies).id};
    Copies cracked, plain;
    for (const VideoDuplicateItem* item : copies) {
        if (!item->isJp) continue;
        (item->uncensored || item->ltx ? cracked : plain).push_back(item);
    }
    if (cracked.empty() && plain.empty()) return {};
    if (cracked.empty()) return {bestDuplicateCopy(plain).id};
    const VideoDuplicateItem& keptCracked = bestDuplicateCopy(cracked);
    QSet<QString> kept{keptCracked.id};
    if (!plain.empty()) {
        const VideoDuplicateItem& bestPlain = bestDuplicateCopy(plain);
        // A 1080-line plain copy stays beside a 720-line cracked one; at equal dimensions only the
        // cracked one stays, as file size is not compared.
        if (largerPicture(bestPlain, keptCracked)) kept.insert(bestPlain.id);
    }
    return kept;
}

}  // namespace

const VideoDuplicateItem& bestDuplicateCopy(const Copies& copies) {
    const VideoDuplicateItem* best = copies.front();
    for (const VideoDuplicateItem* item : copies)
        if (betterCopy(*item, *best)) best = item;
    return *best;
}

QStringList defaultDuplicateSelection(const VideoDuplicatesResponse& response, const QSet<QString>& excludedActorKeys) {
    QStringList selected;
    QSet<QString> seen;
    for (const VideoDuplicateGroup& group : response.groups) {
        std::vector<std::pair<QString, Copies>> parts;
        QHash<QString, size_t> partIndex;
        qsizetype withId = 0;
        for (const VideoDuplicateItem& item : group.items) {
            if (item.id.isEmpty()) continue;
            ++withId;
            auto found = partIndex.constFind(item.part);
            if (found == partIndex.constEnd()) {
                // parts.size() is the index that the entry pushed next will get. The vector keeps
                // the parts in order of first appearance, which a QHash would not.
                found = partIndex.insert(item.part, parts.size());
                parts.push_back({item.part, {}});
            }
            parts[*found].second.push_back(&item);
        }
        if (withId < 2) continue;
        for (const auto& [part, copies] : parts) {
            // A film split into CD1 and CD2 passes the check above with two items, yet each part
            // has one copy, so nothing is chosen.
            if (copies.size() < 2) continue;
            const QSet<QString> kept = keptOf(part, copies);
            if (kept.isEmpty()) continue;
            for (const VideoDuplicateItem* item : copies) {
                // seen spans all groups, so an id listed in two groups is chosen once.
                if (kept.contains(item->id) || hasExcludedActor(*item, excludedActorKeys) || seen.contains(item->id)) continue;
                seen.insert(item->id);
                selected << item->id;
            }
        }
    }
    return selected;
}

}  // namespace nas
