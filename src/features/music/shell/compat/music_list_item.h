#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace nas::music {

struct MusicListPagingQuery;

// The music area's one song record: every list, the detail pages and the player's queue carry it. Read
// tolerantly from the server's JSON (snake_case and camelCase keys); never written back whole.
struct MusicListItem {
    qint64 id = 0;  // 0 or less: an entry reached by path, without an index id
    QString path;   // the folder part of the server path
    QString filename;
    QString fileHash;
    QString title;
    QString artist;
    QString album;
    QString year;
    QString genre;
    qint64 duration = 0;  // whole seconds; 0 when unknown
    qint64 size = 0;      // bytes; 0 when unknown
    QString ext;
    qint64 hasInnerCover = 0;
    QString showType;  // "series", "file_browser" or a plain song
    qint64 musicCount = 0;
    bool isFavorite = false;
    bool isFromFile = false;
    std::optional<QString> ctime;
    std::optional<QString> mtime;
    std::optional<QString> birthtime;
    QString firstFilePath;
    QString fullPath;
    std::optional<qint64> bitrate;
    std::optional<qint64> sampleRate;
    std::optional<qint64> bitDepth;

    static MusicListItem fromJson(const Json& json);

    MusicListItem copyWith(bool favorite, std::optional<qint64> newId = std::nullopt, std::optional<bool> fromFile = std::nullopt,
                           std::optional<QString> newShowType = std::nullopt) const;

    QString displayTitle() const { return filename.trimmed(); }
    QString displaySubtitle() const;
    bool isSeries() const;

    // The server path that is streamed; empty when the entry cannot be played.
    QString playablePath() const;
    bool isPlayable() const { return !playablePath().isEmpty(); }
    // The identity of a queue entry: "i<id>" for an index id, else "p<path>".
    QString trackId() const;
    // The file path of the entry (full path, else folder and name, else folder), trimmed.
    QString filePath() const;

    bool operator==(const MusicListItem&) const = default;
};

// Fetches further songs of the list the player was started from, when its queue runs out. Each call answers the
// next page, or an empty list when there is nothing more.
struct MusicPlaylistPaging {
    std::function<QCoro::Task<std::vector<MusicListItem>>()> fetchNext;

    // The continuation of a track list: each call asks the page after the last one, with the list's filters,
    // while the server said more pages exist.
    static MusicPlaylistPaging fromQuery(const MusicListPagingQuery& query);
};

// Seek-bar arithmetic on durations in milliseconds.
struct MusicSeekBarMath {
    static double maxMs(qint64 durationUs);
    static bool isSeekEnabled(qint64 durationUs);
    static double valueMs(qint64 positionUs, qint64 durationUs, bool dragging, double dragValueMs);
    static qint64 fromMs(double ms);  // microseconds of the value rounded to whole milliseconds
};

struct MusicTimeText {
    static QString percent(double fraction);
    static QString downloadPercent(bool visible, double fraction);
    static QString pair(qint64 positionUs, qint64 durationUs);
};

// What the dock shows of the background cache download.
struct MusicDownloadState {
    bool visible = false;
    QString fileHash;
    double fraction = 0;

    QString percentText() const { return MusicTimeText::downloadPercent(visible, fraction); }
    // True only for a download of the song with this hash.
    bool matches(const QString& hash) const;
};

}  // namespace nas::music
