/*
 * Keeps one process-wide backup status and signals only real changes.
 */
#include "features/photo/backup/engine/photo_backup_status.h"

namespace nas::backup {

PhotoBackupStatus& PhotoBackupStatus::instance() {
    static PhotoBackupStatus status;
    return status;
}

void PhotoBackupStatus::publish(const BackupStatusSnapshot& next) {
    if (_value.samePublishedState(next)) return;
    // Set before the signal, so directly called slots find it.
    _value = next;
    emit changed();
}

}  // namespace nas::backup

#include "moc_photo_backup_status.cpp"
