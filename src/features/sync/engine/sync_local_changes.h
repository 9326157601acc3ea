#pragma once

#include "features/sync/engine/sync_run_types.h"
#include "features/sync/engine/sync_synced_state.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace nas {

// The user's answer about a file edited here whose server copy was deleted elsewhere.
enum class SyncEditedChoice { KeepAndUpload, Delete };
using SyncEditedChoices = QHash<QString, SyncEditedChoice>;

// The plan as this computer can carry it out, given what it knows of its own files since the last sync:
// - a planned local delete of a file edited here since then, and a conflict the plan calls for a file that was in
//   step after the last sync and has no server copy now (the plan saw the edit too), is held as a conflict for the
//   user (its path goes to `editedConflicts`), unless the user already chose: keep it (uploaded again) or delete it;
// - a file the user chose to delete that the plan uploads as new (the server lacks it) is deleted instead;
// - a file changed since the last sync that the plan leaves alone (it sees only size and time, with some slack: an
//   edit that kept both, or moved the time a little, looks unchanged there) is uploaded (not in a download-only task).
std::vector<SyncPlanAction> withLocalKnowledge(std::vector<SyncPlanAction> actions, const std::vector<SyncLocalEntry>& scanned,
                                               const SyncedFiles& synced, const SyncEditedChoices& choices, const QString& mode,
                                               QStringList& editedConflicts);

}  // namespace nas
