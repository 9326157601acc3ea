// Day and year views: best frame per day, travel tickets read from document photos, the month calendar, year
// covers, the year report and the chapter book.
#include "photo_ai_state.h"

#include <algorithm>
#include <map>

namespace testserver::photo_ai {
namespace {

// The list must not be empty, because the result of max_element is dereferenced unchecked. On
// equal scores the photo that comes first in the list wins.
const PhotoEntry* bestOf(const std::vector<const PhotoEntry*>& photos) {
    return *std::max_element(photos.begin(), photos.end(), [](const PhotoEntry* a, const PhotoEntry* b) { return pickScore(*a) < pickScore(*b); });
}

// The default of -1 lies outside the range, so a missing year fails with the same 400 as a bad
// one.
std::int64_t yearQuery(const RouteContext& c) {
    const auto year = c.queryInt("year", -1);
    if (year < 1970 || year > 9999) c.fail(400, "BAD_QUERY", "year is required");
    return year;
}

// Returns pointers into lib.items in library order, so they hold only while the library is not
// changed. The handlers below rely on that order being newest first.
std::vector<const PhotoEntry*> photosOfYear(const PhotoLibrary& lib, std::int64_t year) {
    std::vector<const PhotoEntry*> out;
    for (const auto& e : lib.items)
        if (!e.trashed && yearOf(e.takenAt) == year) out.push_back(&e);
    return out;
}

// Label counts, largest first (ties by label).
Json labelCounts(const std::map<std::string, std::int64_t>& counts, std::size_t limit) {
    std::vector<std::pair<std::string, std::int64_t>> sorted(counts.begin(), counts.end());
    // The map hands over the labels in ascending order, and a stable sort keeps that order among
    // equal counts. The limit applies after sorting: beach 2, cat 2 and dog 5 with a limit of 2
    // give dog, then beach.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Json out = Json::array();
    for (const auto& [label, count] : sorted)
        if (out.size() < limit) out.push_back({{"label", label}, {"count", count}});
    return out;
}

// Makes up a ticket from its position; the photo supplies just the id, path, time and city. Index
// 0 is a train with code G100, time 08:05 and seat 07A; index 1 is a flight with code MU101, time
// 08:35 and price 610.00. The same library therefore gives the same tickets each time.
Json ticketJson(const PhotoEntry& e, std::size_t index) {
    const bool train = index % 2 == 0;
    const std::string from = e.city.empty() ? "Hangzhou" : e.city;
    Json j = {{"kind", train ? "train" : "flight"}, {"kindLabel", train ? "Train" : "Flight"}, {"photoId", e.id}, {"path", e.path},
              {"takenAt", e.takenAt}, {"date", dayOf(e.takenAt)}, {"time", "08:" + std::string(index % 6 < 1 ? "05" : "35")},
              {"fromStation", from}, {"toStation", train ? "Shanghai" : "Beijing"}, {"code", (train ? "G" : "MU") + std::to_string(100 + index)}};
    // The comma joins both assignments under the if. Trains carry a seat and class, flights a
    // price, so a client has to cope with either set being absent.
    if (train) j["seatClass"] = "second", j["seat"] = "07" + std::string(1, char('A' + index % 5));
    else j["price"] = std::to_string(600 + 10 * index) + ".00";
    j["evidence"] = {j["code"], j["fromStation"]};
    return j;
}

}  // namespace

TESTSERVER_ROUTES(photo_ai_days) {
    router.get("/api/v1/photo/memories/day-frames", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const auto& lib = library(c.state);
        const auto days = c.queryInt("days", 7);
        if (days < 1) c.fail(400, "BAD_QUERY", "days must be positive");
        // The window is counted back from the newest entry and not from the clock, so an old
        // library still gives frames.
        const std::int64_t newest = lib.items.empty() ? 0 : lib.items.front().takenAt;
        Json items = Json::array();
        for (const auto& [date, photos] : photosByDay(lib)) {
            // Leaving the loop here is right as long as photosByDay gives the newest day first.
            // With days at 7, a day whose first photo is more than 604800 seconds older than the
            // newest ends the list.
            if (newest - photos.front()->takenAt > days * 86400) break;
            const PhotoEntry& best = *bestOf(photos);
            const DaySummary d = summarizeDay(ai, photos);
            items.push_back({{"date", date}, {"photoId", best.id}, {"path", best.path}, {"takenAt", best.takenAt},
                             {"score", double(pickScore(best)) / 10.0}, {"caption", d.place.empty() ? date : d.place + " · " + date},
                             {"scenes", stringList(d.scenes)}, {"activities", stringList(d.activities)}, {"people", stringList(d.people)},
                             {"dayPhotoCount", std::int64_t(photos.size())}});
        }
        c.json({{"items", items}});
    });

    router.get("/api/v1/photo/memories/tickets", [](RouteContext& c) {
        const auto& lib = library(c.state);
        const auto limit = c.queryInt("limit", 300);
        Json tickets = Json::array();
        std::int64_t scanned = 0;
        for (const auto& e : lib.items) {
            if (e.mediaKind != "image") continue;
            // Counts each image looked at, including those met after the ticket limit is reached.
            ++scanned;
            if (std::find(e.scenes.begin(), e.scenes.end(), "document") != e.scenes.end() && std::int64_t(tickets.size()) < limit)
                tickets.push_back(ticketJson(e, tickets.size()));
        }
        // Tickets within three days of each other make one trip.
        Json trips = Json::array();
        for (const auto& t : tickets) {
            const std::int64_t at = t["takenAt"];
            // _first holds the time of the trip's newest ticket and is not moved on, so the gap is
            // measured from there and not from the previous ticket. Tickets at the same hour on
            // days 10, 8 and 6 give two trips: 10 and 8 are two days apart, but 6 is four days
            // from 10. A gap of exactly three days still joins.
            if (trips.empty() || trips.back()["_first"].get<std::int64_t>() - at > 3 * 86400)
                trips.push_back({{"index", trips.size()}, {"start", t["date"]}, {"end", t["date"]}, {"ticketCount", 0}, {"kinds", Json::array()},
                                 {"title", t["fromStation"].get<std::string>() + " trip"}, {"_first", at}});
            auto& trip = trips.back();
            // Tickets arrive newest first, so each further one moves the start back, while the end
            // stays at the date of the first ticket seen.
            trip["start"] = t["date"];
            trip["ticketCount"] = trip["ticketCount"].get<std::int64_t>() + 1;
            if (std::find(trip["kinds"].begin(), trip["kinds"].end(), t["kind"]) == trip["kinds"].end()) trip["kinds"].push_back(t["kind"]);
        }
        // The helper field is needed for the grouping alone and must not reach the client.
        for (auto& trip : trips) trip.erase("_first");
        c.json({{"tickets", tickets}, {"trips", trips}, {"degraded", false}, {"reason", ""}, {"scanned", scanned}});
    });

    router.get("/api/v1/photo/calendar", [](RouteContext& c) {
        const auto year = yearQuery(c);
        const auto photos = photosOfYear(library(c.state), year);
        Json months = Json::array();
        // All twelve months are listed; one without photos has count 0 and a null cover.
        for (int m = 1; m <= 12; ++m) {
            Json month = {{"month", m}, {"count", 0}, {"coverPath", nullptr}};
            for (const auto* e : photos)
                if (monthOf(e->takenAt) == m) {
                    // Set once, so with photos newest first the cover is the newest of the month.
                    if (month["coverPath"].is_null()) month["coverPath"] = e->path;
                    month["count"] = month["count"].get<std::int64_t>() + 1;
                }
            months.push_back(month);
        }
        c.json({{"year", year}, {"total", std::int64_t(photos.size())}, {"months", months}});
    });

    router.get("/api/v1/photo/year-covers", [](RouteContext& c) {
        Json years = Json::array();
        for (const auto& e : library(c.state).items) {  // newest first
            if (e.trashed) continue;
            // Compares with the last group only, which works because entries of one year stand
            // together in the sorted library. In another order a year could appear more than once.
            // The cover is the first untrashed photo met, the newest of its year.
            if (years.empty() || years.back()["year"] != yearOf(e.takenAt)) years.push_back({{"year", yearOf(e.takenAt)}, {"count", 0}, {"coverPath", e.path}});
            years.back()["count"] = years.back()["count"].get<std::int64_t>() + 1;
        }
        c.json({{"years", years}});
    });

    router.get("/api/v1/photo/memories/year-report", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const auto year = yearQuery(c);
        const auto photos = photosOfYear(library(c.state), year);
        Json months = Json::array();
        for (int m = 1; m <= 12; ++m)
            months.push_back({{"month", m}, {"count", std::count_if(photos.begin(), photos.end(), [m](const PhotoEntry* e) { return monthOf(e->takenAt) == m; })}});
        std::map<std::string, Json> places;
        std::map<std::string, std::int64_t> scenes, activities, people, cameras, days;
        for (const auto* e : photos) {
            if (e->hasPlace) {
                // Photos are grouped by geohash cell and not by city name, so nearby shots share
                // one entry, named after the city of the first photo met there.
                const std::string key = geohash(e->latitude, e->longitude, 5);
                auto& place = places[key];
                if (place.is_null()) place = {{"geohash5", key}, {"name", e->city}, {"count", 0}, {"years", {{{"year", year}, {"count", 0}}}}};
                place["count"] = place["count"].get<std::int64_t>() + 1;
                // years has a single entry, for the year asked, and its count has to follow the
                // place's own.
                place["years"][0]["count"] = place["count"];
            }
            for (const auto& s : e->scenes) ++scenes[s];
            for (const auto& a : activitiesOf(*e)) ++activities[a];
            for (const auto& p : peopleOf(ai, *e)) ++people[p];
            ++cameras[e->camera];
            // The city is part of the label, so a day with three photos in one city and two in
            // another makes two entries, with counts 3 and 2.
            ++days[dayOf(e->takenAt) + (e->city.empty() ? "" : " " + e->city)];
        }
        Json placeList = Json::array();
        for (const auto& [key, place] : places) placeList.push_back(place);
        // The places come out of the map in geohash order, which the stable sort keeps for equal
        // counts. Unlike the label lists, this one is not cut.
        std::stable_sort(placeList.begin(), placeList.end(), [](const Json& a, const Json& b) { return a["count"] > b["count"]; });
        Json report = {{"year", year}, {"totalPhotos", std::int64_t(photos.size())}, {"months", months}, {"places", placeList},
                       {"placeCount", std::int64_t(places.size())}, {"scenes", labelCounts(scenes, 10)}, {"activities", labelCounts(activities, 10)},
                       {"people", labelCounts(people, 10)}, {"cameras", labelCounts(cameras, 10)}, {"busiestDays", labelCounts(days, 5)},
                       {"earliest", photos.empty() ? Json(nullptr) : Json(photos.back()->takenAt)},
                       {"latest", photos.empty() ? Json(nullptr) : Json(photos.front()->takenAt)}};
        // For an empty year the picks key is left out altogether; a year whose photos all score
        // under 5 gets an empty list.
        if (!photos.empty()) {
            Json picks = Json::array();
            for (const auto* e : photos)
                if (picks.size() < 6 && pickScore(*e) >= 5) picks.push_back({{"photoId", e->id}, {"path", e->path}, {"takenAt", e->takenAt}, {"reason", "people and places"}});
            report["picks"] = picks;
        }
        c.json(report);
    });

    router.get("/api/v1/photo/memories/chapters", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const auto year = yearQuery(c);
        Json pages = Json::array();
        std::int64_t total = 0;
        for (const auto& [date, photos] : photosByDay(library(c.state))) {
            // The first photo decides the year of the whole day. Other years are skipped rather
            // than ending the loop, as newer days may come before the year asked.
            if (yearOf(photos.front()->takenAt) != year) continue;
            total += std::int64_t(photos.size());
            // Chosen by score over the whole day, while the picks are its first six photos, so the
            // cover need not be among them.
            const PhotoEntry& cover = *bestOf(photos);
            Json picks = Json::array();
            for (const auto* e : photos)
                if (picks.size() < 6) picks.push_back(memoryPickJson(*e));
            const DaySummary d = summarizeDay(ai, photos);
            // Saved memories are keyed by the same date string as the day groups; a day without
            // one gets an empty note.
            const auto memory = ai.memories.find(date);
            pages.push_back({{"date", date}, {"photoCount", std::int64_t(photos.size())}, {"cover", memoryPickJson(cover)},
                             {"coverScore", pickScore(cover)}, {"picks", picks}, {"place", d.place}, {"scenes", stringList(d.scenes)},
                             {"activities", stringList(d.activities)}, {"people", stringList(d.people)},
                             {"note", memory == ai.memories.end() ? "" : memory->second.note}});
        }
        c.json({{"year", year}, {"title", std::to_string(year) + " in pictures"}, {"totalPhotos", total}, {"days", pages}});
    });
}

}  // namespace testserver::photo_ai
