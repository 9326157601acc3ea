/*
 * Turns a ticket's raw fields into the short texts of its card, and sorts a list of tickets into
 * months. ticketTextsOf() joins whichever fields are filled, using the station and date
 * shorteners. _groups() files each ticket under the key from monthKeyOf(), and _monthLabel() later
 * turns that key into a heading. Everything here works on its arguments alone, apart from the
 * translations.
 */
#include "features/photo/memories/photo_ticket_texts.h"

#include "nas_core/i18n.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace nas {
namespace {

// Checks the shape only, four digits, a dash and two digits; "2024-13" passes.
bool isMonthKey(const QString& key) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}$"));
    return pattern.match(key).hasMatch();
}

QString monthKeyOf(const PhotoTicket& ticket) {
    QString key = ticket.date.size() >= 7 ? ticket.date.left(7) : QString();
    // The time the photo was taken, in local time, steps in only when the date doesn't start with
    // a year and month. "2024年5月1日" cuts to "2024年5月", which is no month key, so takenAt decides;
    // without takenAt that text stays as the key.
    if (!isMonthKey(key) && ticket.takenAt > 0) {
        const QDate day = QDateTime::fromSecsSinceEpoch(ticket.takenAt).toLocalTime().date();
        key = QStringLiteral("%1-%2").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0'));
    }
    return key.isEmpty() ? QStringLiteral("unknown") : key;
}

}  // namespace

QString _stationShort(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.size() <= 2) return trimmed;
    // "北京南站" becomes "北京南".
    return trimmed.endsWith(QStringLiteral("站")) ? trimmed.chopped(1) : trimmed;
}

QString _shortDate(const QString& date) {
    const QStringList parts = date.split(QLatin1Char('-'));
    if (parts.size() < 3) return date;
    bool ok = false;
    const int month = parts[1].toInt(&ok);
    // Only the month loses its leading zero. A month that is no number is kept as text, so
    // "2024-xx-07" reads "xx/07".
    return (ok ? QString::number(month) : parts[1]) + QLatin1Char('/') + parts[2];
}

TicketTexts ticketTextsOf(const PhotoTicket& ticket) {
    TicketTexts texts;
    const QString from = _stationShort(ticket.fromStation), to = _stationShort(ticket.toStation);
    if (!from.isEmpty() || !to.isEmpty()) texts.route = from + QStringLiteral(" → ") + to;
    else if (!ticket.code.isEmpty()) texts.route = ticket.code;
    else texts.route = ticket.date;

    QStringList seat;
    for (const auto& part : {ticket.seatClass, ticket.seat})
        if (const QString value = part.value_or(QString()).trimmed(); !value.isEmpty()) seat << value;
    QStringList when;
    if (!ticket.date.isEmpty()) when << _shortDate(ticket.date);
    if (!ticket.time.isEmpty()) when << ticket.time;
    QStringList detail;
    for (const QString& part : {ticket.code, seat.join(QLatin1Char(' ')), when.join(QLatin1Char(' '))})
        if (!part.isEmpty()) detail << part;
    texts.detail = detail.join(QStringLiteral(" · "));
    if (ticket.price && !ticket.price->isEmpty()) texts.price = QStringLiteral("¥") + *ticket.price;
    return texts;
}

TicketGroups _groups(const std::vector<PhotoTicket>& tickets) {
    TicketGroups groups;
    for (const PhotoTicket& ticket : tickets) {
        const QString key = monthKeyOf(ticket);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.first == key; });
        if (it == groups.end()) it = groups.insert(groups.end(), {key, {}});
        it->second.push_back(ticket);
    }
    // Compared as text, which follows time for zero-padded dates and times. A ticket without a
    // time sorts after the timed ones of its day, and equal ones keep the order they came in.
    const auto sortKey = [](const PhotoTicket& t) { return t.date + QLatin1Char(' ') + t.time; };
    for (auto& [key, list] : groups)
        std::stable_sort(list.begin(), list.end(), [&](const PhotoTicket& a, const PhotoTicket& b) { return sortKey(a) > sortKey(b); });
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return groups;
}

QString _monthLabel(const QString& key) {
    if (!isMonthKey(key)) return tr(QStringLiteral("common.unknown"));
    // "2024-05" passes year "2024" and month "5", without the zero.
    return tr(QStringLiteral("photo.ticket.month"), {{QStringLiteral("year"), key.left(4)}, {QStringLiteral("month"), QString::number(key.mid(5, 2).toInt())}});
}

}  // namespace nas
