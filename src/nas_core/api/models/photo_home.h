/*
 * Holds the dashboard answer as a tree of plain structs: PhotoHomeSummary is the root, with the
 * library, heat, footprint and people blocks nested by value and a list of on-this-day groups.
 * NAS_RECORD ties a JSON key to a member pointer, so the key string is the contract with the
 * server and a member can be renamed without touching it. A nested struct is declared above the
 * one that holds it, because a by-value member needs a complete type.
 */
#pragma once

// The photo home dashboard in one answer.

#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

struct PhotoHomeLibraryStat {
    qint64 photos = 0;
    qint64 videos = 0;
    qint64 todayNew = 0;
    qint64 bytes = 0;
    NAS_RECORD(PhotoHomeLibraryStat, field("photos", &PhotoHomeLibraryStat::photos), field("videos", &PhotoHomeLibraryStat::videos),
               field("todayNew", &PhotoHomeLibraryStat::todayNew), field("bytes", &PhotoHomeLibraryStat::bytes))
};

// byYear, byDay and peakMonth stay raw: the home page reads their members itself.
struct PhotoHomeHeat {
    qint64 total = 0;
    qint64 activeDays = 0;
    // A key that changes inside these objects does not show up in this record; the page that reads
    // them has to follow it.
    LazyList<JsonObject> byYear;
    LazyList<JsonObject> byDay;
    // Test this before reading members: unset is a different state from an empty object.
    std::optional<JsonObject> peakMonth;
    NAS_RECORD(PhotoHomeHeat, field("total", &PhotoHomeHeat::total), field("activeDays", &PhotoHomeHeat::activeDays),
               field("byYear", &PhotoHomeHeat::byYear), field("byDay", &PhotoHomeHeat::byDay), field("peakMonth", &PhotoHomeHeat::peakMonth))
};

struct PhotoHomeFootprint {
    qint64 cities = 0;
    qint64 places = 0;
    qint64 days = 0;
    NAS_RECORD(PhotoHomeFootprint, field("cities", &PhotoHomeFootprint::cities), field("places", &PhotoHomeFootprint::places),
               field("days", &PhotoHomeFootprint::days))
};

struct PhotoHomePerson {
    QString id;
    // An unset name and an empty one are different states, so a reader has to handle both.
    std::optional<QString> name;
    qint64 size = 0;
    std::optional<QString> coverPath;
    NAS_RECORD(PhotoHomePerson, field("id", &PhotoHomePerson::id), field("name", &PhotoHomePerson::name), field("size", &PhotoHomePerson::size),
               field("coverPath", &PhotoHomePerson::coverPath))
};

struct PhotoHomePeople {
    std::vector<PhotoHomePerson> items;
    // Counts faces, while items holds persons, so the two numbers do not compare.
    qint64 pending = 0;  // faces waiting for a person
    NAS_RECORD(PhotoHomePeople, field("items", &PhotoHomePeople::items), field("pending", &PhotoHomePeople::pending))
};

// Uses the same four keys as PhotoOnThisDayYear in photo_memories.h but is a type of its own, so a
// change to one does not reach the other.
struct PhotoHomeOnThisDay {
    QString date;
    qint64 year = 0;
    qint64 photoCount = 0;
    std::vector<PhotoItem> items;
    NAS_RECORD(PhotoHomeOnThisDay, field("date", &PhotoHomeOnThisDay::date), field("year", &PhotoHomeOnThisDay::year),
               field("photoCount", &PhotoHomeOnThisDay::photoCount), field("items", &PhotoHomeOnThisDay::items))
};

struct PhotoHomeSummary {
    PhotoHomeLibraryStat library;
    PhotoHomeHeat heat;
    PhotoHomeFootprint footprint;
    PhotoHomePeople people;
    std::vector<PhotoHomeOnThisDay> onThisDay;
    NAS_RECORD(PhotoHomeSummary, field("library", &PhotoHomeSummary::library), field("heat", &PhotoHomeSummary::heat),
               field("footprint", &PhotoHomeSummary::footprint), field("people", &PhotoHomeSummary::people),
               field("onThisDay", &PhotoHomeSummary::onThisDay))
};

}  // namespace nas
