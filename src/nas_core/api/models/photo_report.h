/*
 * Carries two views of a year that do not depend on each other. PhotoYearReport is statistical:
 * rows of counts by month, place and label, with optional first and last times. PhotoChapterBook
 * is for reading: a list of day pages, each with a cover, picked photos and labels. Picks are
 * typed as PhotoMemoryPick in the book but stay raw objects in the report, so code written for one
 * does not fit the other.
 */
#pragma once

// One year in summary: the year report and the chapter book.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

// A row names its month, so look it up by that value and not by its position in the list: a list
// that skips a month would shift the rest.
struct PhotoMonthCount {
    qint64 month = 0;
    qint64 count = 0;
    NAS_RECORD(PhotoMonthCount, field("month", &PhotoMonthCount::month), field("count", &PhotoMonthCount::count))
};

// How one place's photos spread over the years; used only inside PhotoPlaceCount.
struct PhotoPlaceYear {
    qint64 year = 0;
    qint64 count = 0;
    NAS_RECORD(PhotoPlaceYear, field("year", &PhotoPlaceYear::year), field("count", &PhotoPlaceYear::count))
};

struct PhotoPlaceCount {
    // Identifies the place even when name is empty, so use it as the key, and as the fallback for
    // display.
    QString geohash5;
    QString name;  // empty when the place has no name
    qint64 count = 0;
    // Breaks the place down by year, so it can reach beyond the year of the report that contains
    // it.
    std::vector<PhotoPlaceYear> years;
    NAS_RECORD(PhotoPlaceCount, field("geohash5", &PhotoPlaceCount::geohash5), field("name", &PhotoPlaceCount::name),
               field("count", &PhotoPlaceCount::count), field("years", &PhotoPlaceCount::years))
};

// Scenes, activities, people, cameras and busiest days; a busiest day's label begins with its date.
struct PhotoLabelCount {
    // Shown as it is for most uses; for a busiest day, take the date from the beginning and do not
    // expect the label to be a date alone.
    QString label;
    qint64 count = 0;
    NAS_RECORD(PhotoLabelCount, field("label", &PhotoLabelCount::label), field("count", &PhotoLabelCount::count))
};

struct PhotoYearReport {
    qint64 year = 0;
    qint64 totalPhotos = 0;
    std::vector<PhotoMonthCount> months;
    std::vector<PhotoPlaceCount> places;
    // Sent apart from the places list; do not replace it with places.size(), as the list may hold
    // only some of the places.
    qint64 placeCount = 0;
    std::vector<PhotoLabelCount> scenes;
    std::vector<PhotoLabelCount> activities;
    std::vector<PhotoLabelCount> people;
    std::vector<PhotoLabelCount> cameras;
    std::vector<PhotoLabelCount> busiestDays;
    // Unset when the year has no photos, so test both before formatting a range. Without
    // kOmitUnset they are handled differently from picks, which is dropped when unset.
    std::optional<qint64> earliest;
    std::optional<qint64> latest;
    // The optional around the list keeps two cases apart: unset leaves the key out, while a set
    // but empty list is written as an empty array.
    std::optional<LazyList<JsonObject>> picks;  // kept as it arrived; callers read photoId, path, takenAt, reason
    NAS_RECORD(PhotoYearReport, field("year", &PhotoYearReport::year), field("totalPhotos", &PhotoYearReport::totalPhotos),
               field("months", &PhotoYearReport::months), field("places", &PhotoYearReport::places),
               field("placeCount", &PhotoYearReport::placeCount), field("scenes", &PhotoYearReport::scenes),
               field("activities", &PhotoYearReport::activities), field("people", &PhotoYearReport::people),
               field("cameras", &PhotoYearReport::cameras), field("busiestDays", &PhotoYearReport::busiestDays),
               field("earliest", &PhotoYearReport::earliest), field("latest", &PhotoYearReport::latest),
               field("picks", &PhotoYearReport::picks, kOmitUnset))
};

// A lighter form of PhotoItem without library, size or mime, enough to show a picture and open it
// by id.
struct PhotoMemoryPick {
    QString id;
    QString path;
    qint64 takenAt = 0;
    // The three media members are left out when unset, so an entry may not say whether it is a
    // video; do not treat unset as an error.
    std::optional<QString> mediaKind;
    std::optional<qint64> durationMs;
    std::optional<QString> liveKind;
    NAS_RECORD(PhotoMemoryPick, field("id", &PhotoMemoryPick::id), field("path", &PhotoMemoryPick::path),
               field("takenAt", &PhotoMemoryPick::takenAt), field("mediaKind", &PhotoMemoryPick::mediaKind, kOmitUnset),
               field("durationMs", &PhotoMemoryPick::durationMs, kOmitUnset), field("liveKind", &PhotoMemoryPick::liveKind, kOmitUnset))
};

// One day of the book. Cover and picks have the same type, so one drawing routine can serve both.
struct PhotoChapterPage {
    QString date;
    qint64 photoCount = 0;
    // Held by value and so present in every page object; a page without a usable cover shows only
    // by the blank id or path.
    PhotoMemoryPick cover;
    // Optional because 0 is a possible score; unset means that the cover was not scored.
    std::optional<qint64> coverScore;
    std::vector<PhotoMemoryPick> picks;
    QString place;
    LazyList<QString> scenes;
    LazyList<QString> activities;
    LazyList<QString> people;
    QString note;
    NAS_RECORD(PhotoChapterPage, field("date", &PhotoChapterPage::date), field("photoCount", &PhotoChapterPage::photoCount),
               field("cover", &PhotoChapterPage::cover), field("coverScore", &PhotoChapterPage::coverScore, kOmitUnset),
               field("picks", &PhotoChapterPage::picks), field("place", &PhotoChapterPage::place), field("scenes", &PhotoChapterPage::scenes),
               field("activities", &PhotoChapterPage::activities), field("people", &PhotoChapterPage::people),
               field("note", &PhotoChapterPage::note))
};

// The pages keep the order of the array, which is the reading order unless the caller sorts them
// by date.
struct PhotoChapterBook {
    qint64 year = 0;
    QString title;
    qint64 totalPhotos = 0;
    std::vector<PhotoChapterPage> days;
    NAS_RECORD(PhotoChapterBook, field("year", &PhotoChapterBook::year), field("title", &PhotoChapterBook::title),
               field("totalPhotos", &PhotoChapterBook::totalPhotos), field("days", &PhotoChapterBook::days))
};

}  // namespace nas
