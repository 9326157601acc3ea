#pragma once

// The backup engine's content check and run report.

#include "nas_core/api/record.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// One local file: its size, and its lower-case hexadecimal MD5 in the second round.
struct PhotoBackupCheckContentItem {
    qint64 size = 0;
    std::optional<QString> md5;
    NAS_BODY(PhotoBackupCheckContentItem, field("size", &PhotoBackupCheckContentItem::size),
             field("md5", &PhotoBackupCheckContentItem::md5))
};

struct PhotoBackupCheckContentBody {
    std::vector<PhotoBackupCheckContentItem> items;
    NAS_BODY(PhotoBackupCheckContentBody, field("items", &PhotoBackupCheckContentBody::items))
};

// The engine always reports its runs as a "mobile" source.
struct PhotoBackupCommitBody {
    qint64 total = 0;
    qint64 uploaded = 0;
    qint64 skipped = 0;
    qint64 bytes = 0;
    NAS_BODY(PhotoBackupCommitBody, fixed("source", "mobile"), field("total", &PhotoBackupCommitBody::total),
             field("uploaded", &PhotoBackupCommitBody::uploaded), field("skipped", &PhotoBackupCommitBody::skipped),
             field("bytes", &PhotoBackupCommitBody::bytes))
};

// matched: digests of the request that the server holds; absent: sizes it holds no file of.
struct PhotoBackupCheckContentResponse {
    LazyList<QString> matched;
    LazyList<qint64> absent;
    qint64 scanned = 0;
    qint64 hashed = 0;
    NAS_RECORD(PhotoBackupCheckContentResponse, field("matched", &PhotoBackupCheckContentResponse::matched),
               field("absent", &PhotoBackupCheckContentResponse::absent),
               field("scanned", &PhotoBackupCheckContentResponse::scanned),
               field("hashed", &PhotoBackupCheckContentResponse::hashed))
};

struct PhotoBackupJob {
    QString id;
    QString source;
    qint64 createdAt = 0;
    std::optional<qint64> finishedAt;
    qint64 total = 0;
    qint64 uploaded = 0;
    qint64 skipped = 0;
    qint64 bytes = 0;
    NAS_RECORD(PhotoBackupJob, field("id", &PhotoBackupJob::id), field("source", &PhotoBackupJob::source),
               field("createdAt", &PhotoBackupJob::createdAt), field("finishedAt", &PhotoBackupJob::finishedAt),
               field("total", &PhotoBackupJob::total), field("uploaded", &PhotoBackupJob::uploaded),
               field("skipped", &PhotoBackupJob::skipped), field("bytes", &PhotoBackupJob::bytes))
};

struct PhotoBackupCommitResponse {
    PhotoBackupJob job;
    NAS_RECORD(PhotoBackupCommitResponse, field("job", &PhotoBackupCommitResponse::job))
};

}  // namespace nas
