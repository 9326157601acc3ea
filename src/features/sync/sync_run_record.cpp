#include "features/sync/sync_run_record.h"

#include "features/sync/sync_json.h"
#include "features/sync/sync_page_model.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"

namespace nas {

namespace {

const QString kSep = QStringLiteral(" · ");

QString counted(const char* key, qint64 count) { return tr(QLatin1String(key)) + u' ' + QString::number(count); }

}  // namespace

SyncRunRecord SyncRunRecord::fromJson(const Json& map) {
    SyncRunRecord r;
    r.status = sync::textOr(map, "status", QString());
    r.finishedAt = sync::wholeOrZero(map, "finishedAt");
    r.uploaded = sync::wholeOrZero(map, "uploaded");
    r.downloaded = sync::wholeOrZero(map, "downloaded");
    r.deletedLocal = sync::wholeOrZero(map, "deletedLocal");
    r.deletedRemote = sync::wholeOrZero(map, "deletedRemote");
    r.skipped = sync::wholeOrZero(map, "skipped");
    r.conflicts = sync::wholeOrZero(map, "conflicts");
    r.failed = sync::wholeOrZero(map, "failed");
    r.bytes = sync::wholeOrZero(map, "bytes");
    r.error = sync::textOr(map, "error", QString()).trimmed();
    return r;
}

SyncRunRecord::Outcome SyncRunRecord::outcome() const {
    if (status == u"failed") return Outcome::failed;
    if (status == u"partial") return Outcome::partial;
    return Outcome::success;
}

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

std::vector<SyncRunRecord> readSyncRunRecords(const Json& answer) {
    std::vector<SyncRunRecord> out;
    auto it = answer.find("items");
    if (it == answer.end() || !it->is_array()) return out;
    for (const Json& item : *it)
        if (item.is_object()) out.push_back(SyncRunRecord::fromJson(item));
    return out;
}

}  // namespace nas
