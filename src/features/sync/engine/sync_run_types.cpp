#include "features/sync/engine/sync_run_types.h"

#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"

#include <algorithm>

namespace nas {

double SyncProgress::percent() const {
    double p = 0;
    if (bytes >= 1) p = double(bytesDone) / double(bytes);
    else if (total >= 1) p = double(done) / double(total);
    return std::clamp(p, 0.0, 1.0);
}

QString SyncMassDeletion::message() const {
    return tr(local ? QStringLiteral("sync.massDelete.local") : QStringLiteral("sync.massDelete.remote"),
              {{QStringLiteral("count"), count}});
}

SyncRunResult SyncRunResult::alreadyRunning() {
    SyncRunResult r;
    r.error = QStringLiteral("sync_already_running");
    return r;
}

SyncPlanAction SyncPlanAction::fromJson(const Json& map) {
    SyncPlanAction a;
    a.kind = lenient::textOr(map, "kind", QStringLiteral("null"));
    a.path = lenient::textOr(map, "path", QStringLiteral("null"));
    a.size = lenient::optionalInteger(map, "size").value_or(0);
    a.mtimeMs = lenient::optionalInteger(map, "mtimeMs").value_or(0);
    a.remoteSize = lenient::optionalInteger(map, "remoteSize").value_or(0);
    a.remoteMtimeMs = lenient::optionalInteger(map, "remoteMtimeMs").value_or(0);
    return a;
}

QString syncErrorText(const QStringList& lines) {
    if (lines.isEmpty()) return {};
    const QString joined = lines.join(QStringLiteral("; "));
    if (joined.size() <= 1800) return joined;
    return joined.left(1800) + QChar(0x2026);
}

}  // namespace nas
