#pragma once

#include "nas_core/api/errors.h"

#include <QString>

#include <exception>

namespace nas {

// Codes of a run's own failures. A run keeps a failure as a code (its progress, its result, the report the server
// stores as the task's last error) and the sync pages word it when they show it (syncReasonText), so that what the
// user reads follows the language on screen. Details (paths, system texts) go to the client log only.
namespace sync_code {
inline const QString cancelled = QStringLiteral("sync_cancelled");
inline const QString alreadyRunning = QStringLiteral("sync_already_running");
inline const QString notSignedIn = QStringLiteral("sync_not_signed_in");
inline const QString folderMissing = QStringLiteral("sync_folder_missing");
inline const QString folderNotChosen = QStringLiteral("sync_folder_not_chosen");
inline const QString massDeletion = QStringLiteral("sync_mass_deletion");
inline const QString localFile = QStringLiteral("sync_local_file");
inline const QString localChanged = QStringLiteral("sync_local_changed");
inline const QString refusedPath = QStringLiteral("sync_refused_path");
inline const QString badPlan = QStringLiteral("sync_bad_plan");
inline const QString deleteUnconfirmed = QStringLiteral("sync_delete_unconfirmed");
inline const QString failed = QStringLiteral("sync_failed");
}  // namespace sync_code

// A failure of the run's own: its code, and the detail for the log ("<code>: <detail>" is its text form).
class SyncError : public Error {
public:
    SyncError(QString code, const QString& detail = {})
        : Error(detail.isEmpty() ? code : code + QStringLiteral(": ") + detail), _code(std::move(code)) {}
    const QString& code() const { return _code; }

private:
    QString _code;
};

// The code a run keeps of a failure: a SyncError's code, a server or transport failure's language-free form
// (storedFailureText), else sync_code::failed. The failure's whole text goes to the client log.
QString syncFailureCode(const std::exception_ptr& failure);

}  // namespace nas
