#pragma once

#include "core/platform/command_runner.h"
#include "features/sync/engine/sync_download.h"
#include "features/sync/engine/sync_local_entry.h"
#include "features/sync/engine/sync_task.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace nas {

// The local file-system side of sync. Commands (the device-id query) and the host name come from outside so that
// tests can script them.
class IoSyncFs {
public:
    using HostNameSource = std::function<QString()>;

    IoSyncFs();
    IoSyncFs(std::shared_ptr<CommandRunner> runner, HostNameSource hostName);

    // The task folder's files, off the event loop. A missing root fails with sync_code::folderMissing.
    QCoro::Task<std::vector<SyncLocalEntry>> scan(QString root, QStringList exclude, SyncFilterConfig filterConfig,
                                                  QStringList include) const;

    // Length of a file, none when it cannot be read.
    std::optional<qint64> sizeOf(const QString& path) const;
    // Bytes start..end of a file; shorter when the file is shorter or cannot be read.
    QByteArray readChunk(const QString& path, qint64 start, qint64 end) const;
    // Moves a regular file to the trash (deletes it where there is none); a missing file is no error.
    // Raises SyncFsError when the path is not a regular file or cannot be removed.
    void deleteLocal(const QString& path) const;
    QCoro::Task<void> download(SyncDownloadRequest request) const { return downloadToFile(std::move(request)); }
    // Removes the temporary download files left below the task folder, off the event loop; returns how many.
    QCoro::Task<int> removeTemporaries(QString root) const;

    // This computer's id for the sync service: "win-<guid>" when the registry query matches, else "host-<name>".
    QCoro::Task<QString> resolveDeviceId() const;
    QCoro::Task<QString> resolveDeviceName() const;
    QString hostName() const;

    // The native folder chooser with tr("common.select") on its accept button; none when cancelled or failed.
    // Defined with the sync pages (io_sync_pick_directory.cpp): the engine itself never opens a window.
    static QCoro::Task<std::optional<QString>> pickDirectory(QWidget* parent = nullptr);

    // COMPUTERNAME when set, else the system host name, else "device".
    static QString systemHostName();

private:
    std::shared_ptr<CommandRunner> _runner;
    HostNameSource _hostName;
};

}  // namespace nas
