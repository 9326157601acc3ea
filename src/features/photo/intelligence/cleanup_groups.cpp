/*
 * Turns the server's cleanup preview into groups that can be looked up, and the user's choices
 * into a request to remove photos. CleanupGroups::read fills three vectors, which all() and find()
 * go through in a fixed order. CleanupChoices stores only group keys and kept ids, so plan() looks
 * each key up again in the groups it is given. The problemKey of a plan has to be checked before
 * its body is used.
 */
#include "features/photo/intelligence/cleanup_groups.h"

#include "nas_core/i18n.h"

#include <QSet>

#include <algorithm>

namespace nas {

// Case and outer spaces do not matter for the match, but an unknown kind is returned untouched,
// not in its trimmed lower-case form.
QString cleanupKindLabel(const QString& kind) {
    const QString k = kind.trimmed().toLower();
    if (k == QLatin1String("duplicate")) return t("photo.cleanup.kind.duplicate");
    if (k == QLatin1String("nameduplicate")) return t("photo.cleanup.kind.nameDuplicate");
    if (k == QLatin1String("similar")) return t("photo.cleanup.kind.similar");
    return kind;
}

namespace {

// Appends to `out` and adds to `skipped`, so one counter runs across several sets. A set without a
// `groups` list adds nothing, and elements that are not objects are passed over uncounted; only an
// element that throws while being read is counted.
void readSet(const JsonObject& set, std::vector<PhotoCleanupGroup>& out, int& skipped) {
    const Json& json = set.json();
    const auto list = json.is_object() ? json.find("groups") : json.end();
    if (!json.is_object() || list == json.end() || !list->is_array()) return;
    for (const Json& element : *list) {
        if (!element.is_object()) continue;
        try {
            PhotoCleanupGroup group = PhotoCleanupGroup::fromJson(element);
            (void)group.ids.toVector();  // the ids are read when needed; a bad one fails here, not later
            out.push_back(std::move(group));
        } catch (...) {
            ++skipped;
        }
    }
}

}  // namespace

CleanupGroups CleanupGroups::read(const PhotoCleanupPreviewResponse& preview) {
    CleanupGroups groups;
    readSet(preview.duplicate, groups.duplicate, groups.skipped);
    readSet(preview.nameDuplicate, groups.nameDuplicate, groups.skipped);
    readSet(preview.similar, groups.similar, groups.skipped);
    const Json& similar = preview.similar.json();
    if (similar.is_object())
        if (const auto note = similar.find("note"); note != similar.end() && note->is_string()) groups.similarNote = jsonString(*note);
    return groups;
}

// The pointers lead into this object's own vectors, so they hold only while it lives and those
// vectors stay unchanged.
std::vector<const PhotoCleanupGroup*> CleanupGroups::all() const {
    std::vector<const PhotoCleanupGroup*> out;
    out.reserve(duplicate.size() + nameDuplicate.size() + similar.size());
    for (const auto* set : {&duplicate, &nameDuplicate, &similar})
        for (const PhotoCleanupGroup& g : *set) out.push_back(&g);
    return out;
}

// If two sets share a key, the first match in the order of all() wins; an unknown key gives null.
const PhotoCleanupGroup* CleanupGroups::find(const QString& key) const {
    for (const PhotoCleanupGroup* g : all())
        if (g->key == key) return g;
    return nullptr;
}

QString CleanupChoices::keptId(const PhotoCleanupGroup& group) const {
    for (const auto& [key, id] : _choices)
        if (key == group.key) return id;
    return group.keepId;
}

bool CleanupChoices::isSelected(const QString& key) const {
    return std::any_of(_choices.begin(), _choices.end(), [&](const auto& entry) { return entry.first == key; });
}

// Selecting a group that is already selected changes nothing, so a photo chosen earlier through
// keep() survives.
void CleanupChoices::setSelected(const PhotoCleanupGroup& group, bool selected) {
    if (selected == isSelected(group.key)) return;
    if (selected) _choices.emplace_back(group.key, keptId(group));
    else std::erase_if(_choices, [&](const auto& entry) { return entry.first == group.key; });
}

// Replaces the id of an existing entry instead of adding a second one, which keeps each key unique
// in `_choices`.
bool CleanupChoices::keep(const PhotoCleanupGroup& group, const PhotoCleanupItem& item) {
    if (item.absent) return false;
    for (auto& entry : _choices)
        if (entry.first == group.key) {
            entry.second = item.id;  // the group keeps its place in the order
            return true;
        }
    _choices.emplace_back(group.key, item.id);
    return true;
}

CleanupChoices::Plan CleanupChoices::plan(const CleanupGroups& groups) const {
    Plan plan;
    QSet<QString> kept;
    bool anySimilar = false;
    for (const auto& [key, keepId] : _choices) {
        const PhotoCleanupGroup* group = groups.find(key);
        // A choice whose group is not in these groups is left out of the request without a
        // refusal.
        if (!group) continue;
        const std::vector<QString> ids = group->ids.toVector();
        // The kept photo must be one of the group's and present on the server, or the whole group would go.
        if (std::find(ids.begin(), ids.end(), keepId) == ids.end()) {
            plan.problemKey = QStringLiteral("photo.cleanup.refuseKeepOutside");
            return plan;
        }
        const auto item = std::find_if(group->items.begin(), group->items.end(), [&](const PhotoCleanupItem& i) { return i.id == keepId; });
        if (item != group->items.end() && item->absent) {
            plan.problemKey = QStringLiteral("photo.cleanup.refuseKeepAbsent");
            return plan;
        }
        // Collected over all groups before the overlap test, because a later group may keep a
        // photo that an earlier one removes.
        kept.insert(keepId);
        anySimilar = anySimilar || key.startsWith(QLatin1String("similar:"));
        PhotoCleanupApplyGroup apply;
        apply.key = key;
        apply.keepId = keepId;
        for (const QString& id : ids)
            if (id != keepId) apply.removeIds.push_back(id);
        plan.body.groups.push_back(std::move(apply));
    }
    // A photo kept by one selected group must not be removed by another.
    for (const PhotoCleanupApplyGroup& g : plan.body.groups)
        for (const QString& id : g.removeIds)
            if (kept.contains(id)) {
                // Example: one group keeps photo 1 and removes 2, another keeps 3 and removes 1.
                // Photo 1 is in `kept`, so the whole request is refused.
                plan.problemKey = QStringLiteral("photo.cleanup.refuseOverlap");
                plan.body.groups.clear();
                return plan;
            }
    // The body has one kind for all its groups, so a single key starting with "similar:" makes the
    // whole request "similar".
    plan.body.kind = anySimilar ? QStringLiteral("similar") : QStringLiteral("duplicate");
    return plan;
}

}  // namespace nas
