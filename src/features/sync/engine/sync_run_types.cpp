/*
 * Implements the values a sync run passes around: plan actions read from JSON, progress, mass
 * deletions and the errors that carry them. Reading an action does not reject a bad path, size or
 * time; it notes the reason in `malformed`, which has to be looked at before the action is used.
 * The text helpers keep what the server sent fit for single error lines and bound the length of
 * the joined text.
 */
#include "features/sync/engine/sync_run_types.h"

#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"

#include <QSet>

#include <algorithm>

namespace nas {

double SyncProgress::percent() const {
    double p = 0;
    // The result is a fraction from 0 to 1. Bytes decide when their total is known: 50 of 200
    // gives 0.25. Otherwise files are counted, and with neither total it is 0. The clamp holds it
    // at 1 if more was moved than planned.
    if (bytes >= 1) p = double(bytesDone) / double(bytes);
    else if (total >= 1) p = double(done) / double(total);
    return std::clamp(p, 0.0, 1.0);
}

QString SyncMassDeletion::message() const {
    if (local.count() > 0 && remote.count() > 0)
        return tr(QStringLiteral("sync.massDelete.both"), {{QStringLiteral("local"), local.count()}, {QStringLiteral("localTotal"), local.total},
                                                          {QStringLiteral("remote"), remote.count()}, {QStringLiteral("remoteTotal"), remote.total}});
    const bool onServer = local.count() == 0;
    const SyncSideDeletion& side = onServer ? remote : local;
    // Losing every file has its own wording: 12 of 12 names only the count, while 12 of 40 names
    // the count and the total.
    if (side.count() >= side.total)
        return countedText(onServer ? QStringLiteral("sync.massDelete.remote") : QStringLiteral("sync.massDelete.local"), side.count());
    return tr(onServer ? QStringLiteral("sync.massDelete.remoteShare") : QStringLiteral("sync.massDelete.localShare"),
              {{QStringLiteral("count"), side.count()}, {QStringLiteral("total"), side.total}});
}

namespace {

bool namesAll(const QStringList& confirmed, const QStringList& asked) {
    // The set makes each lookup cheap for long lists; order and duplicates do not matter, and an
    // empty `asked` is covered by anything.
    const QSet<QString> named(confirmed.begin(), confirmed.end());
    return std::all_of(asked.begin(), asked.end(), [&](const QString& p) { return named.contains(p); });
}

}  // namespace

bool SyncMassDeletion::covers(const SyncMassDeletion& other) const {
    return namesAll(local.paths, other.local.paths) && namesAll(remote.paths, other.remote.paths);
}

// The base class is initialized first, so it copies the parameter before the member moves from it.
SyncFolderNotChosen::SyncFolderNotChosen(QString folder) : SyncError(sync_code::folderNotChosen, folder), folder(std::move(folder)) {}

// The error text holds only the four numbers; the file names travel in `deletion`, ready to be
// shown for confirmation.
SyncMassDeletionRefused::SyncMassDeletionRefused(SyncMassDeletion deletion)
    : SyncError(sync_code::massDeletion, QStringLiteral("%1 of %2 local, %3 of %4 on the server")
                                             .arg(deletion.local.count()).arg(deletion.local.total).arg(deletion.remote.count()).arg(deletion.remote.total)),
      deletion(deletion) {}

SyncRunResult SyncRunResult::alreadyRunning() {
    SyncRunResult r;
    r.error = sync_code::alreadyRunning;
    return r;
}

namespace {

// The range is symmetric, so times before 1970 are accepted as negative values.
bool isSaneTime(qint64 ms) { return ms >= -kLatestSyncTimeMs && ms <= kLatestSyncTimeMs; }

// A NUL ends the name at the system call (the action would touch another file), a line break splits log and
// report lines.
bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

bool hasControlCharacter(const QString& path) { return std::any_of(path.begin(), path.end(), isControl); }

}  // namespace

QString printablePlanPath(const QString& path) {
    if (!hasControlCharacter(path)) return path;
    QString out;
    for (QChar c : path) {
        if (isControl(c)) out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
        else out += c;
    }
    return out;
}

SyncPlanAction SyncPlanAction::fromJson(const Json& map) {
    SyncPlanAction a;
    // An action without a kind is not malformed: it gets the kind "null", which
    // SyncRunState::recordOtherKind counts as a skip.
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
    // The first reason that applies is kept. A path with a control character stays in `path`, so
    // recordMalformed can still name the file in escaped form.
    if (!hasPath) a.malformed = QStringLiteral("malformed plan action: no path");
    else if (!textPath) a.malformed = QStringLiteral("malformed plan action: the path is not text");
    else if (hasControlCharacter(a.path)) a.malformed = QStringLiteral("malformed plan action: a control character in the path");
    else if (a.size < 0 || a.remoteSize < 0) a.malformed = QStringLiteral("malformed plan action: negative size");
    else if (!isSaneTime(a.mtimeMs) || !isSaneTime(a.remoteMtimeMs)) a.malformed = QStringLiteral("malformed plan action: time out of range");
    return a;
}

QString syncErrorText(const QStringList& lines) {
    if (lines.isEmpty()) return {};
    const QString joined = lines.join(QStringLiteral("; "));
    // The limit counts UTF-16 units; a cut text is 1801 long with the ellipsis.
    if (joined.size() <= 1800) return joined;
    return joined.left(1800) + QChar(0x2026);
}

}  // namespace nas
