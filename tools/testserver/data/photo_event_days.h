#pragma once

#include "testserver/data/photo_library.h"

namespace testserver {

// A denser library for the memory pages: event days of 12 to 60 photos that recur on the same calendar dates in
// every year from `firstYear` to 2025, so memories, chapter books, busiest days, on-this-day and time contrast have
// content. The photos are merged into `lib` newest first; their ids begin with "ev-".
void addPhotoEventDays(PhotoLibrary& lib, int firstYear = 2020);

// The calendar dates (month, day) the event days fall on.
struct EventDate {
    int month;
    int day;
};
inline constexpr EventDate kPhotoEventDates[] = {{1, 1}, {2, 14}, {5, 1}, {7, 20}, {10, 1}, {12, 13}};

}  // namespace testserver
