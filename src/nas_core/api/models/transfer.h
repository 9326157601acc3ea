/*
 * Describes the exchange around a chunked upload. TransferBeginBody announces the path, size and
 * chunk count, TransferIdBody names one session, and the answers are a session, a list of sessions
 * or a plain ok. Sessions and stats arrive as raw JSON objects, so reading a list takes two steps:
 * first the response, then its objects one by one.
 */
#pragma once

// Records of the transfer session endpoints. TransferSession and TransferStats are also read by the transfer
// manager from the raw objects of TransferSessionsResponse.

#include "nas_core/api/record.h"

#include <QString>
#include <optional>

namespace nas {

struct TransferBeginBody {
    QString id;
    QString path;
    qint64 size = 0;
    // The chunk size itself is not among the keys; the body gives the total size and the number of
    // chunks.
    qint64 totalChunks = 0;
    QString origin;
    QString device;
    // Every session the client opens is an upload.
    NAS_BODY(TransferBeginBody, field("id", &TransferBeginBody::id), fixed("direction", "upload"),
             field("path", &TransferBeginBody::path), field("size", &TransferBeginBody::size),
             field("totalChunks", &TransferBeginBody::totalChunks), field("origin", &TransferBeginBody::origin),
             field("device", &TransferBeginBody::device))
};

// Names a session by its id alone, so it can serve any call that needs no other argument.
struct TransferIdBody {
    QString id;
    NAS_BODY(TransferIdBody, field("id", &TransferIdBody::id))
};

struct TransferSessionsResponse {
    LazyList<JsonObject> items;  // each read with TransferSession::fromJson
    // Has its own key, so do not take it to be the length of items.
    qint64 total = 0;
    JsonObject stats;  // read with TransferStats::fromJson
    NAS_RECORD(TransferSessionsResponse, field("items", &TransferSessionsResponse::items),
               field("total", &TransferSessionsResponse::total), field("stats", &TransferSessionsResponse::stats))
};

struct TransferBeginResponse {
    // Kept raw like the entries of TransferSessionsResponse, so this record does not check the
    // keys inside it.
    JsonObject session;
    NAS_RECORD(TransferBeginResponse, field("session", &TransferBeginResponse::session))
};

struct TransferOkResponse {
    bool ok = false;
    // Left out of the JSON when unset. An unset value says that no count was given, while 0 is a
    // count of nothing.
    std::optional<qint64> affected;
    NAS_RECORD(TransferOkResponse, field("ok", &TransferOkResponse::ok),
               field("affected", &TransferOkResponse::affected, kOmitUnset))
};

struct TransferSession {
    QString id;
    QString owner;
    // Left out when unset, whereas the unset error and finishedAt are written as null.
    std::optional<QString> ownerName;
    QString direction;
    QString path;
    QString name;
    qint64 size = 0;
    qint64 transferred = 0;
    qint64 totalChunks = 0;
    // A list and not a count, so it can show gaps: with chunks 1, 2 and 4 done, chunk 3 is still
    // missing. Its length gives the count to compare with totalChunks.
    LazyList<qint64> doneChunks;
    // Plain text with no check in the type, so code that branches on it needs a default case.
    QString state;  // pending, active, paused, done, failed, canceled
    QString origin;
    QString device;
    std::optional<QString> error;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    // Test has_value() and not the number, since 0 is a valid value of the type.
    std::optional<qint64> finishedAt;
    NAS_RECORD(TransferSession, field("id", &TransferSession::id), field("owner", &TransferSession::owner),
               field("ownerName", &TransferSession::ownerName, kOmitUnset), field("direction", &TransferSession::direction),
               field("path", &TransferSession::path), field("name", &TransferSession::name),
               field("size", &TransferSession::size), field("transferred", &TransferSession::transferred),
               field("totalChunks", &TransferSession::totalChunks), field("doneChunks", &TransferSession::doneChunks),
               field("state", &TransferSession::state), field("origin", &TransferSession::origin),
               field("device", &TransferSession::device), field("error", &TransferSession::error),
               field("createdAt", &TransferSession::createdAt), field("updatedAt", &TransferSession::updatedAt),
               field("finishedAt", &TransferSession::finishedAt))
};

// All zeros when built from defaults, which looks the same as a server with no transfers. Keep
// track elsewhere of whether stats have arrived.
struct TransferStats {
    qint64 active = 0;
    qint64 done = 0;
    qint64 failed = 0;
    qint64 paused = 0;
    qint64 activeBytes = 0;
    qint64 speedBps = 0;
    NAS_RECORD(TransferStats, field("active", &TransferStats::active), field("done", &TransferStats::done),
               field("failed", &TransferStats::failed), field("paused", &TransferStats::paused),
               field("activeBytes", &TransferStats::activeBytes), field("speedBps", &TransferStats::speedBps))
};

}  // namespace nas
