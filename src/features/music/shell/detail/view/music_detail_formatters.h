#pragma once

#include <QString>

namespace nas::music {

// A play or listener count the way the detail pages show it: "0" below 1, the number itself below 10,000, else in
// 万 or, from 100,000,000 on, in 亿, with one decimal below 100 of the unit and none from there (12,345 gives
// "1.2万", 1,234,567 gives "123万").
QString formatCompactCount(qint64 count);

// A total length: "" below a second, "59 秒", "12 分钟", or "1 小时 05 分" from an hour on.
QString formatLongDuration(qint64 seconds);

}  // namespace nas::music
