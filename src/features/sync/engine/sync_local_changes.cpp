/*
 * Corrects a plan with what this computer knows of its own files, in two passes joined by the set
 * of planned paths. The first rewrites actions for files the scan found, following the user's
 * choice or an edit since the last sync. The second appends uploads for edited files that no
 * action names, and is skipped for download_only.
 */
#include "features/sync/engine/sync_local_changes.h"

#include <QSet>

namespace nas {
namespace {

const QString kUploadKind = QStringLiteral("upload");
const QString kDeleteLocalKind = QStringLiteral("deleteLocal");
const QString kConflictKind = QStringLiteral("conflict");

SyncPlanAction uploadOf(const SyncLocalEntry& e, qint64 remoteSize, qint64 remoteMtimeMs) {
    SyncPlanAction a;
    a.kind = kUploadKind;
    a.path = e.path;
    a.size = e.size;
    a.mtimeMs = e.mtimeMs;
    a.remoteSize = remoteSize;
    a.remoteMtimeMs = remoteMtimeMs;
    return a;
}

// The plan names no server copy.
bool noServerCopy(const SyncPlanAction& a) { return a.remoteSize == 0 && a.remoteMtimeMs == 0; }

bool newHere(const SyncPlanAction& a) { return a.kind == kUploadKind && noServerCopy(a); }

// A file in step after the last sync that is here and no longer on the server: the plan deletes it here, or calls
// it a conflict when it sees that it was edited here too.
bool goneFromServer(const SyncPlanAction& a, const SyncedFiles& synced) {
    return a.kind == kDeleteLocalKind || (a.kind == kConflictKind && noServerCopy(a) && synced.contains(a.path));
}

}  // namespace

std::vector<SyncPlanAction> withLocalKnowledge(std::vector<SyncPlanAction> actions, const std::vector<SyncLocalEntry>& scanned,
                                               const SyncedFiles& synced, const SyncEditedChoices& choices, const QString& mode,
                                               QStringList& editedConflicts) {
    QHash<QString, const SyncLocalEntry*> byPath;
    // The map points into `scanned` instead of copying, so that vector must stay unchanged while
    // the map is in use.
    for (const SyncLocalEntry& e : scanned) byPath.insert(e.path, &e);
    QSet<QString> planned;
    for (SyncPlanAction& a : actions) {
        // Recorded before the skips below, so that even a malformed action keeps the second pass
        // from adding an upload for its path.
        planned.insert(a.path);
        if (a.malformed) continue;
        const SyncLocalEntry* here = byPath.value(a.path);
        if (!here) continue;
        const auto choice = choices.constFind(a.path);
        if (goneFromServer(a, synced) && choice != choices.constEnd()) {
            // The zeros mark the upload as naming no server copy, the form noServerCopy looks for.
            if (*choice == SyncEditedChoice::KeepAndUpload) a = uploadOf(*here, 0, 0);
            else a.kind = kDeleteLocalKind;
        } else if (goneFromServer(a, synced) && (a.kind == kConflictKind || editedSinceSynced(synced, *here))) {
            editedConflicts.push_back(a.path);
            a.kind = kConflictKind;
        } else if (newHere(a) && choice != choices.constEnd() && *choice == SyncEditedChoice::Delete) {
            a.kind = kDeleteLocalKind;
        }
    }
    if (mode == u"download_only") return actions;
    for (const SyncLocalEntry& e : scanned) {
        if (planned.contains(e.path)) continue;
        const auto was = synced.constFind(e.path);
        // A file without a synced record is left to the plan; one equal to its record has not
        // changed.
        if (was == synced.constEnd() || *was == e) continue;
        actions.push_back(uploadOf(e, e.size, was->mtimeMs));
    }
    return actions;
}

}  // namespace nas
