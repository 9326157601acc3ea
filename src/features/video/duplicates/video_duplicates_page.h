#pragma once

#include "features/video/duplicates/video_delete_task.h"
#include "features/video/duplicates/video_excluded_actors.h"
#include "nas_core/api/models/video_libraries.h"
#include "nas_core/api/models/video_series.h"
#include "features/video/pages/video_page_body.h"

#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace nas {

class ApiSession;
class SettingsStore;

namespace ui {
class NasImageLoader;
}

// The groups of copies the server finds among the videos: the user marks copies by hand or by the default choice
// and deletes them through a server task whose progress shows in a dialog. Copies of excluded performers are left
// out of the request and never chosen by default.
class VideoDuplicatesPage : public QWidget {
    Q_OBJECT
public:
    VideoDuplicatesPage(ApiSession& session, SettingsStore& settings, QWidget* parent = nullptr, ui::NasImageLoader* images = nullptr);

    // Loads the groups of the chosen library; a newer load wins over an older one.
    QCoro::Task<void> load();
    // Chooses a library (none: all) and loads its groups.
    QCoro::Task<void> chooseLibrary(std::optional<QString> libraryId);
    // Replaces the selection by the default choice.
    void autoSelect();
    // Lets the user choose the excluded performers; stores the answer and reloads when it changed.
    QCoro::Task<void> openActorExclude();
    void toggle(const QString& id);
    void clearSelection();
    // Asks, then deletes the selected copies through a server task with its progress dialog.
    QCoro::Task<void> deleteSelected();
    // Shortens the task polling (tests).
    void setDeleteTiming(TaskWaitTiming timing) { _deleteTiming = timing; }

    bool loading() const { return _state.loading; }
    bool deleting() const { return _deleting; }
    std::optional<QString> error() const { return _state.error.text(); }
    const std::optional<VideoDuplicatesResponse>& result() const { return _result; }
    const QStringList& selected() const { return _selected; }
    const std::vector<VideoLibraryItem>& libraries() const { return _libraries; }
    const std::optional<QString>& libraryId() const { return _libraryId; }
    const ExcludedActors& excludedActors() const { return _excludedActors; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> openItem(QString id);
    void redraw();
    // Below the compact width the bar's text actions become icons.
    bool narrowBar() const;
    QWidget* appBar();
    QWidget* body();
    QWidget* groupSection(const VideoDuplicateGroup& group, int number, double width);

    ApiSession& _session;
    SettingsStore& _settings;
    ui::NasImageLoader* _images;
    VideoLoadState _state;
    std::vector<VideoLibraryItem> _libraries;
    std::optional<QString> _libraryId;
    std::optional<VideoDuplicatesResponse> _result;
    QStringList _selected;
    bool _deleting = false;
    ExcludedActors _excludedActors;
    TaskWaitTiming _deleteTiming = kDeleteTaskTiming;
    QVBoxLayout* _column;
    QWidget* _bar = nullptr;
    QWidget* _body = nullptr;
    int _builtColumns = 0;
    bool _builtNarrowBar = false;
    bool _builtUnderShellTitle = false;  // the window is narrow: its frame's header names the page
};

}  // namespace nas
