/*
 * Turns durations into clock texts and paths into folders to browse, as plain string work without
 * shared state.
 */
#include "features/music/shell/compat/format_util.h"

namespace nas::music {
namespace {

QString two(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString FormatUtil::formatDurationSeconds(qint64 seconds) {
    const qint64 s = std::max<qint64>(0, seconds);
    // 3725 seconds split into 1, 2 and 5, shown as "1:02:05".
    const qint64 h = s / 3600, m = (s % 3600) / 60, r = s % 60;
    if (h == 0) return two(m) + u':' + two(r);
    return QString::number(h) + u':' + two(m) + u':' + two(r);
}

QString FormatUtil::formatDuration(std::chrono::microseconds duration) {
    return formatDurationSeconds(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

QString browseFolderPathMusic(const QString& path) {
    QString p = path.trimmed();
    if (p.isEmpty()) return {};
    p.replace(u'\\', u'/');
    const qsizetype before = p.size();
    while (p.endsWith(u'/')) p.chop(1);
    if (p.isEmpty()) return {};
    // A trailing slash marks a folder even when its name has a dot: "/music/a.b/" gives
    // "/music/a.b", but "/music/a.mp3" gives "/music".
    const bool hadTrailing = p.size() != before;
    const qsizetype slash = p.lastIndexOf(u'/');
    const QString last = slash < 0 ? p : p.mid(slash + 1);
    // "a.mp3" and "/a.mp3" have no named parent, so both give an empty text.
    if (!hadTrailing && last.contains(u'.')) return slash <= 0 ? QString() : p.left(slash);
    return p;
}

}  // namespace nas::music
