#pragma once

#include "features/video/settings/video_library_form.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace nas {

class ApiSession;

// Chooses a server folder for a local source; none when the user cancels.
using VideoFolderChooser = std::function<QCoro::Task<std::optional<QString>>(QWidget* context)>;

// The library editor: name, kind (fixed when editing) and one or more sources, each a server folder or a share.
// Nothing is sent from here; saving closes the dialog with the form once it is complete.
class VideoLibraryDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    VideoLibraryDialog(QWidget* parent, std::optional<VideoLibraryItem> library, VideoFolderChooser chooseFolder);

    const std::vector<VideoSourceDraft>& drafts() const { return _drafts; }
    const QString& libType() const { return _libType; }
    bool editing() const { return _editing; }
    // Set once the dialog closed through its save button.
    const std::optional<VideoLibraryForm>& form() const { return _form; }

    void setName(const QString& name);
    void addSource();
    void removeSource(int index);
    void setConnType(int index, const QString& connType);
    // Opens the folder chooser for a local entry; a chosen folder replaces the entry's path.
    QCoro::Task<void> chooseFolder(int index);
    // Checks the entries; the first problem is told and keeps the dialog open.
    void save();

private:
    void redrawSources();
    QWidget* sourceRow(int index);
    QLineEdit* field(QWidget* row, const char* name, const QString& text, QString VideoSourceDraft::*member, int index);

    bool _editing;
    QString _libType;
    std::vector<VideoSourceDraft> _drafts;
    VideoFolderChooser _chooseFolder;
    std::optional<VideoLibraryForm> _form;
    QLineEdit* _name;
    QVBoxLayout* _sources;
};

// Runs the editor over `context` (a library to edit, or none to create one): the form, or none when cancelled.
QCoro::Task<std::optional<VideoLibraryForm>> showVideoLibraryDialog(QWidget* context, ApiSession& session,
                                                                    std::optional<VideoLibraryItem> library = std::nullopt);
// The same with a given folder chooser.
QCoro::Task<std::optional<VideoLibraryForm>> showVideoLibraryDialog(QWidget* context, std::optional<VideoLibraryItem> library,
                                                                    VideoFolderChooser chooseFolder);

}  // namespace nas
