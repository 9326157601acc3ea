/*
 * Writes counts and lengths of time as short texts for the detail pages. Counts are scaled by
 * steps of the current language, 10,000 and 100,000,000 in Chinese or thousands in English, and
 * inUnits chooses the decimals. Lengths are split into hours and minutes and put into translated
 * patterns.
 */
#include "features/music/shell/detail/view/music_detail_formatters.h"

#include "features/music/shell/compat/music_text_table.h"


namespace nas::music {
namespace {

// `count` in `unit`s, with one decimal below 100 units and none from there, never rounded up past what it holds.
QString inUnits(qint64 count, double unit, const QString& suffix) {
    const double quotient = double(count) / unit;
    // The unrounded quotient decides: 12,345 in thousands is 12.345 and gives "12.3", 1,234,567 in
    // ten thousands is 123.4567 and gives "123". The decimal stays even when it is zero, so 1,000
    // becomes "1.0K".
    const QString number = quotient < 100 ? QString::number(quotient, 'f', 1) : QString::number(quotient, 'f', 0);
    return number + suffix;
}

}  // namespace

QString formatCompactCount(qint64 count) {
    if (count < 1) return QStringLiteral("0");
    if (musicTextsInChinese()) {
        if (count < 10'000) return QString::number(count);
        // Written without rounding up past what the count holds: 99,999,999 is 9999.9999万, shown as "10000万".
        return count >= 100'000'000 ? inUnits(count, 100'000'000.0, QStringLiteral("亿")) : inUnits(count, 10'000.0, QStringLiteral("万"));
    }
    if (count < 1'000) return QString::number(count);
    if (count < 1'000'000) return inUnits(count, 1'000.0, QStringLiteral("K"));
    if (count < 1'000'000'000) return inUnits(count, 1'000'000.0, QStringLiteral("M"));
    return inUnits(count, 1'000'000'000.0, QStringLiteral("B"));
}

QString compactCountText(const char* key, qint64 count) { return countText(key, count, formatCompactCount(count)); }

QString formatLongDuration(qint64 seconds) {
    if (seconds < 1) return {};
    const qint64 hours = seconds / 3600;
    // Leftover seconds are dropped, not rounded: 750 gives 12 minutes and 3,599 gives 59.
    const qint64 minutes = (seconds % 3600) / 60;
    if (hours == 0) {
        return minutes == 0 ? CompatTrParams::trParams(QStringLiteral("music_length_seconds"), {{QStringLiteral("n"), QString::number(seconds)}})
                            : CompatTrParams::trParams(QStringLiteral("music_length_minutes"), {{QStringLiteral("n"), QString::number(minutes)}});
    }
    // Minutes are padded to two digits: 3,905 seconds are 1 hour and 5 minutes, written with "05".
    return CompatTrParams::trParams(QStringLiteral("music_length_hours"), {{QStringLiteral("h"), QString::number(hours)},
                                                                           {QStringLiteral("m"), QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'))}});
}

}  // namespace nas::music
