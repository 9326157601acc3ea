#pragma once

#include "nas_core/api/models/photo_days.h"

#include <QString>

#include <utility>
#include <vector>

namespace nas {

// The texts of a travel ticket card and the grouping of tickets by month.

// A station name without a trailing "站" (names of two characters or fewer stay whole); trimmed.
QString _stationShort(const QString& name);
// "2024-05-07" reads "5/07"; a text of fewer than three "-" parts stays as it is.
QString _shortDate(const QString& date);

struct TicketTexts {
    QString route;   // "from → to", else the code, else the date
    QString detail;  // code · seat · when, the empty parts left out
    QString price;   // "¥" and the price, empty without one
};
TicketTexts ticketTextsOf(const PhotoTicket& ticket);

// The tickets by month key ("2024-05", or the date's own first characters, or "unknown"), months newest first as
// text (so "unknown" and other keys that begin with a letter come first), each month newest first.
using TicketGroups = std::vector<std::pair<QString, std::vector<PhotoTicket>>>;
TicketGroups _groups(const std::vector<PhotoTicket>& tickets);
// The heading of a month key: "photo.ticket.month" for a year-month key, else "common.unknown".
QString _monthLabel(const QString& key);

}  // namespace nas
