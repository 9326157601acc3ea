#include "features/sync/sync_run_record.h"

#include "features/sync/sync_json.h"
#include "features/sync/sync_page_model.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"

#include <cmath>
#include <limits>

namespace nas {

namespace {

const QString kSep = QStringLiteral(" · ");

qint64 wholeOrZero(const Json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end() || !it->is_number()) return 0;
    if (it->is_number_integer()) return it->is_number_unsigned() ? qint64(std::min<std::uint64_t>(it->get<std::uint64_t>(), std::numeric_limits<qint64>::max())) : it->get<qint64>();
    const double d = std::trunc(it->get<double>());
    if (!std::isfinite(d)) return 0;
    return qint64(std::clamp(d, -9.2e18, 9.2e18));
}

QString counted(const char* key, qint64 count) { return tr(QLatin1String(key)) + u' ' + QString::number(count); }

}  // namespace

SyncRunRecord SyncRunRecord::fromJson(const Json& map) {
    SyncRunRecord r;
    r.status = sync::textOr(map, "status", QString());
    r.finishedAt = wholeOrZero(map, "finishedAt");
    r.uploaded = wholeOrZero(map, "uploaded");
    r.downloaded = wholeOrZero(map, "downloaded");
    r.deletedLocal = wholeOrZero(map, "deletedLocal");
    r.deletedRemote = wholeOrZero(map, "deletedRemote");
    r.skipped = wholeOrZero(map, "skipped");
    r.conflicts = wholeOrZero(map, "conflicts");
    r.failed = wholeOrZero(map, "failed");
    r.bytes = wholeOrZero(map, "bytes");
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
