#include "features/sync/engine/sync_run_types.h"

#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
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
    if (!local && count >= total) return countedText(QStringLiteral("sync.massDelete.remote"), count);
    if (!local) return tr(QStringLiteral("sync.massDelete.remoteShare"), {{QStringLiteral("count"), count}, {QStringLiteral("total"), total}});
    if (count < total) return tr(QStringLiteral("sync.massDelete.localShare"), {{QStringLiteral("count"), count}, {QStringLiteral("total"), total}});
    return countedText(QStringLiteral("sync.massDelete.local"), count);
}

SyncFolderNotChosen::SyncFolderNotChosen(QString folder)
    : Error(tr(QStringLiteral("sync.folderNotChosen"), {{QStringLiteral("folder"), folder}})), folder(std::move(folder)) {}

SyncRunResult SyncRunResult::alreadyRunning() {
    SyncRunResult r;
    r.error = QStringLiteral("sync_already_running");
    return r;
}

namespace {

bool isSaneTime(qint64 ms) { return ms >= -kLatestSyncTimeMs && ms <= kLatestSyncTimeMs; }

}  // namespace

SyncPlanAction SyncPlanAction::fromJson(const Json& map) {
    SyncPlanAction a;
    a.kind = lenient::textOr(map, "kind", QStringLiteral("null"));
    const auto path = map.find("path");
    const bool hasPath = path != map.end() && !path->is_null();
    // Only text is a path: a number or a list turned into text would name some other file.
    const bool textPath = hasPath && path->is_string();
    if (textPath) a.path = lenient::jsonText(*path);
    a.size = lenient::optionalInteger(map, "size").value_or(0);
    a.mtimeMs = lenient::optionalInteger(map, "mtimeMs").value_or(0);
    a.remoteSize = lenient::optionalInteger(map, "remoteSize").value_or(0);
    a.remoteMtimeMs = lenient::optionalInteger(map, "remoteMtimeMs").value_or(0);
    if (!hasPath) a.malformed = QStringLiteral("malformed plan action: no path");
    else if (!textPath) a.malformed = QStringLiteral("malformed plan action: the path is not text");
    else if (a.size < 0 || a.remoteSize < 0) a.malformed = QStringLiteral("malformed plan action: negative size");
    else if (!isSaneTime(a.mtimeMs) || !isSaneTime(a.remoteMtimeMs)) a.malformed = QStringLiteral("malformed plan action: time out of range");
    return a;
}

QString syncErrorText(const QStringList& lines) {
    if (lines.isEmpty()) return {};
    const QString joined = lines.join(QStringLiteral("; "));
    if (joined.size() <= 1800) return joined;
    return joined.left(1800) + QChar(0x2026);
}

}  // namespace nas
