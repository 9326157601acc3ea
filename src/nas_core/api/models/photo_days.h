/*
 * Holds answers that group photos by time, with no request bodies among them. Small records are
 * nested in list records: frames in PhotoDayFrameList, tickets and trips side by side in
 * PhotoTicketResponse, months in PhotoCalendarResponse and covers in PhotoYearCoversResponse. The
 * inner types come first because the outer ones hold them by value in vectors. Dates appear as
 * text in some members and as numbers in others, and nothing here converts between them.
 */
#pragma once

// Day- and year-based views: best frame per day, travel tickets and trips, the month calendar and year covers.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

struct PhotoDayFrame {
    QString date;
    QString photoId;
    QString path;
    // Travels separately from the text in date, so changing one does not update the other.
    qint64 takenAt = 0;
    double score = 0;
    QString caption;
    LazyList<QString> scenes;
    LazyList<QString> activities;
    LazyList<QString> people;
    // Counts photos of the day, while the record itself describes a single one of them.
    qint64 dayPhotoCount = 0;
    NAS_RECORD(PhotoDayFrame, field("date", &PhotoDayFrame::date), field("photoId", &PhotoDayFrame::photoId), field("path", &PhotoDayFrame::path),
               field("takenAt", &PhotoDayFrame::takenAt), field("score", &PhotoDayFrame::score), field("caption", &PhotoDayFrame::caption),
               field("scenes", &PhotoDayFrame::scenes), field("activities", &PhotoDayFrame::activities), field("people", &PhotoDayFrame::people),
               field("dayPhotoCount", &PhotoDayFrame::dayPhotoCount))
};

struct PhotoDayFrameList {
    std::vector<PhotoDayFrame> items;
    NAS_RECORD(PhotoDayFrameList, field("items", &PhotoDayFrameList::items))
};

struct PhotoTicket {
    QString kind;
    QString kindLabel;
    QString photoId;
    QString path;
    qint64 takenAt = 0;
    QString date;
    QString time;
    QString fromStation;
    QString toStation;
    QString code;
    // These three may be missing from a ticket. Each has kOmitUnset, so an unset one leaves no
    // key, whereas the plain strings above are written even when empty.
    std::optional<QString> seatClass;
    std::optional<QString> seat;
    std::optional<QString> price;
    LazyList<QString> evidence;
    NAS_RECORD(PhotoTicket, field("kind", &PhotoTicket::kind), field("kindLabel", &PhotoTicket::kindLabel), field("photoId", &PhotoTicket::photoId),
               field("path", &PhotoTicket::path), field("takenAt", &PhotoTicket::takenAt), field("date", &PhotoTicket::date),
               field("time", &PhotoTicket::time), field("fromStation", &PhotoTicket::fromStation), field("toStation", &PhotoTicket::toStation),
               field("code", &PhotoTicket::code), field("seatClass", &PhotoTicket::seatClass, kOmitUnset),
               field("seat", &PhotoTicket::seat, kOmitUnset), field("price", &PhotoTicket::price, kOmitUnset),
               field("evidence", &PhotoTicket::evidence))
};

// Summarises several tickets without listing them. There is no ticket id here, so a trip cannot be
// traced back to its tickets through a member made for that.
struct PhotoTrip {
    qint64 index = 0;
    QString start;
    QString end;
    qint64 ticketCount = 0;
    LazyList<QString> kinds;
    QString title;
    NAS_RECORD(PhotoTrip, field("index", &PhotoTrip::index), field("start", &PhotoTrip::start), field("end", &PhotoTrip::end),
               field("ticketCount", &PhotoTrip::ticketCount), field("kinds", &PhotoTrip::kinds), field("title", &PhotoTrip::title))
};

struct PhotoTicketResponse {
    std::vector<PhotoTicket> tickets;
    std::vector<PhotoTrip> trips;
    // Read it together with reason. Empty lists alone do not tell a degraded answer from one that
    // found no tickets.
    bool degraded = false;
    QString reason;
    qint64 scanned = 0;
    NAS_RECORD(PhotoTicketResponse, field("tickets", &PhotoTicketResponse::tickets), field("trips", &PhotoTicketResponse::trips),
               field("degraded", &PhotoTicketResponse::degraded), field("reason", &PhotoTicketResponse::reason),
               field("scanned", &PhotoTicketResponse::scanned))
};

struct PhotoCalendarMonth {
    qint64 month = 0;
    qint64 count = 0;
    // Unset when there is no cover, and then written as null because the field has no kOmitUnset.
    // Check it before loading an image.
    std::optional<QString> coverPath;
    NAS_RECORD(PhotoCalendarMonth, field("month", &PhotoCalendarMonth::month), field("count", &PhotoCalendarMonth::count),
               field("coverPath", &PhotoCalendarMonth::coverPath))
};

struct PhotoCalendarResponse {
    qint64 year = 0;
    qint64 total = 0;
    // A vector of any length, so look a month up by its month member. Taking the position as the
    // month goes wrong as soon as one is left out or the order differs.
    std::vector<PhotoCalendarMonth> months;
    NAS_RECORD(PhotoCalendarResponse, field("year", &PhotoCalendarResponse::year), field("total", &PhotoCalendarResponse::total),
               field("months", &PhotoCalendarResponse::months))
};

struct PhotoYearCover {
    // Each cover names its own year, unlike PhotoCalendarMonth, whose year stands once in the
    // enclosing response.
    qint64 year = 0;
    qint64 count = 0;
    std::optional<QString> coverPath;
    NAS_RECORD(PhotoYearCover, field("year", &PhotoYearCover::year), field("count", &PhotoYearCover::count),
               field("coverPath", &PhotoYearCover::coverPath))
};

struct PhotoYearCoversResponse {
    std::vector<PhotoYearCover> years;
    NAS_RECORD(PhotoYearCoversResponse, field("years", &PhotoYearCoversResponse::years))
};

}  // namespace nas
