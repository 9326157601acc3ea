/*
 * Treats a memory as a day: the bodies name it by its date text, and the list answer sorts days
 * into candidates, saved memories and ignored ones. Chapters sit beside these lists and sum up a
 * span of time instead of a day. The on-this-day answer is independent of them and groups full
 * PhotoItem entries by year. Since the date text is the key, hand it back exactly as it came and
 * do not reformat it for the current locale.
 */
#pragma once

// Memories (saved, ignored and candidate days with chapters) and the on-this-day photos.

#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

// Only the date is sent, so the same body fits different actions on a day; the action itself is
// not part of it.
struct PhotoMemoryTargetBody {
    QString date;
    NAS_BODY(PhotoMemoryTargetBody, field("date", &PhotoMemoryTargetBody::date))
};

struct PhotoMemorySaveBody {
    QString date;
    // An empty note is sent as a value, so a caller that only wants to save the day should fill in
    // the existing note first if it is to be kept.
    QString note;  // written also when empty
    NAS_BODY(PhotoMemorySaveBody, field("date", &PhotoMemorySaveBody::date), field("note", &PhotoMemorySaveBody::note))
};

// One day; `date` addresses it in the memory actions.
struct PhotoMemoryItem {
    // Works as the identity of the entry, which has no id member.
    QString date;
    qint64 photoCount = 0;
    QString coverPath;
    QString place;
    // Scenes, activities and people are plain label lists, with no ids or counts attached.
    LazyList<QString> scenes;
    LazyList<QString> activities;
    LazyList<QString> people;
    QString note;
    // Kept as text, so an unknown status can still be read and shown; the list that holds the item
    // also tells its group.
    QString status;
    qint64 updatedAt = 0;
    NAS_RECORD(PhotoMemoryItem, field("date", &PhotoMemoryItem::date), field("photoCount", &PhotoMemoryItem::photoCount),
               field("coverPath", &PhotoMemoryItem::coverPath), field("place", &PhotoMemoryItem::place), field("scenes", &PhotoMemoryItem::scenes),
               field("activities", &PhotoMemoryItem::activities), field("people", &PhotoMemoryItem::people), field("note", &PhotoMemoryItem::note),
               field("status", &PhotoMemoryItem::status), field("updatedAt", &PhotoMemoryItem::updatedAt))
};

// Covers a range within a year, with start and end as text, not as epoch seconds.
struct PhotoMemoryChapter {
    qint64 year = 0;
    QString coverPath;
    qint64 photoCount = 0;
    QString start;
    QString end;
    NAS_RECORD(PhotoMemoryChapter, field("year", &PhotoMemoryChapter::year), field("coverPath", &PhotoMemoryChapter::coverPath),
               field("photoCount", &PhotoMemoryChapter::photoCount), field("start", &PhotoMemoryChapter::start),
               field("end", &PhotoMemoryChapter::end))
};

// The three day lists share one item type, so an item can move between them in memory without
// conversion.
struct PhotoMemoryList {
    std::vector<PhotoMemoryItem> candidates;
    std::vector<PhotoMemoryItem> memories;
    std::vector<PhotoMemoryItem> ignored;
    std::vector<PhotoMemoryChapter> chapters;
    // Each total is left out when unset. If one is missing, the length of its list is only the
    // number of entries received, not proof of how many exist.
    std::optional<qint64> totalCandidates;
    std::optional<qint64> totalMemories;
    std::optional<qint64> totalIgnored;
    NAS_RECORD(PhotoMemoryList, field("candidates", &PhotoMemoryList::candidates), field("memories", &PhotoMemoryList::memories),
               field("ignored", &PhotoMemoryList::ignored), field("chapters", &PhotoMemoryList::chapters),
               field("totalCandidates", &PhotoMemoryList::totalCandidates, kOmitUnset),
               field("totalMemories", &PhotoMemoryList::totalMemories, kOmitUnset),
               field("totalIgnored", &PhotoMemoryList::totalIgnored, kOmitUnset))
};

// One past year with its photos. photoCount is sent apart from items, so a view can show, say, 40
// photos while the list holds fewer.
struct PhotoOnThisDayYear {
    qint64 year = 0;
    QString date;
    qint64 photoCount = 0;
    std::vector<PhotoItem> items;
    NAS_RECORD(PhotoOnThisDayYear, field("year", &PhotoOnThisDayYear::year), field("date", &PhotoOnThisDayYear::date),
               field("photoCount", &PhotoOnThisDayYear::photoCount), field("items", &PhotoOnThisDayYear::items))
};

// Wraps the list in an object with the key "years"; no matching day leaves the vector empty.
struct PhotoOnThisDayResponse {
    std::vector<PhotoOnThisDayYear> years;
    NAS_RECORD(PhotoOnThisDayResponse, field("years", &PhotoOnThisDayResponse::years))
};

}  // namespace nas
