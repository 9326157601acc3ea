#pragma once

#include "nas_core/api/models/video_libraries.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace nas {

class ApiSession;
class AppNavShell;
class NavSelection;
class SettingsStore;
class VideoSectionHost;

// The video application: the area's navigation (with one entry per server library) around the page of the
// selected entry, and above that page the stack of detail overlays of the video detail router.
class VideoShellPage : public QWidget {
    Q_OBJECT
public:
    VideoShellPage(ApiSession& session, SettingsStore& settings, QWidget* parent = nullptr);
    ~VideoShellPage() override;

    NavSelection* selection() const { return _selection; }
    AppNavShell* nav() const { return _nav; }
    const std::vector<VideoLibraryItem>& libraries() const { return _libraries; }
    int reloadTick() const { return _reloadTick; }

    // The page of a navigation id, without the overlays.
    QWidget* _content(const QString& id);
    // Loads the library list that drives the library entries; failures keep what is shown.
    QCoro::Task<void> _loadLibraries();
    // Title of a navigation id: the library name for a library entry, else the entry's label.
    std::optional<QString> _titleOf(const QString& id) const;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* withDetail(const QString& id);
    void onSmbOnline();
    const VideoLibraryItem* libraryOf(const QString& navId) const;
    // The type of the library of the shown entry; none when it is no library entry or its library is not listed.
    std::optional<QString> shownLibraryType() const;

    ApiSession& _session;
    SettingsStore& _settings;
    NavSelection* _selection;
    AppNavShell* _nav = nullptr;
    std::vector<VideoLibraryItem> _libraries;
    int _reloadTick = 0;
    QString _shownNavId;
    std::optional<QString> _builtLibraryType;  // shownLibraryType() when the shown page was built
    ui::LatestAnswerGuard _libraryLoads;
    std::function<void()> _unsubscribeSmb;
    QPointer<VideoSectionHost> _host;
};

}  // namespace nas
