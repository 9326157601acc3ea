// A backup run: the album scan, batches with de-duplication by size and content, and the uploads.
#include "core/api_session.h"
#include "core/chunked_upload.h"
#include "core/content_check.h"
#include "core/file_identity.h"
#include "core/display_labels.h"
#include "features/photo/backup/engine/backup_digest.h"
#include "features/photo/backup/engine/photo_backup_controller.h"
#include "features/photo/backup/engine/photo_backup_paths.h"
#include "features/photo/backup/engine/photo_backup_status.h"
#include "features/photo/backup/engine/photo_backup_store.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/files.h"
#include "nas_core/api/models/photo_backup.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_media/media_urls.h"

#include <QFileInfo>
#include <QSet>
#include <qcoro/qcorofuture.h>

namespace nas::backup {

struct PhotoBackupController::Entry {
    QString uniqueId;
    QString assetId;
    QString displayName;
    QString albumName;
    qint64 takenAtMs = 0;
    bool isLivePart = false;
};

struct PhotoBackupController::Materialized {
    QString uniqueId;
    QString displayName;
    QString albumName;
    qint64 takenAtMs = 0;
    QString file;
    qint64 size = 0;
    QString hashKey;
    // The file as it was found; a cached digest counts only while it is unchanged.
    FileIdentity identity;
    QString digest;  // lower-case, or empty when not computed
};

struct PhotoBackupController::RunContext {
    std::shared_ptr<const ApiClient> client;
    std::shared_ptr<PhotoBackupStore> store;
    std::shared_ptr<bool> sessionEnded;
    QMap<QString, QString> headers;
    QString baseUrl;
    QString targetDir;
    BackupRun run;
    int workers = 1;
    QSet<QString> runMd5s;
    QHash<qint64, int> sizeCounts;
    // Server paths taken by an item of this run: no two items go to one path.
    QSet<QString> reservedTargets;
    // Names per server folder, listed once per run (every page); none when the listing could not be read.
    QHash<QString, std::optional<QSet<QString>>> folderNames;
    // Paths this client merged to and has not proven yet, with the item's id (kept across runs by the store).
    const QHash<QString, QString>* unproven = nullptr;
};

namespace {

// merged: stored and waiting for the batch's proof.
enum class UploadOutcome { uploaded, merged, skipped, stopped };

// The server holds something else than the photo at its path even after the photo was sent whole.
class UnprovenUpload : public UploadNotStoredError {
public:
    explicit UnprovenUpload(const QString& path) : UploadNotStoredError(unprovenUpload(path)) {}
};

QString folderOf(const QString& path) { return path.left(path.lastIndexOf(u'/')); }
QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Held chunks are resumed: every merged photo is proven by its content afterwards.
ChunkedUploadOptions uploadOptions(const QString& local, const QString& server, std::function<bool()> stop, bool resume) {
    ChunkedUploadOptions options;
    options.localPath = local;
    options.serverPath = server;
    options.fallbackChunkSize = PhotoBackupController::kDefaultChunkSize;
    options.stopRequested = std::move(stop);
    options.resumeHeldChunks = resume;
    return options;
}

// Every name in a server folder, page by page (none for a folder that is not there yet); none when a page cannot be
// read or the pages do not end.
QCoro::Task<std::optional<QSet<QString>>> namesIn(std::shared_ptr<const ApiClient> client, QString folder) {
    constexpr int kMaxPages = 10000;
    QSet<QString> names;
    QSet<QString> cursorsSeen;
    std::optional<QString> cursor;
    try {
        for (int page = 0; page < kMaxPages; ++page) {
            // The client's files listing asks for the first page only.
            const FilesListResponse listing =
                co_await client->callRecord<FilesListResponse>(ApiRequest::get("/api/v1/files/list").query("path", folder).query("cursor", cursor));
            for (const auto& entry : listing.items) names.insert(entry.name);
            if (!listing.nextCursor || listing.nextCursor->isEmpty()) co_return names;
            if (cursorsSeen.contains(*listing.nextCursor)) co_return std::nullopt;
            cursorsSeen.insert(*listing.nextCursor);
            cursor = listing.nextCursor;
        }
    } catch (const ApiError& e) {
        // No such folder yet: no name is taken.
        if (e.status() == 404 && cursorsSeen.isEmpty()) co_return names;
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

}  // namespace

BackupItemPlace PhotoBackupController::placeOf(const Materialized& item) {
    BackupItemPlace place;
    place.displayName = item.displayName;
    place.albumName = item.albumName;
    place.takenAtMs = item.takenAtMs;
    return place;
}

QCoro::Task<void> PhotoBackupController::forEachPool(std::size_t count, int workers, const PoolWork& work) {
    if (count == 0) co_return;
    auto next = std::make_shared<std::size_t>(0);
    auto worker = [](PhotoBackupController* self, std::size_t total, std::shared_ptr<std::size_t> position,
                     const PoolWork* fn) -> QCoro::Task<void> {
        while (!self->stopRequested() && *position < total) {
            const std::size_t index = (*position)++;
            co_await (*fn)(index);
        }
    };
    std::vector<QCoro::Task<void>> running;
    const int n = std::max(1, int(std::min<std::size_t>(std::size_t(std::max(workers, 1)), count)));
    for (int i = 0; i < n; ++i) running.push_back(worker(this, count, next, &work));
    for (std::size_t i = 0; i < running.size(); ++i) co_await running[i];
}

QCoro::Task<void> PhotoBackupController::run(BackupTask task, BackupTrigger trigger) {
    _running = true;
    _stopRequested = false;
    _cancelled = false;
    _runtime.reset();
    _runtime.phase = BackupPhase::running;

    RunContext ctx;
    ctx.client = _session.clientPtr();
    ctx.store = _store;
    ctx.sessionEnded = std::make_shared<bool>(false);
    _runSessionEnded = ctx.sessionEnded;
    ctx.headers = _session.authHeaders();
    ctx.baseUrl = _session.baseUrl();
    // As recorded with the task before the run (ensureTargetKnown).
    ctx.targetDir = task.targetDir.trimmed();
    ctx.workers = task.savingMode ? 1 : kWorkers;

    _notification.start(nas::tr(QStringLiteral("photo.backup.notifyChannel")), nas::tr(QStringLiteral("photo.backup.notifyScanning")),
                        nas::tr(QStringLiteral("photo.backup.notifyTitle")));
    _notifying = true;
    const qint64 startedAt = _env.nowMs();
    ctx.run.id = QString::number(startedAt);
    ctx.run.trigger = trigger;
    ctx.run.startedAtMs = startedAt;
    ctx.store->saveRun(ctx.run);
    if (task.keepScreenOn) enableWakeLock();
    notifyListeners();

    bool failed = false;
    try {
        std::vector<Entry> entries = co_await scanAlbums(task, ctx);
        ctx.unproven = co_await ctx.store->loadUnproven();
        if (!*ctx.sessionEnded) _runtime.total = qint64(entries.size());
        notifyListeners();
        for (std::size_t from = 0; from < entries.size() && !_stopRequested; from += kBatchSize) {
            const auto end = entries.begin() + qsizetype(std::min(entries.size(), from + kBatchSize));
            std::vector<Entry> batch(entries.begin() + qsizetype(from), end);
            co_await processBatch(task, ctx, std::move(batch));
        }
    } catch (const std::exception& e) {
        failed = true;
        if (!*ctx.sessionEnded && _runtime.message.isEmpty()) _runtime.message = errorMessageOf(e);
    }

    _rescanRequested = false;
    _running = false;
    const bool ended = *ctx.sessionEnded;
    const BackupRuntime counts = _runtime;
    if (!ended) {
        if (_pausedForNetwork) {
            _runtime.phase = BackupPhase::paused;
            _runtime.waitingWifi = true;
        } else if (_cancelled) {
            _runtime.phase = BackupPhase::idle;
        } else if (failed || _runtime.failed > 0) {
            _runtime.phase = BackupPhase::error;
        } else {
            _runtime.phase = BackupPhase::done;
            _lastFinishedAtMs = _env.nowMs();
            _lastUploaded = _runtime.uploaded;
        }
    }
    ctx.store->saveRun(ctx.run.finish(counts.failed, _env.nowMs(), counts.skipped, counts.uploaded, counts.doneBytes));
    if (!ended) {
        PhotoBackupCommitBody report;
        report.total = counts.uploaded + counts.skipped + counts.failed;
        report.uploaded = counts.uploaded;
        report.skipped = counts.skipped;
        report.bytes = counts.doneBytes;
        try {
            co_await ctx.client->photoBackupCommit(report);
        } catch (const std::exception&) {
            // The server's summary of the run is a side matter; the run's own record is kept here.
        }
    }
    disableWakeLock();
    if (!ended && ctx.store == _store) {
        const BackupStatusSnapshot s = snapshot();
        _env.status->publish(s);
        _lastStatusWriteMs = s.updatedAtMs;
        QFuture<void> written = ctx.store->saveStatus(s);
        co_await written;
    }
    emit changed();
    if (_runtime.phase == BackupPhase::done && !ended) {
        _notification.notice(nas::tr(QStringLiteral("photo.backup.notifyTitle")),
                             countedText(QStringLiteral("photo.backup.notifyDone"), counts.uploaded));
        _notifying = false;
    } else if (_runtime.phase != BackupPhase::paused || ended) {
        _notification.stop();
        _notifying = false;
    }
}

QCoro::Task<std::vector<PhotoBackupController::Entry>> PhotoBackupController::scanAlbums(const BackupTask& task, RunContext& ctx) {
    const QSet<QString>* handledSet = co_await ctx.store->loadHandled();
    const QSet<QString> handled = *handledSet;
    std::vector<Entry> entries;
    const std::vector<DeviceAlbum> albums = co_await _env.albums->albums();
    if (albums.empty()) co_return entries;
    std::vector<DeviceAlbum> chosen;
    if (task.sourceIds.isEmpty()) {
        const auto all = std::find_if(albums.begin(), albums.end(), [](const DeviceAlbum& a) { return a.isAll; });
        chosen.push_back(all != albums.end() ? *all : albums.front());
    } else {
        for (const auto& album : albums)
            if (task.sourceIds.contains(album.id)) chosen.push_back(album);
    }
    QSet<QString> seen;
    const bool rescan = _rescanRequested;
    for (const auto& album : chosen) {
        for (int page = 0; !_stopRequested; ++page) {
            const std::vector<DeviceAsset> assets = co_await _env.albums->assets(album.id, page, kAlbumPageSize);
            if (assets.empty()) break;
            for (const auto& asset : assets) {
                if (asset.trashed || (task.onlyPhotos && asset.type != AlbumAssetType::image)) continue;
                if (seen.contains(asset.id)) continue;
                seen.insert(asset.id);
                if (!*ctx.sessionEnded) ++_runtime.checked;
                const QString liveId = asset.id + QStringLiteral("#live");
                const bool wantClip = task.uploadLivePhotoVideo && asset.type == AlbumAssetType::image;
                const bool mainDone = !rescan && handled.contains(asset.id);
                const bool clipDone = !wantClip || handled.contains(liveId);
                if (mainDone && clipDone) continue;
                Entry main;
                main.uniqueId = asset.id;
                main.assetId = asset.id;
                main.displayName = asset.title.isEmpty() ? asset.id + QStringLiteral(".jpg") : asset.title;
                main.albumName = album.name;
                main.takenAtMs = asset.createdAtSeconds.value_or(0) * 1000;
                if (!mainDone) entries.push_back(main);
                if (!clipDone) {
                    Entry clip = main;
                    clip.uniqueId = liveId;
                    clip.isLivePart = true;
                    clip.displayName = pairedVideoName(main.displayName);
                    entries.push_back(clip);
                }
            }
            notifyListeners();
            if (int(assets.size()) < kAlbumPageSize) break;
        }
    }
    co_return entries;
}

QCoro::Task<std::optional<PhotoBackupController::Materialized>> PhotoBackupController::materialize(const Entry& entry) {
    try {
        std::optional<QString> file;
        if (entry.isLivePart)
            file = co_await _env.albums->pairedFile(entry.assetId);
        else
            file = co_await _env.albums->localFile(entry.assetId);
        if (!file) co_return std::nullopt;
        if (entry.isLivePart && looksLikeImage(*file)) co_return std::nullopt;
        const QFileInfo info(*file);
        const std::optional<FileIdentity> identity = identityOfPath(*file);
        if (!identity || !info.isFile()) co_return std::nullopt;
        const qint64 size = identity->size;
        if (size < 1 || (entry.isLivePart && size < kSmallestClip)) co_return std::nullopt;
        Materialized item;
        item.uniqueId = entry.uniqueId;
        item.displayName = entry.displayName;
        item.albumName = entry.albumName;
        item.takenAtMs = entry.takenAtMs;
        item.file = *file;
        item.size = size;
        item.identity = *identity;
        // The change time and inode make an edit that kept the size and the modification time a new key.
        item.hashKey = entry.uniqueId + u'|' + identity->key();
        co_return item;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

void PhotoBackupController::keepDigest(RunContext& ctx, const Materialized& item, const QString& digest) {
    // Kept for later only when the file's identity can prove it unchanged.
    if (item.identity.changedWithin(_env.nowMs(), kIdentitySettledMs)) return;
    if (_md5Memo.size() > kMd5MemoCap) _md5Memo.clear();
    _md5Memo.insert(item.hashKey, digest);
    ctx.store->saveHash(item.hashKey, digest);
}

QCoro::Task<QString> PhotoBackupController::safeMd5(RunContext& ctx, const Materialized& item) {
    try {
        const std::optional<QString> stored = co_await ctx.store->loadHash(item.hashKey);
        if (stored && isMd5Text(*stored)) co_return stored->toLower();
        QString digest = _md5Memo.value(item.hashKey);
        if (digest.isEmpty()) {
            const std::optional<QString> computed = co_await md5OfFile(item.file);
            // A file that changed while it was read has no digest yet.
            if (!computed || identityOfPath(item.file) != item.identity) co_return QString();
            digest = *computed;
        }
        keepDigest(ctx, item, digest);
        co_return digest;
    } catch (const std::exception&) {
        co_return QString();
    }
}

QCoro::Task<bool> PhotoBackupController::provenStored(RunContext& ctx, Materialized& item, QString path) {
    if (item.digest.isEmpty()) item.digest = co_await safeMd5(ctx, item);
    if (item.digest.isEmpty()) co_return false;
    const std::optional<ContentCheckAnswer> answer = co_await checkContent(ctx.client, oneContentItem(item.size, item.digest));
    if (answer) co_return answer->matched.contains(item.digest);
    // No answer: the stored file itself, read back.
    const QUrl url(MediaUrls(ctx.baseUrl).file(path));
    const std::optional<QString> remote = co_await _remoteDigest->md5Of(url, ctx.headers);
    co_return remote == item.digest;
}

QCoro::Task<void> PhotoBackupController::processBatch(const BackupTask& task, RunContext& ctx, std::vector<Entry> batch) {
    std::vector<std::optional<Materialized>> found(batch.size());
    const PoolWork materializeAt = [&](std::size_t i) -> QCoro::Task<void> { found[i] = co_await materialize(batch[i]); };
    co_await forEachPool(batch.size(), ctx.workers, materializeAt);
    std::vector<Materialized> items;
    for (auto& f : found)
        if (f) items.push_back(std::move(*f));
    if (!*ctx.sessionEnded) _runtime.unreadable += qint64(batch.size() - items.size());
    if (items.empty()) {
        notifyListeners();
        co_return;
    }
    for (const auto& item : items) ++ctx.sizeCounts[item.size];

    std::vector<std::pair<qint64, QString>> sizes;
    for (const auto& item : items) sizes.emplace_back(item.size, QString());
    const std::optional<ContentCheckAnswer> first = co_await checkContent(ctx.client, sizes);
    std::vector<std::size_t> toHash;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (ctx.sizeCounts.value(items[i].size) > 1 || !first || !first->absent.contains(items[i].size)) toHash.push_back(i);
    const PoolWork hashAt = [&](std::size_t k) -> QCoro::Task<void> {
        Materialized& item = items[toHash[k]];
        item.digest = co_await safeMd5(ctx, item);
    };
    co_await forEachPool(toHash.size(), ctx.workers, hashAt);

    std::vector<Materialized> remaining;
    for (auto& item : items) {
        if (!item.digest.isEmpty() && ctx.runMd5s.contains(item.digest)) {
            co_await record(ctx, item, BackupFileStatus::skipped, QString());
            continue;
        }
        if (!item.digest.isEmpty()) ctx.runMd5s.insert(item.digest);
        remaining.push_back(std::move(item));
    }
    if (remaining.empty()) co_return;

    std::vector<std::pair<qint64, QString>> digests;
    for (const auto& item : remaining)
        if (!item.digest.isEmpty()) digests.emplace_back(item.size, item.digest);
    const std::optional<ContentCheckAnswer> second = co_await checkContent(ctx.client, digests);
    // Only a content match skips here; a file that merely has the target's name is compared by content when the
    // upload finds it.
    std::vector<Materialized> uploads;
    for (auto& item : remaining) {
        if (!item.digest.isEmpty() && second && second->matched.contains(item.digest)) {
            co_await record(ctx, item, BackupFileStatus::skipped, QString());
            continue;
        }
        uploads.push_back(std::move(item));
    }
    if (uploads.empty()) co_return;
    if (!*ctx.sessionEnded)
        for (const auto& item : uploads) _runtime.totalBytes += item.size;
    // The merged photos are proven together, by one content check; a photo it does not find (or every one, when
    // the check gives no answer) goes through its upload again, which compares the file at its path and sends the
    // whole photo over a mix of its own.
    // Each target folder is listed once, before the uploads that would otherwise all ask at once.
    for (const auto& item : uploads) {
        const QString folder = folderOf(targetPathOf(task, ctx.targetDir, placeOf(item)));
        if (!ctx.folderNames.contains(folder)) ctx.folderNames.insert(folder, co_await namesIn(ctx.client, folder));
    }
    std::vector<QString> merged(uploads.size());
    const PoolWork uploadAt = [&](std::size_t i) -> QCoro::Task<void> { merged[i] = co_await uploadWorker(task, ctx, uploads[i], QString(), true); };
    co_await forEachPool(uploads.size(), ctx.workers, uploadAt);
    ContentCheckItems proofs;
    for (std::size_t i = 0; i < uploads.size(); ++i)
        if (!merged[i].isEmpty()) proofs.emplace_back(uploads[i].size, uploads[i].digest);
    const std::optional<ContentCheckAnswer> proof = co_await checkContent(ctx.client, proofs);
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        if (merged[i].isEmpty()) continue;
        if (!proof || !proof->matched.contains(uploads[i].digest)) {
            again.push_back(i);
            continue;
        }
        ctx.store->markSettled(merged[i]);
        if (!*ctx.sessionEnded) _runtime.doneBytes += uploads[i].size;
        co_await record(ctx, uploads[i], BackupFileStatus::success, QString());
    }
    const PoolWork againAt = [&](std::size_t k) -> QCoro::Task<void> {
        const std::size_t i = again[k];
        co_await uploadWorker(task, ctx, uploads[i], merged[i], false);
    };
    co_await forEachPool(again.size(), ctx.workers, againAt);
}

QCoro::Task<QString> PhotoBackupController::uploadWorker(const BackupTask& task, RunContext& ctx, Materialized& item, QString mine, bool deferProof) {
    if (_stopRequested) co_return QString();
    _runtime.currentFile = item.displayName;
    notifyListeners();
    const QString wanted = targetPathOf(task, ctx.targetDir, placeOf(item));
    const auto stop = [this] { return _stopRequested; };

    // Sends what the server lacks and merges; false when the run stopped first. The path is recorded as this
    // client's until the content is proven, so that a run that ends in between knows the file there next time.
    auto sendAndMerge = [&](ChunkedUpload& upload, const QString& path) -> QCoro::Task<bool> {
        const bool sent = co_await upload.sendChunks();
        if (!sent || _stopRequested) co_return false;
        // A file changed since it was found is not merged (the next run takes it up as it is then).
        if (identityOfPath(item.file) != item.identity)
            throw UploadFileError(QStringLiteral("%1 changed while it was being backed up").arg(item.displayName));
        // The digest of what was sent, read as the photo was found (its identity is the same).
        if (item.digest.isEmpty()) {
            item.digest = upload.sentMd5();
            keepDigest(ctx, item, item.digest);
        }
        ctx.store->markUnproven(path, item.uniqueId);
        try {
            co_await upload.merge();
        } catch (const UploadNotStoredError&) {
            // The server said it stored nothing of this photo there.
            ctx.store->markSettled(path);
            throw;
        }
        co_return true;
    };
    // The whole photo sent (no held chunk counts) over what is at `path`, and proven.
    auto sendWhole = [&](const QString& path) -> QCoro::Task<UploadOutcome> {
        ChunkedUpload again(ctx.client, uploadOptions(item.file, path, stop, false));
        co_await again.check();
        if (!co_await sendAndMerge(again, path)) co_return UploadOutcome::stopped;
        if (!co_await provenStored(ctx, item, path)) throw UnprovenUpload(path);
        ctx.store->markSettled(path);
        co_return UploadOutcome::uploaded;
    };
    // What the server holds at `path`, by its content.
    auto contentAt = [&](const QString& path) -> QCoro::Task<RemoteFile> {
        if (item.digest.isEmpty()) item.digest = co_await safeMd5(ctx, item);
        co_return co_await _remoteDigest->lookup(QUrl(MediaUrls(ctx.baseUrl).file(path)), ctx.headers);
    };
    // One attempt: find the path for this content (the wanted name, or "name (n).ext" when another file holds it),
    // then send what the server does not hold yet and merge.
    auto attempt = [&]() -> QCoro::Task<UploadOutcome> {
        for (int n = 0;; ++n) {
            if (_stopRequested) co_return UploadOutcome::stopped;
            const QString path = n == 0 ? wanted : numberedName(wanted, n);
            if (path != mine && ctx.reservedTargets.contains(path)) continue;
            ctx.reservedTargets.insert(path);
            mine = path;
            const QString folder = folderOf(path);
            if (!ctx.folderNames.contains(folder)) ctx.folderNames.insert(folder, co_await namesIn(ctx.client, folder));
            const std::optional<QSet<QString>> names = ctx.folderNames.value(folder);
            ChunkedUpload upload(ctx.client, uploadOptions(item.file, path, stop, true));
            co_await upload.check();
            const bool ownMerge = ctx.unproven && ctx.unproven->value(path) == item.uniqueId;
            if (upload.checkAnswer().exists) {
                // The same size is there: the same content counts as backed up, other content keeps its place,
                // unless it is what this client merged there and never proved (a mix of held chunks).
                const RemoteFile there = co_await contentAt(path);
                if (there.state == RemoteFile::State::held && !item.digest.isEmpty() && there.md5 == item.digest) {
                    ctx.store->markSettled(path);
                    co_return ownMerge ? UploadOutcome::uploaded : UploadOutcome::skipped;
                }
                if (!ownMerge) continue;
                if (there.state == RemoteFile::State::failed) std::rethrow_exception(there.failure);
                co_return co_await sendWhole(path);
            }
            if (names) {
                // A file of another size holds the name: it is never replaced.
                if (names->contains(nameOf(path))) continue;
            } else {
                // The folder could not be listed: the server is asked about this one name.
                const RemoteFile there = co_await contentAt(path);
                if (there.state == RemoteFile::State::failed) std::rethrow_exception(there.failure);
                if (there.state == RemoteFile::State::held) {
                    if (!item.digest.isEmpty() && there.md5 == item.digest) co_return UploadOutcome::skipped;
                    continue;
                }
            }
            if (upload.chunkCount() > kMaxChunkCount)
                throw UploadProtocolError(QStringLiteral("%1 would need %2 chunks").arg(item.displayName).arg(upload.chunkCount()));
            if (!co_await sendAndMerge(upload, path)) co_return UploadOutcome::stopped;
            if (names && ctx.folderNames[folder]) ctx.folderNames[folder]->insert(nameOf(path));
            if (deferProof) co_return UploadOutcome::merged;
            if (co_await provenStored(ctx, item, path)) {
                ctx.store->markSettled(path);
                co_return UploadOutcome::uploaded;
            }
            // A held chunk was not what this client sent: the whole photo again, over the mix.
            co_return co_await sendWhole(path);
        }
    };

    for (int attemptNo = 1;; ++attemptNo) {
        std::optional<UploadOutcome> outcome;
        QString failure;
        bool final = false;
        try {
            outcome = co_await attempt();
        } catch (const UnprovenUpload& e) {
            // Another attempt would find the path taken and go to a numbered name beside what is stored there.
            failure = errorMessageOf(e);
            final = true;
        } catch (const std::exception& e) {
            failure = errorMessageOf(e);
        }
        if (outcome == UploadOutcome::stopped) co_return QString();
        if (outcome == UploadOutcome::merged) co_return mine;
        if (outcome) {
            if (outcome == UploadOutcome::uploaded && !*ctx.sessionEnded) _runtime.doneBytes += item.size;
            co_await record(ctx, item, outcome == UploadOutcome::uploaded ? BackupFileStatus::success : BackupFileStatus::skipped, QString());
            co_return QString();
        }
        if (final || attemptNo >= kUploadAttempts || _stopRequested) {
            co_await record(ctx, item, BackupFileStatus::error, failure);
            co_return QString();
        }
        const std::chrono::milliseconds wait(attemptNo == 1 ? 2000 : 4000);
        co_await _env.sleep(wait);
    }
}

QCoro::Task<void> PhotoBackupController::record(RunContext& ctx, const Materialized& item, BackupFileStatus status, QString error) {
    if (*ctx.sessionEnded) co_return;
    switch (status) {
    case BackupFileStatus::success:
        ++_runtime.uploaded;
        break;
    case BackupFileStatus::skipped:
        ++_runtime.skipped;
        break;
    case BackupFileStatus::error:
        ++_runtime.failed;
        break;
    }
    co_await ctx.store->markHandled(item.uniqueId, status);
    if (*ctx.sessionEnded) co_return;
    BackupFileRecord line;
    line.runId = ctx.run.id;
    line.sourceUniqueId = item.uniqueId;
    line.displayName = item.displayName;
    line.size = item.size;
    line.status = status;
    line.atMs = _env.nowMs();
    line.error = status == BackupFileStatus::error ? error : QString();
    ctx.store->appendFileRecord(line);
    notifyListeners();
}

}  // namespace nas::backup
