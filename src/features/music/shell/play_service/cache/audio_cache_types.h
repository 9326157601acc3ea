#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace nas::music {

struct MusicAudioCacheOptions {
    bool enabled = true;
    qint64 maxItems = 300;  // files kept; 0 or less: no limit

    MusicAudioCacheOptions copyWith(std::optional<bool> e = std::nullopt, std::optional<qint64> m = std::nullopt) const {
        return {e.value_or(enabled), m.value_or(maxItems)};
    }
};

struct MusicAudioCacheProgress {
    qint64 received = 0;  // bytes on disk
    qint64 total = 0;     // 0 when unknown
    bool done = false;    // the download has ended, however it ended
};

struct MusicAudioCacheStats {
    qint64 count = 0;
    qint64 totalBytes = 0;
};

// What the player opens: the stream address, and a complete cached copy when there is one.
struct MusicPlaySource {
    QString url;
    std::optional<QString> local;

    bool isLocal() const { return local && !local->trimmed().isEmpty(); }
    QString toString() const;
};

using UrlProvider = std::function<QCoro::Task<QString>()>;
using TokenRefresh = std::function<QCoro::Task<bool>()>;
using ProgressSink = std::function<void(const MusicAudioCacheProgress&)>;

// What the player passes for one track.
struct CacheSourceRequest {
    QString hash;
    QString ext;
    qint64 expectedSize = 0;  // 0 or less: unknown
    UrlProvider urlProvider;
    TokenRefresh refreshToken;
    ProgressSink onProgress;

    QString normalizedHash() const { return hash.trimmed(); }
    // Trimmed, lower-cased, without one leading dot; "dat" when empty.
    QString normalizedExt() const;
};

// The outcome of a lookup.
struct CacheArtifact {
    std::optional<QString> localPath;
    QString ext;

    static CacheArtifact remote() { return {}; }
    static CacheArtifact local(QString path, QString ext) { return {std::move(path), std::move(ext)}; }
    static CacheArtifact pending(QString ext) { return {std::nullopt, std::move(ext)}; }
};

}  // namespace nas::music
