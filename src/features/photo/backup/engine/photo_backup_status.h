#pragma once

#include "features/photo/backup/engine/photo_backup_models.h"

#include <QObject>

namespace nas::backup {

// The backup status of the whole application: the backup pages and the home banner read it.
class PhotoBackupStatus : public QObject {
    Q_OBJECT
public:
    static PhotoBackupStatus& instance();

    const BackupStatusSnapshot& value() const { return _value; }
    // Replaces the value and notifies, unless it equals the present one on the followed fields.
    void publish(const BackupStatusSnapshot& next);

signals:
    void changed();

private:
    BackupStatusSnapshot _value;
};

}  // namespace nas::backup
