#pragma once

#include "features/sync/sync_wizard_widgets.h"
#include "nas_core/api/models/files.h"
#include "nas_ui/feedback/nas_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace nas {

class ApiClient;
class ApiSession;

// Browses the server's roots and folders level by level and answers the chosen folder in "/" form.
class SyncRemoteDirDialog : public ui::NasDialogFrame {
    Q_OBJECT
public:
    using ClientSource = std::function<std::shared_ptr<const ApiClient>()>;

    SyncRemoteDirDialog(ClientSource client, QString initial, QWidget* parent);

    const std::optional<QString>& current() const { return _current; }
    bool loading() const { return _loading; }
    // Why the last call failed, in the language chosen now; none after a success.
    std::optional<QString> error() const;
    const std::vector<FilesRootItem>& roots() const { return _roots; }
    const std::vector<FilesListItem>& dirs() const { return _dirs; }

    // What the rows, crumbs and buttons do.
    void openPath(const QString& path);
    void backToRoots();
    void refresh();

private:
    QCoro::Task<void> boot();
    QCoro::Task<void> loadDir(QString path, bool keepLoading);
    void startLoading();
    // Shows why a call failed; the folder shown so far stays current.
    void showFailure(std::exception_ptr failure);
    void render();
    void renderCrumbs();
    QWidget* body();
    QWidget* rootsView();
    QWidget* dirsView();

    ClientSource _client;
    QString _initial;
    QString _home;
    std::optional<QString> _current;
    std::vector<FilesRootItem> _roots;
    std::vector<FilesListItem> _dirs;
    bool _loading = true;
    std::exception_ptr _failure;

    QHBoxLayout* _crumbRow = nullptr;
    QWidget* _refreshButton = nullptr;
    QVBoxLayout* _bodySlot = nullptr;
    QWidget* _body = nullptr;
    QWidget* _choose = nullptr;
};

// Opens `dialog` and waits: the chosen folder, or none when it was cancelled or closed.
QCoro::Task<std::optional<QString>> runSyncRemoteDirPicker(SyncRemoteDirDialog* dialog);

// The picker over `parent` for the session's server, starting from the typed `initial` folder.
QCoro::Task<std::optional<QString>> showSyncRemoteDirPicker(QWidget* parent, ApiSession& session, QString initial);

}  // namespace nas
