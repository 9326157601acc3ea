#pragma once

#include "features/photo/backup/engine/photo_backup_models.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace nas::backup {
class PhotoBackupController;
}

namespace nas {

// "2024-03-07 09:05" in local time; "-" for a value below 1.
QString formatBackupTime(qint64 ms);

// The run history: one row per run with its counts, times and size, a button to list its files and one to delete it
// from the history (its file records stay). Deleting changes only this list and the stored history.
class BackupRunsSheet : public ui::NasTitledDialog {
    Q_OBJECT
public:
    BackupRunsSheet(backup::PhotoBackupController& controller, std::vector<backup::BackupRun> runs, QWidget* parent);

    const std::vector<backup::BackupRun>& runs() const { return _runs; }
    // Removes the run from the history and from this list.
    void runDelete(const QString& id);
    // Opens the run's file records over the sheet.
    void runFiles(const backup::BackupRun& run);

private:
    void fill();

    backup::PhotoBackupController& _controller;
    std::vector<backup::BackupRun> _runs;
};

// The file records of one run, each with its outcome and error text.
class BackupRunFilesDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    BackupRunFilesDialog(const backup::BackupRun& run, std::vector<backup::BackupFileRecord> records, QWidget* parent);
};

// Opens the sheet over `parent` and waits until it is closed.
QCoro::Task<void> showBackupRunsSheet(QWidget* parent, backup::PhotoBackupController& controller, std::vector<backup::BackupRun> runs);

}  // namespace nas
