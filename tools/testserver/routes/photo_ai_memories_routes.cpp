// Memories: days of photos proposed as candidates, saved with a note or ignored, with yearly chapters; and the
// photos of one month and day across the years.
#include "photo_ai_state.h"
#include "testserver/tokens.h"

#include <QDate>

#include <algorithm>

namespace testserver::photo_ai {
namespace {

// The generated library holds a few photos a week, so a day with this many already makes a memory whatever the
// client's minimum is.
constexpr std::int64_t kStandInMinPhotos = 2;

// A day nobody has decided on has no record in the map, so it reads as a default StandInMemory:
// status "candidate", empty note, updatedAt 0. Looking it up with find keeps a listing from
// creating records. The day must hold at least one photo because front() is its cover; photosByDay
// opens a group only to put a photo in it.
Json memoryJson(const PhotoAiState& ai, const DayPhotos& day) {
    const auto it = ai.memories.find(day.first);
    const StandInMemory memory = it == ai.memories.end() ? StandInMemory{} : it->second;
    const DaySummary d = summarizeDay(ai, day.second);
    return {{"date", day.first}, {"photoCount", std::int64_t(day.second.size())}, {"coverPath", day.second.front()->path},
            {"place", d.place}, {"scenes", stringList(d.scenes)}, {"activities", stringList(d.activities)}, {"people", stringList(d.people)},
            {"note", memory.note}, {"status", memory.status}, {"updatedAt", memory.updatedAt}};
}

// An offset at or past the end gives an empty list, and a page cut short by the end is simply
// shorter: of 25 entries, offset 20 with limit 10 returns entries 20 to 24.
Json slice(const Json& all, std::int64_t offset, std::int64_t limit) {
    Json out = Json::array();
    for (std::int64_t i = offset; i < std::int64_t(all.size()) && i < offset + limit; ++i) out.push_back(all[std::size_t(i)]);
    return out;
}

// Only the last chapter is compared with the next day, so the days of one year must be adjacent.
// For 2024-05-03 with 4 photos, 2024-01-10 with 3 and 2023-12-31 with 2, the result is 2024 with 7
// photos from 2024-01-10 to 2024-05-03, then 2023 with 2.
Json chaptersJson(const std::vector<DayPhotos>& days) {
    Json chapters = Json::array();
    for (const auto& [date, photos] : days) {  // newest first
        const int year = std::stoi(date.substr(0, 4));
        if (chapters.empty() || chapters.back()["year"] != year)
            chapters.push_back({{"year", year}, {"coverPath", photos.front()->path}, {"photoCount", 0}, {"start", date}, {"end", date}});
        auto& chapter = chapters.back();
        chapter["photoCount"] = chapter["photoCount"].get<std::int64_t>() + std::int64_t(photos.size());
        // Days come in falling order, so the last write leaves the oldest day of the year here,
        // while "end" and the cover keep the values of the first day seen.
        chapter["start"] = date;
    }
    return chapters;
}

// Moves a day from one status to another; a day in any other status is a 409.
void transition(RouteContext& c, const char* from, const char* to, bool withNote) {
    auto& ai = photoAi(c.state);
    const Json body = c.body();
    const std::string date = requiredText(c, body, "date");
    const auto days = photosByDay(library(c.state));
    // This check comes before the map is touched, so a date without photos leaves no record
    // behind. Trashed photos do not count, as photosByDay skips them.
    if (std::none_of(days.begin(), days.end(), [&](const DayPhotos& d) { return d.first == date; })) c.fail(404, "NOT_FOUND", "no photos on " + date);
    // The index operator adds a default record with status "candidate" for an undecided day. That
    // is what lets save and ignore work on a day that was never stored, while remove and restore
    // get the 409 for it.
    auto& memory = ai.memories[date];
    if (memory.status != from) c.fail(409, "CONFLICT", date + " is " + memory.status);
    memory.status = to;
    if (withNote) memory.note = requiredText(c, body, "note");
    // A day that goes back to the candidates loses its note. The text is wrapped in std::string
    // because comparing two char pointers would compare addresses.
    if (std::string(to) == "candidate") memory.note.clear();
    memory.updatedAt = nowMillis();
    c.json({{"ok", true}, {"count", 1}});
}

}  // namespace

TESTSERVER_ROUTES(photo_ai_memories) {
    router.get("/api/v1/photo/memories", [](RouteContext& c) {
        const auto& ai = photoAi(c.state);
        const auto& lib = library(c.state);
        // The smaller of the two minimums wins: the default 12 becomes 2, while a client asking
        // for 1 gets 1.
        const auto days = c.queryInt("days", 3650), minPhotos = std::min(c.queryInt("minPhotos", 12), kStandInMinPhotos);
        const auto limit = c.queryInt("limit", 10), offset = c.queryInt("offset", 0);
        if (limit < 1 || offset < 0) c.fail(400, "BAD_QUERY", "limit or offset out of range");
        // The age window is counted back from the newest item of the library and not from the
        // clock, so the candidates do not run out as real time passes.
        const std::int64_t newest = lib.items.empty() ? 0 : lib.items.front().takenAt;
        Json lists = {{"candidate", Json::array()}, {"saved", Json::array()}, {"ignored", Json::array()}};
        const auto byDay = photosByDay(lib);
        for (const auto& day : byDay) {
            const auto it = ai.memories.find(day.first);
            const std::string status = it == ai.memories.end() ? "candidate" : it->second.status;
            // The limit is inclusive: with days=30 a day still counts when its first photo is at
            // most 2,592,000 seconds older than the newest item.
            const bool recent = newest - day.second.front()->takenAt <= days * 86400;
            // Age and size filter candidates only. A day that was saved or ignored stays listed
            // however old or small it is.
            if (status == "candidate" && (!recent || std::int64_t(day.second.size()) < minPhotos)) continue;
            lists[status].push_back(memoryJson(ai, day));
        }
        // The same offset and limit page each of the three lists, and the totals are taken before
        // slicing so a client can tell how many pages remain. Chapters are built from all grouped
        // days, whatever their status, age or page.
        c.json({{"candidates", slice(lists["candidate"], offset, limit)}, {"memories", slice(lists["saved"], offset, limit)},
                {"ignored", slice(lists["ignored"], offset, limit)}, {"chapters", chaptersJson(byDay)},
                {"totalCandidates", lists["candidate"].size()}, {"totalMemories", lists["saved"].size()}, {"totalIgnored", lists["ignored"].size()}});
    });

    // These four moves all start or end at "candidate", so a saved day has to be removed before it
    // can be ignored. Only saving asks for a note.
    router.post("/api/v1/photo/memories/save", [](RouteContext& c) { transition(c, "candidate", "saved", true); });
    router.post("/api/v1/photo/memories/ignore", [](RouteContext& c) { transition(c, "candidate", "ignored", false); });
    router.post("/api/v1/photo/memories/remove", [](RouteContext& c) { transition(c, "saved", "candidate", false); });
    router.post("/api/v1/photo/memories/restore", [](RouteContext& c) { transition(c, "ignored", "candidate", false); });

    router.get("/api/v1/photo/on-this-day", [](RouteContext& c) {
        const QDate today = photoToday(photoAi(c.state));
        // Month and day fall back separately: a query with only month=3 asks for today's day
        // number in March.
        const auto month = c.queryInt("month", today.month()), day = c.queryInt("day", today.day());
        const auto perYear = c.queryInt("perYear", 120);
        // Month lengths are not checked here; 31 February passes, matches no group and answers
        // with an empty list.
        if (month < 1 || month > 12 || day < 1 || day > 31 || perYear < 1) c.fail(400, "BAD_QUERY", "month, day or perYear out of range");
        Json years = Json::array();
        for (const auto& [date, photos] : photosByDay(library(c.state))) {
            // All photos of a group share one UTC date, so testing the first one is enough.
            if (monthOf(photos.front()->takenAt) != month || dayOfMonth(photos.front()->takenAt) != day) continue;
            Json items = Json::array();
            for (const auto* e : photos)
                if (std::int64_t(items.size()) < perYear) items.push_back(PhotoLibrary::itemJson(*e));
            years.push_back({{"year", yearOf(photos.front()->takenAt)}, {"date", date}, {"photoCount", std::int64_t(photos.size())}, {"items", items}});
        }
        c.json({{"years", years}});
    });
}

}  // namespace testserver::photo_ai
