#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

class QDate;

namespace nas::ui {

QString formatBytes(qint64 bytes);
QString formatDurationMs(qint64 ms);
// Local date and time "yyyy-MM-dd HH:mm"; throws ArgumentError outside +-100,000,000 days of the epoch.
QString formatDateTimeSec(qint64 seconds);
// Local date "yyyy-MM-dd"; same range as formatDateTimeSec.
QString formatDateSec(qint64 seconds);
// Dates written out in the interface's language at the time of the call: "13 December 2025" / "2025年12月13日",
// "December 2025" / "2025年12月". A text kept on screen is made again after a switch of language.
QString formatLongDate(const QDate& date);
QString formatYearMonth(int year, int month);
// The locale of the interface's language (month and day names).
QLocale interfaceLocale();

// Decimal text left-padded with "0" to at least two characters.
QString twoDigits(qint64 value);

}  // namespace nas::ui
