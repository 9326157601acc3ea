#pragma once

#include "features/music/shell/play_service/cache/audio_cache_types.h"

#include <QHash>
#include <QString>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace nas::music {

// The audio cache's ledger: hash -> file name, whether the file is whole, and when it was last used. It lives in
// the run's settings, and at start it is rebuilt from the folder itself, so files of earlier runs are counted,
// evicted and cleared like new ones (a file's time is its last use; marking an entry touches its file).
class AudioCacheIndex {
public:
    static constexpr std::chrono::hours kStalePartAge{24 * 7};
    // Marks close together are written once, this long after the first of them.
    static constexpr std::chrono::milliseconds kMarkSaveDelay{500};

    struct Entry {
        QString filename;
        bool completed = false;
        qint64 lastAccessMs = 0;
    };

    using DirectoryProvider = std::function<std::optional<QString>()>;
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    explicit AudioCacheIndex(DirectoryProvider directory, Clock clock = {});
    ~AudioCacheIndex();
    AudioCacheIndex(const AudioCacheIndex&) = delete;
    AudioCacheIndex& operator=(const AudioCacheIndex&) = delete;

    // Records a use; the stored ledger follows within kMarkSaveDelay.
    void mark(bool completed, const QString& filename, const QString& hash);
    void persist() const;
    // Keeps at most `max` files: part files (but the one being written) count too and go first, then the least
    // recently used complete files. The stored ledger is written in any case.
    void trimTo(qint64 max);
    // The ledger from the run's settings, then every file of the folder; part files older than a week are deleted.
    QCoro::Task<void> restore();
    MusicAudioCacheStats stats();
    void clear();

    // The part file being written (not counted, never evicted).
    void setActivePart(const QString& filename) { _activePart = filename; }
    const QHash<QString, Entry>& entries() const { return _entries; }

    void _eraseFiles(const QString& filename) const;

private:
    void _dropStale();
    void touch(const QString& filename, bool completed) const;

    DirectoryProvider _directory;
    Clock _clock;
    QHash<QString, Entry> _entries;
    QString _activePart;
    // Marks not yet in the run's settings, written when the timer fires (or earlier by any other write).
    mutable bool _unsaved = false;
    mutable QTimer _saveSoon;
};

}  // namespace nas::music
