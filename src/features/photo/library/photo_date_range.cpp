/*
 * Keeps the state behind the date range dialog and turns it into a range, a label and epoch
 * seconds. Presets and taps write an optional first and last day, which range() and label() read
 * back. Two rules hold throughout: a last day is set only along with a first day and is not before
 * it, and the shown month is stored as its first day.
 */
#include "features/photo/library/photo_date_range.h"

#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"

#include <QDateTime>

namespace nas {

qint64 PhotoDateRange::fromSeconds() const { return start.startOfDay().toSecsSinceEpoch(); }

// Steps back one second from the start of the next day instead of adding 86399 to this one, so
// days of 23 or 25 hours end correctly too.
qint64 PhotoDateRange::toSeconds() const { return end.addDays(1).startOfDay().toSecsSinceEpoch() - 1; }

const char* PhotoDateRangeChoice::presetKey(int index) {
    // The order must match the cases in applyPreset, since the same index picks both text and
    // dates.
    static const char* const keys[kPresets] = {"photo.date.today",     "photo.date.yesterday", "photo.date.last7",    "photo.date.last30",
                                               "photo.date.thisMonth", "photo.date.lastMonth", "photo.date.thisYear", "photo.date.lastYear"};
    return index >= 0 && index < kPresets ? keys[index] : keys[0];
}

PhotoDateRangeChoice::PhotoDateRangeChoice(QDate today) : _today(today), _leftMonth(today.year(), today.month(), 1) {}

// Index 0 and unknown indexes give today alone, matching the fallback in presetKey.
void PhotoDateRangeChoice::applyPreset(int index) {
    const QDate firstOfMonth(_today.year(), _today.month(), 1);
    QDate start = _today, end = _today;
    switch (index) {
    case 1: start = end = _today.addDays(-1); break;
    // Today is counted: on 8 March this starts on 2 March, which makes seven days.
    case 2: start = _today.addDays(-6); break;
    case 3: start = _today.addDays(-29); break;
    case 4: start = firstOfMonth; break;
    case 5:
        start = firstOfMonth.addMonths(-1);
        // The day before the first of this month, whatever the length of the last one: from 15
        // March 2026 the range is 1 to 28 February.
        end = firstOfMonth.addDays(-1);
        break;
    case 6: start = QDate(_today.year(), 1, 1); break;
    case 7:
        start = QDate(_today.year() - 1, 1, 1);
        end = QDate(_today.year() - 1, 12, 31);
        break;
    default: break;
    }
    _start = start;
    _end = end;
    _leftMonth = QDate(start.year(), start.month(), 1);
}

// Tapping 10, 7 and 12 in turn sets the first day to 10, moves it back to 7, then closes the range
// 7 to 12; a fourth tap starts afresh. The same day tapped twice gives a closed one-day range.
void PhotoDateRangeChoice::pickDay(QDate day) {
    if (!_start || _end) {
        _start = day;
        _end.reset();
    } else if (day < *_start) {
        _start = day;
    } else {
        _end = day;
    }
}

void PhotoDateRangeChoice::shiftMonth(int delta) { _leftMonth = _leftMonth.addMonths(delta); }

void PhotoDateRangeChoice::setLeftMonth(int year, int month) { _leftMonth = QDate(year, month, 1); }

void PhotoDateRangeChoice::clear() {
    _start.reset();
    _end.reset();
}

std::optional<PhotoDateRange> PhotoDateRangeChoice::range() const {
    if (!_start) return std::nullopt;
    return PhotoDateRange{*_start, _end.value_or(*_start)};
}

QString PhotoDateRangeChoice::label() const {
    const auto text = [](QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    if (!_start) return nas::tr(QStringLiteral("photo.date.none"));
    if (!_end) return text(*_start) + QStringLiteral(" ~ …");
    // daysTo gives the difference, so one is added to count both ends: 5 to 8 March is 3 + 1 = 4
    // days.
    const QString days = countedText(QStringLiteral("photo.date.days"), _start->daysTo(*_end) + 1, QStringLiteral("n"));
    return nas::tr(QStringLiteral("photo.date.span"), {{QStringLiteral("from"), text(*_start)}, {QStringLiteral("to"), text(*_end)}, {QStringLiteral("days"), days}});
}

}  // namespace nas
