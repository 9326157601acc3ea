#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/blog.h"
#include "nas_ui/scope/latest_answer_guard.h"
#include "nas_ui/scope/nas_poll_timer.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace nas {
class ApiClient;
class ApiSession;
class SettingsStore;
namespace ui {
class NasSnackHost;
}
}

namespace nas {
class SimpleAudioPlayer;
}

namespace nas::blog {

class BlogPlayer;
class BlogPlayerBar;


// How often the page follows a generation and a model download.
struct AiNewsTiming {
    std::chrono::milliseconds statusPoll{2000};
    std::chrono::milliseconds modelPoll{1000};
};

// The podcast generator's control panel: its settings form, the episodes the server has made (twenty to a page,
// with the player), the voices and the two local models. It follows a generation and a model download with
// polls that run only while the page is shown.
class AiNewsPage : public QWidget {
    Q_OBJECT
public:
    using Timing = AiNewsTiming;
    using PreviewBackendFactory = std::function<std::unique_ptr<SimpleAudioPlayer>()>;

    AiNewsPage(ApiSession& session, BlogPlayer& player, SettingsStore& settings, Timing timing = {},
               PreviewBackendFactory previewBackend = {}, QWidget* parent = nullptr);
    ~AiNewsPage() override;

    // Read by tests and the shell.
    bool isLoading() const { return _loading; }
    std::optional<QString> loadError() const { return _error.text(); }
    const std::vector<BlogEpisodeItem>& episodes() const { return _episodes; }
    qint64 total() const { return _total; }
    int page() const { return _page; }
    const std::optional<QString>& pollingId() const { return _pollingId; }
    const std::optional<BlogStatusResponse>& pollStatus() const { return _pollStatus; }
    const QString& voice() const { return _voice; }
    const std::vector<BlogVoiceItem>& voices() const { return _voices; }
    const std::optional<BlogTtsModelResponse>& ttsModel() const { return _ttsModel; }
    const std::optional<BlogMtModelResponse>& mtModel() const { return _mtModel; }
    bool followsStatus() const { return _pollTimer != nullptr; }
    bool followsTtsModel() const { return _modelTimer != nullptr; }
    bool followsMtModel() const { return _mtTimer != nullptr; }
    bool previewing() const { return _previewing; }
    SimpleAudioPlayer* previewBackend() const { return _previewPlayer.get(); }
    const QMap<QString, qint64>& counts() const { return _counts; }
    int totalItems() const { return _totalItems(); }
    double speed() const { return _speed; }
    qint64 planMinute() const { return _planMinute; }
    bool webSearch() const { return _webSearch; }
    const QString& apiProvider() const { return _apiProvider; }

    // Actions (also the buttons').
    void reload();
    QCoro::Task<void> _load();
    QCoro::Task<void> _goPage(int page);
    // Brings the episode list's heading into view when it is scrolled past (after a page turn at the foot).
    void _scrollToEpisodes();
    QCoro::Task<bool> _save(bool silent = false);
    QCoro::Task<void> _generateNow();
    QCoro::Task<void> _resynthEpisode(BlogEpisodeItem e);
    QCoro::Task<void> _removeEpisode(BlogEpisodeItem e);
    QCoro::Task<void> _uploadVoice();
    QCoro::Task<void> _preview();
    QCoro::Task<void> _downloadModel();
    QCoro::Task<void> _cancelModel();
    QCoro::Task<void> _downloadMt();
    QCoro::Task<void> _cancelMt();
    void setCount(const QString& key, qint64 value);
    void setSpeed(double speed);
    void chooseProvider(const QString& id);
    void setPlanMinute(qint64 minute);

signals:
    // The player bar was tapped.
    void openPlayerRequested();

private:
    enum Part : unsigned { frame = 1, models = 2, episodesPart = 4, progress = 8, form = 16, all = 31 };
    // Parts built over several turns come on timers, not queued calls: queued calls run in the same pass as the
    // paint requests they follow.
    static constexpr std::chrono::milliseconds kAfterPaint{1};
    // Runs `step` kAfterPaint from now on a timer the page owns: a page still building over turns shows as such to
    // whoever looks at its timers (it is not at rest while one runs).
    void _afterPaint(std::function<void()> step);

    // Frame and load.
    void _applySettings(const BlogSettingsResponse& s);
    void redraw(unsigned parts);
    void buildContent();
    // The page's texts in the language chosen now; what was loaded and typed stays.
    void retranslate();
    QWidget* _header();
    QWidget* _cardTitle(const QString& title, const std::optional<QString>& trailing = std::nullopt, QWidget** trailingOut = nullptr);
    void moveModelCards();
    void schedulePageFix();

    // Episodes.
    int _totalItems() const;
    // False when the page could not be read (the failure is told; the episodes shown stay).
    QCoro::Task<bool> _fetchPage(int page);
    // The page read again; when it holds the same episodes as before, only the tiles of those that changed are
    // built again (an episode that finished), the others stay as they are.
    QCoro::Task<bool> _reloadEpisodes() { return _fetchPage(_page); }
    // Replaces the tiles of the episodes that differ from `before`, the same episodes in the same order; false when
    // the page must be built anew instead.
    bool _replaceChangedTiles(const std::vector<BlogEpisodeItem>& before);
    void _startPolling();
    QCoro::Task<void> _pollOnce();
    QWidget* _episodesHeader(int page, int pages);
    QWidget* _episodeGrid(const std::vector<BlogEpisodeItem>& episodes, int columns);
    // Adds the tiles of `episodes` from `from` on to `grid`, a few per turn of the event loop, each slice after the
    // paint of the one before; then runs what waits for them. A grid replaced meanwhile gets no more tiles.
    void _addEpisodeTiles(QPointer<QWidget> grid, std::shared_ptr<const std::vector<BlogEpisodeItem>> episodes, int columns, int from);
    // Runs `next` on a later turn, once the episode grid has all its tiles.
    void _afterEpisodeTiles(std::function<void()> next);
    void _runAfterTilesIfDone();
    QWidget* _episodeTile(const BlogEpisodeItem& e);
    // Loads the fonts the tiles' titles are drawn in (see preloadFont).
    void _preloadTileFonts();
    QWidget* _pager(bool compact, int page, int pages);
    QWidget* _progressCard();
    QWidget* _banner(const QString& text);
    QCoro::Task<void> _enqueue(BlogEpisodeItem e, bool next);
    QCoro::Task<void> _openScript(BlogEpisodeItem e);

    // Form.
    // The form with its first half (counts, voice, speed); the second (service, plan, actions) is added to it.
    QWidget* _configGrid(bool wide);
    void _addConfigSecondHalf(QWidget* grid, bool wide);
    // The form built anew, its second half on a later turn: the whole form held the event loop for more than a frame.
    void _redrawFormOverTwoTurns();
    QWidget* _countsCard();
    QWidget* _planCard();
    QWidget* _speedCard();
    QWidget* _apiCard();
    QWidget* _actions();
    QString _estimate() const;
    BlogCounts _countsModel() const;
    BlogSettingsBody saveBody() const;
    bool formBusy() const { return _saving || _pollingId.has_value(); }
    void updateFormLabels();
    void updateActions();
    void parkTextFields();

    // Voices.
    QWidget* _voiceCard();
    // Loads the fonts the form's voice names are drawn in (see preloadFont).
    void _preloadFormFonts();
    void _normalizeVoice();
    void _disposePreview();

    // Models.
    QWidget* _modelCard();
    QWidget* _mtCard();
    void _startModelPolling();
    void _startMtPolling();
    QCoro::Task<void> _refreshModel();
    QCoro::Task<void> _refreshMt();
    QCoro::Task<void> _refreshAfterInstall();

    void restartPoll(QPointer<ui::NasPollTimer>& slot, std::chrono::milliseconds interval, ui::NasPollTimer::Poll poll);
    ui::NasSnackHost* snackHost() const;

    ApiSession& _session;
    BlogPlayer& _player;
    SettingsStore& _settingsStore;
    Timing _timing;
    PreviewBackendFactory _previewFactory;

    bool _loading = true;
    LiveText _error;
    std::optional<BlogSettingsResponse> _settings;
    std::vector<BlogEpisodeItem> _episodes;
    qint64 _total = 0;
    int _page = 0;
    std::vector<BlogVoiceItem> _voices;
    QString _voice = QStringLiteral("default");
    double _speed = 1.0;
    QMap<QString, qint64> _counts;
    bool _planEnabled = true;
    qint64 _planHour = 4;
    qint64 _planMinute = 0;
    QString _apiProvider = QStringLiteral("deepseek");
    bool _llmEnabled = true;
    bool _webSearch = false;
    bool _ttsAvailable = true;
    std::optional<QString> _ttsReason;
    std::optional<BlogTtsModelResponse> _ttsModel;
    QPointer<ui::NasPollTimer> _modelTimer;
    bool _modelBusy = false;
    std::optional<BlogMtModelResponse> _mtModel;
    QPointer<ui::NasPollTimer> _mtTimer;
    bool _mtBusy = false;
    QLineEdit* _apiKeyController;
    QLineEdit* _apiBaseController;
    QLineEdit* _apiModelController;
    bool _apiKeyVisible = false;
    bool _saving = false;
    bool _previewing = false;
    std::optional<QString> _pollingId;
    std::optional<BlogStatusResponse> _pollStatus;
    QPointer<ui::NasPollTimer> _pollTimer;
    std::unique_ptr<SimpleAudioPlayer> _previewPlayer;
    ui::LatestAnswerGuard _pages;

    // Views.
    QStackedLayout* _stack = nullptr;
    QWidget* _loadingView = nullptr;
    QWidget* _errorView = nullptr;
    QWidget* _content = nullptr;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _column = nullptr;
    QVBoxLayout* _topModels = nullptr;
    QVBoxLayout* _bottomModels = nullptr;
    QWidget* _ttsCardView = nullptr;
    QWidget* _mtCardView = nullptr;
    QWidget* _bannerView = nullptr;
    QWidget* _episodesView = nullptr;
    QWidget* _runningTag = nullptr;
    QWidget* _progressView = nullptr;
    QWidget* _configView = nullptr;
    QPointer<QWidget> _saveButton;
    QPointer<QWidget> _generateButton;
    QPointer<QWidget> _saveSpinner;

    QPointer<QWidget> _totalLabel, _estimateLabel, _etaLabel, _speedValueLabel;
    QVBoxLayout* _episodesSlot = nullptr;
    QVBoxLayout* _bannerSlot = nullptr;
    QVBoxLayout* _progressSlot = nullptr;
    QVBoxLayout* _configSlot = nullptr;
    BlogPlayerBar* _playerBar = nullptr;
    bool _wide = false;
    bool _narrow = false;  // the page is narrower than 600: tiles show a menu
    bool _pageFixScheduled = false;
    QPointer<QWidget> _fillingGrid;    // the episode grid whose tiles are still coming
    QPointer<QWidget> _episodeGridView;  // the episode grid shown
    std::function<void()> _afterTiles;  // what waits for its last tile
    QPointer<QWidget> _formGrid;        // the form built last

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Shown again after a failed load: asked again, the server may be back.
    void showEvent(QShowEvent* event) override;
};

}  // namespace nas::blog
