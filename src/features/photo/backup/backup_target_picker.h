#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/photo_libraries.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

class ApiSession;

// The choice of the backup's server folder: the server's photo libraries as a list (the present target, else the
// first library, preselected) and any other folder through the server folder picker. Closes with a path, or with
// none when dismissed.
class BackupTargetPicker : public ui::NasTitledDialog {
    Q_OBJECT
public:
    BackupTargetPicker(ApiSession& session, QString currentPath, QWidget* parent);

    const QString& path() const { return _path; }
    void choose(const QString& path);
    // The chosen path (none while nothing is chosen or after dismissal).
    std::optional<QString> result() const { return _result; }
    QCoro::Task<void> load();
    QCoro::Task<void> browse();

private:
    void fill();
    void finishWith(const QString& path);

    ApiSession& _session;
    QString _currentPath;
    std::vector<PhotoLibraryItem> _items;
    QString _path;
    bool _loading = true;
    LiveText _error;
    std::optional<QString> _result;
};

QCoro::Task<std::optional<QString>> showPhotoBackupTargetPicker(QWidget* parent, ApiSession& session, QString currentPath);

}  // namespace nas
