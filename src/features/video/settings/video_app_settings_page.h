#pragma once

#include "core/live_text.h"
#include "features/video/settings/video_app_settings_form.h"
#include "nas_core/api/models/video_libraries.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiSession;
class VideoTaskPanel;

// The server's video settings: scraping (the TMDB key, language, minimum score, sidecar files), subtitles (sources
// and their credentials, the daily fetch, automatic subtitles per library) and transcoding, under the task panel.
// Everything is read from the server on opening and written back by one save.
class VideoAppSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoAppSettingsPage(ApiSession& session, QWidget* parent = nullptr,
                                  std::chrono::milliseconds taskPoll = std::chrono::milliseconds(2000));

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<VideoLibraryItem>& libraries() const { return _libraries; }
    VideoAppSettingsForm& form() { return _form; }
    bool saving() const { return _saving; }
    const std::optional<std::vector<Json>>& subResults() const { return _subResults; }
    VideoTaskPanel* panel() const { return _panel; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _saveServer();
    QCoro::Task<void> _testTmdb();
    QCoro::Task<void> _testSubtitleSources();
    QCoro::Task<void> _toggleAutoSubtitle(VideoLibraryItem library, bool on);
    QCoro::Task<void> _fetchSubtitles(VideoLibraryItem library);

private:
    void rebuild();
    void refreshBusy();
    void redrawSubResults();
    QWidget* _scrapeSection();
    QWidget* _subtitleSection();
    QWidget* _transcodeSection();
    QWidget* _section(const char* titleKey);
    QWidget* saveButton();

    ApiSession& _session;
    VideoTaskPanel* _panel;
    bool _loading = true;
    LiveText _error;
    std::vector<VideoLibraryItem> _libraries;
    VideoAppSettingsForm _form;
    bool _saving = false;
    bool _testingTmdb = false;
    bool _testingSubs = false;
    std::optional<std::vector<Json>> _subResults;
    ui::LatestAnswerGuard _loads;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
    QWidget* _subResultsBox = nullptr;
};

// One result row of the subtitle source test, and the name of a source id.
QWidget* _subSourceResult(const Json& result);
QString _subSourceLabel(const QString& id);

}  // namespace nas
