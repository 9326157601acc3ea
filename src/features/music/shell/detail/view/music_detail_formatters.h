#pragma once

#include <QString>

namespace nas::music {

// A play or listener count the way the detail pages show it: "0" below 1; in Chinese the number itself below 10,000,
// else in 万 or, from 100,000,000 on, in 亿; in English the number below 1,000, else in K, M or B. One decimal below
// 100 of the unit and none from there (12,345 gives "1.2万" or "12.3K", 1,234,567 gives "123万" or "1.2M").
QString formatCompactCount(qint64 count);
// A key's count text ("{count} plays") with the number written compact: "1 play", "12.3K plays", "1.2万 播放".
QString compactCountText(const char* key, qint64 count);

// A total length: "" below a second, "59 秒", "12 分钟", or "1 小时 05 分" from an hour on (in English "59 s",
// "12 min", "1 h 05 min").
QString formatLongDuration(qint64 seconds);

}  // namespace nas::music
