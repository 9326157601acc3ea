/*
 * Keeps a record of the cached tracks by hash, with file name, completeness and last access, and
 * brings it in line with the cache folder. Marks change the record in memory and are saved after a
 * short delay, while trimming, clearing and dropping stale entries write at once. Each mark also
 * sets the file's modification time, so that a scan of the folder can recover the access time when
 * the stored index lacks an entry. restore() loads the stored text, drops entries without a file,
 * and merges the folder in on a worker thread.
 */
#include "features/music/shell/play_service/cache/audio_cache_index.h"

#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/compat/json_reader.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/background_work.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace nas::music {
namespace {

const QString kIndexKey = QStringLiteral("music_audio_cache_index");
const QString kPartSuffix = QStringLiteral(".part");

qint64 systemNowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// One file found in the folder. "ab12.flac.part" becomes the name "ab12.flac" with part set, so
// both forms of a track lead to the same hash.
struct FolderFile {
    QString name;  // the complete file's name (without ".part")
    bool part = false;
    qint64 mtimeMs = 0;
};

// Lists the cache folder; part files older than `staleBeforeMs` are deleted on the way. Runs on a worker.
std::vector<FolderFile> scanFolder(const QString& dir, qint64 staleBeforeMs) {
    std::vector<FolderFile> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Symbolic links are passed over, so neither the index nor the deletion below touches
        // them.
        if (!info.isFile() || info.isSymLink()) continue;
        QString name = info.fileName();
        const bool part = name.endsWith(kPartSuffix);
        if (part) name.chop(kPartSuffix.size());
        const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
        if (part && mtime < staleBeforeMs) {
            QFile::remove(info.filePath());
            continue;
        }
        files.push_back({name, part, mtime});
    }
    return files;
}

// "<hash>.<ext>" -> hash; none for a name without an extension.
std::optional<QString> hashOf(const QString& filename) {
    // The last dot counts, so "a.b.flac" gives "a.b". A name that starts with its only dot, such
    // as ".hidden", would give an empty hash and is refused.
    const qsizetype dot = filename.lastIndexOf(u'.');
    if (dot <= 0) return std::nullopt;
    return filename.left(dot);
}

using Entries = QHash<QString, AudioCacheIndex::Entry>;

// Adds what the folder holds and `entries` lacks (or has as unfinished); true when anything changed.
bool mergeFolder(Entries& entries, const std::vector<FolderFile>& files) {
    bool changed = false;
    for (const FolderFile& f : files) {
        const auto hash = hashOf(f.name);
        if (!hash) continue;
        const auto it = entries.constFind(*hash);
        // A part file only fills a gap, whereas a complete file replaces an entry that is
        // unfinished or has another name. When the folder holds both forms, the complete one wins
        // in whichever order they are listed.
        if (f.part) {
            if (it != entries.constEnd()) continue;
            entries.insert(*hash, AudioCacheIndex::Entry{f.name, false, f.mtimeMs});
        } else {
            if (it != entries.constEnd() && it->completed && it->filename == f.name) continue;
            // The modification time serves as the last access, which works because touch() sets it
            // on each mark.
            entries.insert(*hash, AudioCacheIndex::Entry{f.name, true, f.mtimeMs});
        }
        changed = true;
    }
    return changed;
}

// The index as it is stored; none when it has no JSON form (then nothing is stored).
std::optional<QString> indexText(const Entries& entries) {
    Json map = Json::object();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        map[it.key().toStdString()] = Json{{"filename", it->filename.toStdString()}, {"completed", it->completed},
                                           {"lastAccessMs", it->lastAccessMs}};
    try {
        return QString::fromStdString(writeJson(map));
    } catch (const Error&) {
        return std::nullopt;
    }
}

void store(const std::optional<QString>& text) {
    // Without a text nothing is written, and the previously stored index stays.
    if (text) CacheManager::instance().setString(kIndexKey, *text);
}

// The folder merged into a copy of the index, and the index's stored text, made on a worker.
struct MergedIndex {
    std::vector<FolderFile> files;
    Entries entries;
    bool changed = false;
    std::optional<QString> text;
};

}  // namespace

AudioCacheIndex::AudioCacheIndex(DirectoryProvider directory, Clock clock)
    : _directory(std::move(directory)), _clock(clock ? std::move(clock) : Clock(systemNowMs)) {
    _saveSoon.setSingleShot(true);
    _saveSoon.setInterval(kMarkSaveDelay);
    _saveSoon.callOnTimeout([this] {
        // The flag is tested again because clear() resets it without stopping the timer.
        if (_unsaved) persist();
    });
}

AudioCacheIndex::~AudioCacheIndex() {
    // Marks still waiting for the timer would otherwise be lost with the object.
    if (_unsaved) persist();
}

void AudioCacheIndex::touch(const QString& filename, bool completed) const {
    const auto dir = _directory();
    if (!dir) return;
    QFile file(QDir(*dir).filePath(completed ? filename : filename + kPartSuffix));
    // ExistingOnly keeps this from creating an empty file for a track that is not on disk. The
    // file has to be open for setFileTime to work.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return;
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(_clock()), QFileDevice::FileModificationTime);
}

void AudioCacheIndex::mark(bool completed, const QString& filename, const QString& hash) {
    // Creates the entry when the hash is new; otherwise the same entry goes from unfinished to
    // completed.
    Entry& entry = _entries[hash];
    entry.filename = filename;
    entry.completed = completed;
    entry.lastAccessMs = _clock();
    touch(filename, completed);
    _unsaved = true;
    // A running timer is not restarted, so a steady run of marks cannot push the save back again
    // and again: it comes one delay after the first unsaved mark.
    if (!_saveSoon.isActive()) _saveSoon.start();
}

void AudioCacheIndex::persist() const {
    // Whatever was waiting is part of this write, so the pending save is called off.
    _unsaved = false;
    _saveSoon.stop();
    store(indexText(_entries));
}

void AudioCacheIndex::_eraseFiles(const QString& filename) const {
    const auto dir = _directory();
    // A blank name has to stop here, since an empty one joined to the folder gives the path of the
    // folder itself.
    if (!dir || filename.trimmed().isEmpty()) return;
    const QDir folder(*dir);
    QFile::remove(folder.filePath(filename));
    QFile::remove(folder.filePath(filename + kPartSuffix));
}

// Removes the oldest entries with their files until at most max counted ones remain. Part files go
// before complete ones, whatever their age: with max 3, two parts and three complete tracks, the
// excess is 2 and both parts go, even if a complete track was used longest ago. A max of 0 or less
// sets no limit.
void AudioCacheIndex::trimTo(qint64 max) {
    if (max <= 0) return persist();
    const auto dir = _directory();
    using Item = std::pair<qint64, QString>;  // last access, hash
    std::vector<Item> parts, complete;
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->completed) {
            // An unfinished entry counts only if its part file exists and is not the active one,
            // so the download in progress is neither removed nor included in the total.
            complete.emplace_back(it->lastAccessMs, it.key());
        } else if (dir && it->filename != _activePart && QFileInfo::exists(QDir(*dir).filePath(it->filename + kPartSuffix))) {
            parts.emplace_back(it->lastAccessMs, it.key());
        }
    }
    qint64 excess = qint64(parts.size() + complete.size()) - max;
    if (excess <= 0) return persist();  // a mark just before is written now
    // Pairs sort by access time first, so the oldest come to the front; equal times are ordered by
    // hash.
    std::sort(parts.begin(), parts.end());
    std::sort(complete.begin(), complete.end());
    for (const auto* group : {&parts, &complete}) {
        for (const auto& [access, hash] : *group) {
            if (excess <= 0) break;
            // The files go first, because their name is read from the entry that the next line
            // removes.
            _eraseFiles(_entries.value(hash).filename);
            _entries.remove(hash);
            --excess;
        }
    }
    persist();
}

QCoro::Task<void> AudioCacheIndex::restore() {
    // The index is cleared and read back from the store, so marks not yet written have to be saved
    // first.
    if (_unsaved) persist();
    _entries.clear();
    if (const auto stored = CacheManager::instance().getJson(kIndexKey); stored && stored->is_object()) {
        for (auto it = stored->begin(); it != stored->end(); ++it) {
            if (!it->is_object()) continue;
            const JsonReader r(*it);
            // Only a JSON true counts as completed; a missing value or another type makes the
            // entry unfinished.
            _entries.insert(QString::fromStdString(it.key()),
                            Entry{r.readString({"filename"}), it->value("completed", Json()) == Json(true), r.readInt({"lastAccessMs"})});
        }
    }
    _dropStale();
    const auto dir = _directory();
    if (!dir) co_return;
    // Part files last modified before this moment are deleted by the scan.
    const qint64 staleBefore = _clock() - std::chrono::duration_cast<std::chrono::milliseconds>(kStalePartAge).count();
    const QString folder = *dir;
    // The merge and the index's text are made on the worker too: for a folder of thousands of songs they held the
    // event loop for more than a frame. The index is shared with the worker, not copied, until either side changes it.
    const Entries known = _entries;
    QFuture<MergedIndex> merging = QtConcurrent::run(nas::backgroundWork(), [folder, staleBefore, known] {
        MergedIndex merged{scanFolder(folder, staleBefore), known};
        merged.changed = mergeFolder(merged.entries, merged.files);
        if (merged.changed) merged.text = indexText(merged.entries);
        return merged;
    });
    MergedIndex merged = co_await merging;
    // Any change to _entries while the worker ran, such as a mark, detaches it from the copy. If
    // both still share their data, the worker's result rests on the current index and can replace
    // it, and the text made there is complete, so no save is left pending.
    if (_entries.isSharedWith(known)) {
        _entries = std::move(merged.entries);
        if (merged.changed) {
            _unsaved = false;
            store(merged.text);
        }
        co_return;
    }
    // Changed meanwhile (a song played while the folder was read): merged again into what the index is now.
    if (mergeFolder(_entries, merged.files)) persist();
}

// Forgets completed entries whose file is gone or whose name is blank. Unfinished ones stay, as
// their file has the ".part" name that is not looked up here.
void AudioCacheIndex::_dropStale() {
    const auto dir = _directory();
    if (!dir) return;
    bool removed = false;
    for (auto it = _entries.begin(); it != _entries.end();) {
        const QString name = it->filename.trimmed();
        if (it->completed && (name.isEmpty() || !QFileInfo::exists(QDir(*dir).filePath(name)))) {
            it = _entries.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) persist();
}

// Counts completed tracks with their sizes as found on disk, and drops entries whose file has
// vanished on the way. The index is written at most once, after the loop. Without a cache
// directory the result stays at its defaults and no entry is dropped.
MusicAudioCacheStats AudioCacheIndex::stats() {
    MusicAudioCacheStats result;
    const auto dir = _directory();
    if (!dir) return result;
    bool removed = false;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!it->completed) {
            ++it;
            continue;
        }
        const QFileInfo info(QDir(*dir).filePath(it->filename.trimmed()));
        if (it->filename.trimmed().isEmpty() || !info.exists()) {
            it = _entries.erase(it);
            removed = true;
            continue;
        }
        result.totalBytes += info.size();
        ++result.count;
        ++it;
    }
    if (removed) persist();
    return result;
}

void AudioCacheIndex::clear() {
    _entries.clear();
    if (const auto dir = _directory()) {
        QDir folder(*dir);
        if (folder.exists()) folder.removeRecursively();
        // The folder is deleted with everything in it, so it is made anew for later downloads.
        QDir().mkpath(*dir);
    }
    CacheManager::instance().setJson(kIndexKey, Json::object());
    // The empty index is already stored, so a timer still running finds nothing to save.
    _unsaved = false;
}

}  // namespace nas::music
