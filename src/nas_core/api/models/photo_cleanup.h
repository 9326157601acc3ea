/*
 * Carries the cleanup exchange from search to undo. A PhotoCleanupPreviewBody asks for groups, the
 * answer holds them as raw JSON, and PhotoCleanupGroup decodes them. The choice made for each
 * group goes back in a PhotoCleanupApplyBody, whose answer names a batch, and that batch id is
 * what PhotoCleanupUndoBody needs. The batch list shows earlier batches, and the two Phash records
 * report on the scan separately.
 */
#pragma once

// Cleanup of duplicates and look-alikes, the perceptual-hash scan and the trash acknowledgements.

#include "nas_core/api/record.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

struct PhotoCleanupOk {
    // False until an answer sets it, so a default-built record does not read as success.
    bool ok = false;
    NAS_RECORD(PhotoCleanupOk, field("ok", &PhotoCleanupOk::ok))
};

struct PhotoCleanupUndoResponse {
    qint64 restored = 0;
    QString batchId;
    NAS_RECORD(PhotoCleanupUndoResponse, field("restored", &PhotoCleanupUndoResponse::restored),
               field("batchId", &PhotoCleanupUndoResponse::batchId))
};

struct PhotoCleanupPreviewBody {
    // The limit key has no member behind it: it goes out as 50 each time, and a caller can vary
    // just the similarity and the flag below.
    std::optional<double> similarity;
    // Starts as false, so look-alikes have to be asked for.
    bool includeSimilar = false;
    NAS_BODY(PhotoCleanupPreviewBody, fixed("limit", qint64(50)),
             field("similarity", &PhotoCleanupPreviewBody::similarity),
             field("includeSimilar", &PhotoCleanupPreviewBody::includeSimilar))
};

// One decision about one group. For photos a, b and c with a kept, keepId is a and removeIds holds
// b and c. The struct does not compare the two, so the code that fills it must leave keepId out of
// removeIds.
struct PhotoCleanupApplyGroup {
    std::optional<QString> key;
    QString keepId;
    std::vector<QString> removeIds;
    NAS_BODY(PhotoCleanupApplyGroup, field("key", &PhotoCleanupApplyGroup::key),
             field("keepId", &PhotoCleanupApplyGroup::keepId), field("removeIds", &PhotoCleanupApplyGroup::removeIds))
};

struct PhotoCleanupApplyBody {
    // Holds for the whole body, so duplicate and similar groups need separate bodies.
    QString kind;  // "duplicate" or "similar"
    std::vector<PhotoCleanupApplyGroup> groups;
    NAS_BODY(PhotoCleanupApplyBody, field("kind", &PhotoCleanupApplyBody::kind),
             field("groups", &PhotoCleanupApplyBody::groups))
};

struct PhotoCleanupUndoBody {
    // Names the batch to take back, as given by the batchId of PhotoCleanupApplyResponse.
    QString batchId;
    NAS_BODY(PhotoCleanupUndoBody, field("batchId", &PhotoCleanupUndoBody::batchId))
};

// The three group sets stay raw; pages read their groups with PhotoCleanupGroup::fromJson.
struct PhotoCleanupPreviewResponse {
    // Decoding the answer does not turn the groups into PhotoCleanupGroup values, so a group that
    // does not fit that type shows up when a page reads it, not here.
    JsonObject duplicate;
    JsonObject nameDuplicate;
    JsonObject similar;
    qint64 missingMd5 = 0;
    qint64 md5Candidates = 0;
    NAS_RECORD(PhotoCleanupPreviewResponse, field("duplicate", &PhotoCleanupPreviewResponse::duplicate),
               field("nameDuplicate", &PhotoCleanupPreviewResponse::nameDuplicate),
               field("similar", &PhotoCleanupPreviewResponse::similar),
               field("missingMd5", &PhotoCleanupPreviewResponse::missingMd5),
               field("md5Candidates", &PhotoCleanupPreviewResponse::md5Candidates))
};

struct PhotoCleanupItem {
    QString id;
    QString path;
    qint64 takenAt = 0;
    qint64 size = 0;
    bool absent = false;
    NAS_RECORD(PhotoCleanupItem, field("id", &PhotoCleanupItem::id), field("path", &PhotoCleanupItem::path),
               field("takenAt", &PhotoCleanupItem::takenAt), field("size", &PhotoCleanupItem::size),
               field("absent", &PhotoCleanupItem::absent))
};

struct PhotoCleanupGroup {
    QString key;
    QString kind;
    // The count and both byte figures arrive as separate numbers; none is recalculated when ids or
    // items change.
    qint64 count = 0;
    qint64 bytesEach = 0;
    qint64 wastedBytes = 0;
    QString keepId;
    LazyList<QString> ids;
    // Nothing here makes items agree with ids in length or order, so find an item by its id and
    // not by its position.
    std::vector<PhotoCleanupItem> items;
    NAS_RECORD(PhotoCleanupGroup, field("key", &PhotoCleanupGroup::key), field("kind", &PhotoCleanupGroup::kind),
               field("count", &PhotoCleanupGroup::count), field("bytesEach", &PhotoCleanupGroup::bytesEach),
               field("wastedBytes", &PhotoCleanupGroup::wastedBytes), field("keepId", &PhotoCleanupGroup::keepId),
               field("ids", &PhotoCleanupGroup::ids), field("items", &PhotoCleanupGroup::items))
};

struct PhotoCleanupApplyResponse {
    QString batchId;
    qint64 trashed = 0;
    qint64 merged = 0;
    NAS_RECORD(PhotoCleanupApplyResponse, field("batchId", &PhotoCleanupApplyResponse::batchId),
               field("trashed", &PhotoCleanupApplyResponse::trashed),
               field("merged", &PhotoCleanupApplyResponse::merged))
};

// A batch with undoneAt set has been undone.
struct PhotoCleanupBatch {
    QString id;
    QString kind;
    qint64 createdAt = 0;
    // Test whether it is set, not whether it is above zero. An unset value is written as null,
    // because the field has no kOmitUnset.
    std::optional<qint64> undoneAt;
    QString summary;
    NAS_RECORD(PhotoCleanupBatch, field("id", &PhotoCleanupBatch::id), field("kind", &PhotoCleanupBatch::kind),
               field("createdAt", &PhotoCleanupBatch::createdAt), field("undoneAt", &PhotoCleanupBatch::undoneAt),
               field("summary", &PhotoCleanupBatch::summary))
};

struct PhotoCleanupBatchList {
    std::vector<PhotoCleanupBatch> items;
    NAS_RECORD(PhotoCleanupBatchList, field("items", &PhotoCleanupBatchList::items))
};

struct PhotoPhashScanResponse {
    // Tells whether a scan was started and nothing of its progress, which PhotoPhashStatus
    // carries.
    bool started = false;
    NAS_RECORD(PhotoPhashScanResponse, field("started", &PhotoPhashScanResponse::started))
};

struct PhotoPhashStatus {
    bool running = false;
    QString phase;
    qint64 done = 0;
    qint64 total = 0;
    // Sent ready-made next to done and total. Code that works out its own share must handle a
    // total of 0, which is the default.
    qint64 percent = 0;
    qint64 groups = 0;
    qint64 failed = 0;
    qint64 threshold = 0;
    NAS_RECORD(PhotoPhashStatus, field("running", &PhotoPhashStatus::running), field("phase", &PhotoPhashStatus::phase),
               field("done", &PhotoPhashStatus::done), field("total", &PhotoPhashStatus::total),
               field("percent", &PhotoPhashStatus::percent), field("groups", &PhotoPhashStatus::groups),
               field("failed", &PhotoPhashStatus::failed), field("threshold", &PhotoPhashStatus::threshold))
};

}  // namespace nas
