#pragma once

#include <QString>
#include <QtGlobal>

namespace nas::ui {

QString formatBytes(qint64 bytes);
QString formatDurationMs(qint64 ms);
// Local date and time "yyyy-MM-dd HH:mm"; throws ArgumentError outside +-100,000,000 days of the epoch.
QString formatDateTimeSec(qint64 seconds);
// Local date "yyyy-MM-dd"; same range as formatDateTimeSec.
QString formatDateSec(qint64 seconds);
// Decimal text left-padded with "0" to at least two characters.
QString twoDigits(qint64 value);

}  // namespace nas::ui
