// The photo home dashboard: library counts, shooting-time heat, footprint, people and this day in earlier years.
#include "photo_ai_state.h"
#include "testserver/tokens.h"

#include <algorithm>
#include <map>
#include <set>

namespace testserver::photo_ai {

// Builds the whole dashboard in one request: one walk over the library gives the counts, and the
// grouped days, the people and the photos of this date in other years follow from it and the photo
// AI state. Trashed entries are left out of the counts.
TESTSERVER_ROUTES(photo_ai_home) {
    router.get("/api/v1/photo/home/summary", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const auto& lib = library(c.state);
        const std::int64_t now = nowSeconds();
        std::int64_t photos = 0, videos = 0, todayNew = 0, bytes = 0;
        std::map<int, std::int64_t> byYear;
        std::map<std::string, std::int64_t> byMonth;
        std::set<std::string> cities, places, placeDays;
        for (const auto& e : lib.items) {
            if (e.trashed) continue;
            (e.mediaKind == "video" ? videos : photos) += 1;
            bytes += e.size;
            // The last 24 hours rather than the calendar day; times in the future do not count.
            if (now - e.takenAt < 86400 && e.takenAt <= now) ++todayNew;
            ++byYear[yearOf(e.takenAt)];
            // The first seven characters are the year and month, such as 2024-07, which the peak
            // month below takes apart again by position.
            ++byMonth[dayOf(e.takenAt).substr(0, 7)];
            if (e.hasPlace) {
                if (!e.city.empty()) cities.insert(e.city);
                // A place is a geohash cell of five characters, so nearby photos count once. A
                // photo without a city still adds a place.
                places.insert(geohash(e.latitude, e.longitude, 5));
                placeDays.insert(dayOf(e.takenAt));
            }
        }
        const auto days = photosByDay(lib);
        Json yearList = Json::array(), dayList = Json::array();
        for (const auto& [year, count] : byYear) yearList.push_back({{"year", year}, {"count", count}});
        // The list stops at 365 days, while activeDays further down counts them all.
        for (const auto& [date, items] : days)
            if (dayList.size() < 365) dayList.push_back({{"date", date}, {"count", std::int64_t(items.size())}});
        Json peak = nullptr;
        // On a tie the first month in key order wins: with 12 photos each in 2024-03 and 2024-07,
        // March is the peak. With no photos the result is end, and peak stays null.
        const auto top = std::max_element(byMonth.begin(), byMonth.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        if (top != byMonth.end()) peak = {{"year", std::stoi(top->first.substr(0, 4))}, {"month", std::stoi(top->first.substr(5, 2))}, {"count", top->second}};

        Json people = Json::array();
        for (const auto& cl : ai.clusters) {
            // Null when the library has no such photo, which makes coverPath null.
            const auto* cover = lib.find(cl.coverPhotoId);
            people.push_back({{"id", cl.id}, {"name", cl.name.empty() ? Json(nullptr) : Json(cl.name)}, {"size", clusterSize(ai, cl.id)},
                              {"coverPath", cover ? Json(cover->path) : Json(nullptr)}});
        }
        const auto pending = std::count_if(ai.faces.begin(), ai.faces.end(), [](const StandInFace& f) { return f.clusterId.empty(); });

        const QDate today = photoToday(ai);
        Json onThisDay = Json::array();
        for (const auto& [date, items] : days) {
            const auto* first = items.front();
            // Compares month and day and skips the current year. If today is 2025-06-14, the group
            // of 2023-06-14 is kept and that of 2025-06-14 is not. Only the first photo of a group
            // is tested, so a group must hold one single day.
            if (monthOf(first->takenAt) != today.month() || dayOfMonth(first->takenAt) != today.day() || yearOf(first->takenAt) == today.year()) continue;
            Json list = Json::array();
            for (const auto* e : items) list.push_back(PhotoLibrary::itemJson(*e));
            onThisDay.push_back({{"date", date}, {"year", yearOf(first->takenAt)}, {"photoCount", std::int64_t(items.size())}, {"items", list}});
        }
        c.json({{"library", {{"photos", photos}, {"videos", videos}, {"todayNew", todayNew}, {"bytes", bytes}}},
                {"heat", {{"total", photos + videos}, {"activeDays", std::int64_t(days.size())}, {"byYear", yearList}, {"byDay", dayList}, {"peakMonth", peak}}},
                {"footprint", {{"cities", std::int64_t(cities.size())}, {"places", std::int64_t(places.size())}, {"days", std::int64_t(placeDays.size())}}},
                {"people", {{"items", people}, {"pending", pending}}},
                {"onThisDay", onThisDay}});
    });
}

}  // namespace testserver::photo_ai
