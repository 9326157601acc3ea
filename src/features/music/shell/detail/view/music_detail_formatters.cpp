#include "features/music/shell/detail/view/music_detail_formatters.h"

namespace nas::music {

QString formatCompactCount(qint64 count) {
    if (count < 1) return QStringLiteral("0");
    if (count < 10'000) return QString::number(count);
    const bool yi = count >= 100'000'000;
    const double quotient = double(count) / (yi ? 100'000'000.0 : 10'000.0);
    // Written without rounding up past what the count holds: 99,999,999 is 9999.9999万, shown as "10000万".
    const QString number = quotient < 100 ? QString::number(quotient, 'f', 1) : QString::number(quotient, 'f', 0);
    return number + (yi ? QStringLiteral("亿") : QStringLiteral("万"));
}

QString formatLongDuration(qint64 seconds) {
    if (seconds < 1) return {};
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    if (hours == 0) return minutes == 0 ? QString::number(seconds) + QStringLiteral(" 秒") : QString::number(minutes) + QStringLiteral(" 分钟");
    return QString::number(hours) + QStringLiteral(" 小时 ") + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) + QStringLiteral(" 分");
}

}  // namespace nas::music
