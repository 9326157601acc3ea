/*
 * Adds bursts of photos on fixed calendar dates for each year up to 2025, then sorts the whole
 * library again. Counts, cities, scenes and faces come from arithmetic on the date and the photo's
 * position, with no random draws, so the same input gives the same photos. People are taken from
 * the library, so it must be filled before the call for faces to appear.
 */
#include "testserver/data/photo_event_days.h"

#include <QDateTime>

#include <algorithm>

namespace testserver {
namespace {

constexpr const char* kEventScenes[] = {"beach", "mountain", "food", "sunset", "city", "flower"};
constexpr const char* kEventCities[] = {"Lisbon", "Kyoto", "Quito", "Tromso"};

}  // namespace

void addPhotoEventDays(PhotoLibrary& lib, int firstYear) {
    for (int year = firstYear; year <= 2025; ++year)
        for (const EventDate& date : kPhotoEventDates) {
            // The remainder spreads the days between 12 and 60 photos. For 1 January 2020 the sum
            // is 14140 + 13 + 1 = 14154, the remainder 42 and the count 54.
            const int count = 12 + (year * 7 + date.month * 13 + date.day) % 49;
            const std::int64_t start = QDateTime(QDate(year, date.month, date.day), QTime(8, 0), Qt::UTC).toSecsSinceEpoch();
            char day[16];
            std::snprintf(day, sizeof day, "%04d%02d%02d", year, date.month, date.day);
            for (int i = 0; i < count; ++i) {
                PhotoEntry e;
                e.id = std::string("ev-") + day + "-" + std::to_string(i + 1);
                e.libraryId = "lib-1";
                e.path = "/photos/family/" + std::to_string(year) + "/EV_" + day + "_" + std::to_string(i + 1) + ".jpg";
                // Even the largest day of 60 photos ends at 22:45, so no photo slips into the next
                // date.
                e.takenAt = start + i * 900;  // every quarter of an hour from 08:00 UTC, within the day
                e.width = 4032;
                e.height = 3024;
                e.size = 2'000'000 + i;
                e.mime = "image/jpeg";
                e.mediaKind = "image";
                e.camera = "Phone 15 Pro";
                e.hasPlace = i % 2 == 0;
                if (e.hasPlace) {
                    // Year and month alone choose the city, so a day stays in one place: May 2025
                    // gives 2030 % 4 = 2, Quito.
                    e.city = kEventCities[(year + date.month) % 4];
                    e.country = "Nowhere";
                    e.latitude = 10 + date.month;
                    e.longitude = 20 + date.day;
                }
                e.scenes.push_back(kEventScenes[(i + date.day) % 6]);
                // Every fourth photo shows one person, taken in turn; the check for an empty list
                // also keeps the modulo from dividing by zero.
                if (i % 4 == 0 && !lib.people.empty()) e.faceIds.push_back(lib.people[std::size_t(i / 4) % lib.people.size()]);
                lib.items.push_back(std::move(e));
            }
        }
    std::stable_sort(lib.items.begin(), lib.items.end(), [](const PhotoEntry& a, const PhotoEntry& b) { return a.takenAt > b.takenAt; });
}

}  // namespace testserver
