/*
 * Carries photo search and scene label data as JSON records. Each struct ties its members to JSON
 * keys through its NAS_RECORD entry, so the key strings fix the wire format and a C++ member can
 * be renamed without changing it. Small records are nested by value in larger ones: components and
 * tags fill a parse, tags and hits fill a search answer, and the item types fill the scene lists.
 * Because of that nesting, a part has to be declared above the struct that holds it.
 */
#pragma once

// Semantic search with its parse, scene labels and activities.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

struct PhotoSemanticComponent {
    QString key;
    QString binding;
    QString tag;
    QString via;
    NAS_RECORD(PhotoSemanticComponent, field("key", &PhotoSemanticComponent::key), field("binding", &PhotoSemanticComponent::binding),
               field("tag", &PhotoSemanticComponent::tag), field("via", &PhotoSemanticComponent::via))
};

// Shared by the parse and the search answer, so a key changed here changes the JSON of both.
struct PhotoSemanticTag {
    QString label;
    double score = 0;
    qint64 hits = 0;
    NAS_RECORD(PhotoSemanticTag, field("label", &PhotoSemanticTag::label), field("score", &PhotoSemanticTag::score),
               field("hits", &PhotoSemanticTag::hits))
};

struct PhotoSemanticParse {
    // False until set, so a parse that was built but not filled in does not look like a success.
    bool ok = false;
    QString normalized;
    std::vector<PhotoSemanticComponent> components;
    LazyList<QString> unmatched;
    std::vector<PhotoSemanticTag> tags;
    // Left out of the written JSON when unset because of kOmitUnset. The search answer below holds
    // its reason as plain text instead, so code that handles both must test has_value() here and
    // isEmpty() there.
    std::optional<QString> reason;
    NAS_RECORD(PhotoSemanticParse, field("ok", &PhotoSemanticParse::ok), field("normalized", &PhotoSemanticParse::normalized),
               field("components", &PhotoSemanticParse::components), field("unmatched", &PhotoSemanticParse::unmatched),
               field("tags", &PhotoSemanticParse::tags), field("reason", &PhotoSemanticParse::reason, kOmitUnset))
};

struct PhotoSemanticHit {
    QString id;
    QString path;
    // A plain integer has no unset state: in a hit that was built but not filled in, 0 looks the
    // same as a real time of 0.
    qint64 takenAt = 0;
    double score = 0;
    LazyList<QString> matched;
    NAS_RECORD(PhotoSemanticHit, field("id", &PhotoSemanticHit::id), field("path", &PhotoSemanticHit::path),
               field("takenAt", &PhotoSemanticHit::takenAt), field("score", &PhotoSemanticHit::score), field("matched", &PhotoSemanticHit::matched))
};

struct PhotoSemanticSearchResponse {
    QString normalized;
    std::vector<PhotoSemanticTag> tags;
    LazyList<QString> unmatched;
    std::vector<PhotoSemanticHit> items;
    bool degraded = false;
    QString reason;
    NAS_RECORD(PhotoSemanticSearchResponse, field("normalized", &PhotoSemanticSearchResponse::normalized),
               field("tags", &PhotoSemanticSearchResponse::tags), field("unmatched", &PhotoSemanticSearchResponse::unmatched),
               field("items", &PhotoSemanticSearchResponse::items), field("degraded", &PhotoSemanticSearchResponse::degraded),
               field("reason", &PhotoSemanticSearchResponse::reason))
};

// The two cover members are optional without kOmitUnset, so an unset cover is written as null.
// PhotoSceneSummaryItem has the same two members with the flag and leaves the keys out, so keep
// the two types apart even though they look alike.
struct PhotoSceneTagSummaryItem {
    QString label;
    qint64 count = 0;
    qint64 confident = 0;
    qint64 ambiguous = 0;
    std::optional<QString> coverId;
    std::optional<QString> coverPath;
    NAS_RECORD(PhotoSceneTagSummaryItem, field("label", &PhotoSceneTagSummaryItem::label), field("count", &PhotoSceneTagSummaryItem::count),
               field("confident", &PhotoSceneTagSummaryItem::confident), field("ambiguous", &PhotoSceneTagSummaryItem::ambiguous),
               field("coverId", &PhotoSceneTagSummaryItem::coverId), field("coverPath", &PhotoSceneTagSummaryItem::coverPath))
};

struct PhotoSceneTagSummary {
    std::vector<PhotoSceneTagSummaryItem> items;
    NAS_RECORD(PhotoSceneTagSummary, field("items", &PhotoSceneTagSummary::items))
};

struct PhotoSceneTagItem {
    QString id;
    QString path;
    qint64 takenAt = 0;
    double score = 0;
    // Unset is written as null, while the unset label below leaves its key out.
    std::optional<QString> gate;
    // The list that holds the item has a label of its own, so an item can come without one.
    std::optional<QString> label;
    NAS_RECORD(PhotoSceneTagItem, field("id", &PhotoSceneTagItem::id), field("path", &PhotoSceneTagItem::path),
               field("takenAt", &PhotoSceneTagItem::takenAt), field("score", &PhotoSceneTagItem::score), field("gate", &PhotoSceneTagItem::gate),
               field("label", &PhotoSceneTagItem::label, kOmitUnset))
};

struct PhotoSceneTagList {
    QString label;
    std::vector<PhotoSceneTagItem> items;
    NAS_RECORD(PhotoSceneTagList, field("label", &PhotoSceneTagList::label), field("items", &PhotoSceneTagList::items))
};

struct PhotoSceneSummaryItem {
    QString label;
    qint64 count = 0;
    // Both covers can be missing, in which case the written item has just label and count.
    std::optional<QString> coverId;
    std::optional<QString> coverPath;
    NAS_RECORD(PhotoSceneSummaryItem, field("label", &PhotoSceneSummaryItem::label), field("count", &PhotoSceneSummaryItem::count),
               field("coverId", &PhotoSceneSummaryItem::coverId, kOmitUnset), field("coverPath", &PhotoSceneSummaryItem::coverPath, kOmitUnset))
};

struct PhotoSceneSummary {
    std::vector<PhotoSceneSummaryItem> items;
    NAS_RECORD(PhotoSceneSummary, field("items", &PhotoSceneSummary::items))
};

}  // namespace nas
