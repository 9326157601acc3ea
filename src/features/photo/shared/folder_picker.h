#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/photo_libraries.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace nas {

class ApiSession;

namespace ui {
class NasElidedLabel;
}

// A modal dialog that walks the server's folder tree (listed by the server, never the local disk) and chooses one
// folder, or ticks several in multi mode. Only the listing asked for last is shown.
class FolderPickerDialog : public ui::NasDialogFrame {
    Q_OBJECT
public:
    struct Params {
        std::optional<QString> initialPath;  // empty or none: the roots
        std::optional<QString> title;        // none: the standard title
        bool multi = false;
    };

    FolderPickerDialog(ApiSession& session, Params params, QWidget* parent);

    const QString& path() const { return _path; }
    const std::optional<QString>& parentPath() const { return _parent; }
    bool loading() const { return _loading; }
    // Why the listing of the path shown failed; none when it loaded.
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<PhotoFsDirItem>& dirs() const { return _dirs; }
    const QStringList& ticked() const { return _ticked; }
    QString titleText() const;
    // The pick button's label and state.
    QString pickLabel() const;
    bool canPick() const;
    // Set when the dialog was accepted.
    const std::optional<QString>& chosen() const { return _chosen; }
    const QStringList& chosenList() const { return _chosenList; }

    void load(const QString& path);
    void up();
    void goToRoots();
    void toggleTick(const QString& path);
    void submit();

private:
    QCoro::Task<void> fetch(QString path);
    void render();

    ApiSession& _session;
    Params _p;
    QString _path;
    std::optional<QString> _parent;
    bool _loading = true;
    std::vector<PhotoFsDirItem> _dirs;
    LiveText _error;
    QStringList _ticked;
    std::optional<QString> _chosen;
    QStringList _chosenList;
    ui::LatestAnswerGuard _listings;

    QWidget* _rootsButton = nullptr;
    QWidget* _upButton = nullptr;
    ui::NasElidedLabel* _pathLabel = nullptr;
    QVBoxLayout* _listSlot = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _actionSlot = nullptr;
    QWidget* _pick = nullptr;
};

// A server folder chosen in single mode (never empty), or none when the user cancels or dismisses the dialog.
QCoro::Task<std::optional<QString>> showFolderPicker(QWidget* context, ApiSession& session, std::optional<QString> initialPath = std::nullopt,
                                                     std::optional<QString> title = std::nullopt);

// The server folders ticked in multi mode, in the order they were ticked (never empty), or none when cancelled.
// The dialog always opens at the roots.
QCoro::Task<std::optional<QStringList>> showFolderPickerMulti(QWidget* context, ApiSession& session, QString title);

}  // namespace nas
