/*
 * Turns byte counts, durations, timestamps and calendar dates into display text. Sizes, durations
 * and numeric dates have a fixed form, while the long date and the year with month take both their
 * pattern and their names from the interface language. Both timestamp functions go through one
 * range-checked conversion to local time.
 */
#include "nas_ui/format/format_helpers.h"

#include "nas_core/api/errors.h"
#include "nas_core/i18n.h"

#include <QDateTime>

#include <array>

namespace nas::ui {

QString formatBytes(qint64 bytes) {
    if (bytes < 0) return QStringLiteral("0 B");
    static const std::array<const char*, 6> units = {"B", "KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    // Stopping at index 5 keeps the lookup inside the six units. 1536 is divided once and reads
    // "1.5 KB"; plain bytes get no decimal.
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    const QString number = QString::number(value, 'f', unit == 0 ? 0 : 1);
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString twoDigits(qint64 value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

// Milliseconds are cut off, not rounded: 65,999 gives "1:05". Hours appear only when needed, and
// then the minutes are padded: 3,725,000 gives "1:02:05".
QString formatDurationMs(qint64 ms) {
    const qint64 s = ms / 1000;
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 sec = s % 60;
    if (h <= 0) return QString::number(m) + QLatin1Char(':') + twoDigits(sec);
    return QString::number(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(sec);
}

namespace {

QDateTime localInstant(qint64 seconds) {
    constexpr qint64 kLimitSeconds = 100'000'000LL * 86'400LL;
    if (seconds < -kLimitSeconds || seconds > kLimitSeconds) {
        throw ArgumentError(QStringLiteral("timestamp out of range: %1").arg(seconds));
    }
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
}

QString dateText(const QDate& d) {
    return QString::number(d.year()) + QLatin1Char('-') + twoDigits(d.month()) + QLatin1Char('-') + twoDigits(d.day());
}

}  // namespace

QString formatDateTimeSec(qint64 seconds) {
    const QDateTime t = localInstant(seconds);
    return dateText(t.date()) + QLatin1Char(' ') + twoDigits(t.time().hour()) + QLatin1Char(':') +
           twoDigits(t.time().minute());
}

QString formatDateSec(qint64 seconds) { return dateText(localInstant(seconds).date()); }

QLocale interfaceLocale() { return QLocale(QString(I18n::instance().locale()).replace(QLatin1Char('-'), QLatin1Char('_'))); }

QString formatLongDate(const QDate& date) { return interfaceLocale().toString(date, tr(QStringLiteral("format.longDate"))); }

QString formatYearMonth(int year, int month) {
    // Day 1 only completes the date, as the pattern needs a valid one.
    return interfaceLocale().toString(QDate(year, month, 1), tr(QStringLiteral("format.yearMonth")));
}

}  // namespace nas::ui
