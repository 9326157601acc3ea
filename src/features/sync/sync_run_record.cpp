/*
 * Reads the server's run records leniently and words them as the two text lines of a list row.
 * Missing or odd members do not fail a record: they fall back to zero or empty text, and the texts
 * are built from those values.
 */
#include "features/sync/sync_run_record.h"

#include "features/sync/sync_page_model.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"

namespace nas {

namespace {

const QString kSep = QStringLiteral(" · ");

QString counted(const char* key, qint64 count) { return tr(QLatin1String(key)) + u' ' + QString::number(count); }

}  // namespace

SyncRunRecord SyncRunRecord::fromJson(const Json& map) {
    SyncRunRecord r;
    r.status = lenient::textOr(map, "status", QString());
    r.finishedAt = lenient::wholeOrZero(map, "finishedAt");
    r.uploaded = lenient::wholeOrZero(map, "uploaded");
    r.downloaded = lenient::wholeOrZero(map, "downloaded");
    r.deletedLocal = lenient::wholeOrZero(map, "deletedLocal");
    r.deletedRemote = lenient::wholeOrZero(map, "deletedRemote");
    r.skipped = lenient::wholeOrZero(map, "skipped");
    r.conflicts = lenient::wholeOrZero(map, "conflicts");
    r.failed = lenient::wholeOrZero(map, "failed");
    r.bytes = lenient::wholeOrZero(map, "bytes");
    // Trimming makes a reason of blanks only read as empty.
    r.error = lenient::textOr(map, "error", QString()).trimmed();
    return r;
}

// A status other than "failed" and "partial", the empty one included, counts as success.
SyncRunRecord::Outcome SyncRunRecord::outcome() const {
    if (status == u"failed") return Outcome::failed;
    if (status == u"partial") return Outcome::partial;
    return Outcome::success;
}

// Deletions on both sides are added up: 2 local and 3 remote show as 5. The first four counts
// appear even at 0, the failed count only from 1 on.
QString SyncRunRecord::title() const {
    QStringList parts = {counted("sync.stat.upload", uploaded), counted("sync.stat.download", downloaded),
                         counted("sync.stat.delete", deletedLocal + deletedRemote), counted("sync.stat.skip", skipped)};
    if (failed >= 1) parts << counted("sync.stat.failed", failed);
    return parts.join(kSep);
}

QString SyncRunRecord::subtitle() const {
    QStringList parts = {syncTimeText(finishedAt), ui::formatBytes(bytes)};
    if (conflicts >= 1) parts << counted("sync.stat.conflict", conflicts);
    return parts.join(kSep);
}

// An answer without an "items" array gives an empty list, and entries that are not objects are
// skipped without dropping the others.
std::vector<SyncRunRecord> readSyncRunRecords(const Json& answer) {
    std::vector<SyncRunRecord> out;
    auto it = answer.find("items");
    if (it == answer.end() || !it->is_array()) return out;
    for (const Json& item : *it)
        if (item.is_object()) out.push_back(SyncRunRecord::fromJson(item));
    return out;
}

}  // namespace nas
