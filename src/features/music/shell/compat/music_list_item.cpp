/*
 * Turns server JSON into song records and derives subtitles, paths and queue identities from them,
 * then does the arithmetic for the seek bar and the progress texts. The path functions build on
 * one another: playablePath falls back to filePath, and trackId uses filePath when there is no
 * index id. The seek-bar functions take microseconds but work in whole milliseconds, with maxMs as
 * their shared upper bound. None of them keeps state between calls.
 */
#include "features/music/shell/compat/music_list_item.h"

#include "features/music/shell/compat/format_util.h"
#include "features/music/shell/compat/json_reader.h"

#include <cmath>

namespace nas::music {

MusicListItem MusicListItem::fromJson(const Json& json) {
    const JsonReader r(json);
    MusicListItem m;
    m.id = r.readInt({"id"});
    m.path = r.readString({"path"});
    m.filename = r.readString({"filename"});
    m.fileHash = r.readString({"file_hash", "fileHash"});
    m.title = r.readString({"title"});
    m.artist = r.readString({"artist"});
    m.album = r.readString({"album"});
    m.year = r.readString({"year"});
    m.genre = r.readString({"genre"});
    m.duration = r.readInt({"duration"});
    m.size = r.readInt({"size"});
    m.ext = r.readString({"ext"});
    m.hasInnerCover = r.readInt({"has_inner_cover", "hasInnerCover"});
    m.showType = r.readString({"show_type", "showType"});
    m.musicCount = r.readInt({"music_count", "musicCount"});
    m.isFavorite = r.readBool({"is_favorite", "isFavorite"});
    m.isFromFile = r.readBool({"is_from_file", "isFromFile"});
    m.ctime = r.readStringOrNull({"ctime"});
    m.mtime = r.readStringOrNull({"mtime"});
    m.birthtime = r.readStringOrNull({"birthtime"});
    m.firstFilePath = r.readString({"first_file_path", "firstFilePath"});
    m.fullPath = r.readString({"full_path", "fullPath"});
    m.bitrate = r.readIntOrNull({"bitrate"});
    m.sampleRate = r.readIntOrNull({"sample_rate", "sampleRate"});
    m.bitDepth = r.readIntOrNull({"bit_depth", "bitDepth"});
    return m;
}

// The favourite flag is always replaced; an omitted optional keeps the old value, while a given
// one wins even if it is 0, false or empty.
MusicListItem MusicListItem::copyWith(bool favorite, std::optional<qint64> newId, std::optional<bool> fromFile,
                                      std::optional<QString> newShowType) const {
    MusicListItem copy = *this;
    copy.isFavorite = favorite;
    if (newId) copy.id = *newId;
    if (fromFile) copy.isFromFile = *fromFile;
    if (newShowType) copy.showType = *newShowType;
    return copy;
}

QString MusicListItem::displaySubtitle() const {
    const QString a = artist.trimmed(), b = album.trimmed();
    if (!a.isEmpty() && !b.isEmpty()) return a + QStringLiteral(" · ") + b;
    return a.isEmpty() ? b : a;
}

bool MusicListItem::isSeries() const { return showType.trimmed().toLower() == QLatin1String("series"); }

// A name without a folder gives an empty path, which makes a plain song unplayable. Folder
// "/music" with name "a.mp3" gives "/music/a.mp3".
QString MusicListItem::filePath() const {
    const QString full = fullPath.trimmed();
    if (!full.isEmpty()) return full;
    const QString folder = path.trimmed(), name = filename.trimmed();
    if (!folder.isEmpty() && !name.isEmpty()) return folder + u'/' + name;
    return folder;
}

QString MusicListItem::playablePath() const {
    if (isSeries()) {
        const QString first = firstFilePath.trimmed();
        if (!first.isEmpty()) return first;
    }
    return filePath();
}

// The prefix keeps ids and paths from colliding: id 42 gives "i42", id 0 with the path
// "/music/a.mp3" gives "p/music/a.mp3".
QString MusicListItem::trackId() const {
    if (id >= 1) return u'i' + QString::number(id);
    return u'p' + filePath();
}

// Never below 1, so the slider range is not empty and the clamp in valueMs has valid bounds. 999
// µs truncates to 0 ms and gives 1.0, while isSeekEnabled answers false.
double MusicSeekBarMath::maxMs(qint64 durationUs) {
    const qint64 ms = durationUs / 1000;
    return ms > 0 ? double(ms) : 1.0;
}

bool MusicSeekBarMath::isSeekEnabled(qint64 durationUs) { return durationUs / 1000 > 0; }

double MusicSeekBarMath::valueMs(qint64 positionUs, qint64 durationUs, bool dragging, double dragValueMs) {
    const double top = maxMs(durationUs);
    // While dragging, the thumb follows the pointer's value, so playback progress cannot pull it
    // back.
    const double value = dragging ? dragValueMs : double(positionUs / 1000);
    return std::clamp(value, 0.0, top);
}

// 1234.6 ms rounds to 1235 and gives 1235000 µs; NaN and infinity give 0, since llround has no
// defined result for them.
qint64 MusicSeekBarMath::fromMs(double ms) { return std::isfinite(ms) ? qint64(std::llround(ms)) * 1000 : 0; }

QString MusicTimeText::percent(double fraction) {
    // Infinity counts as 0 here, not as 1. A fraction of 0.996 already reads "100%" after
    // rounding.
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return QString::number(std::llround(f * 100)) + u'%';
}

QString MusicTimeText::downloadPercent(bool visible, double fraction) { return visible ? percent(fraction) : QString(); }

QString MusicTimeText::pair(qint64 positionUs, qint64 durationUs) {
    using std::chrono::microseconds;
    return FormatUtil::formatDuration(microseconds(positionUs)) + QStringLiteral(" / ") + FormatUtil::formatDuration(microseconds(durationUs));
}

bool MusicDownloadState::matches(const QString& hash) const {
    const QString mine = fileHash.trimmed();
    // An empty hash never matches, otherwise a download without a hash would belong to every song
    // lacking one.
    return visible && !mine.isEmpty() && mine == hash.trimmed();
}

}  // namespace nas::music
