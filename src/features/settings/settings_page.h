#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/system.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

class QLineEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace nas {

class ApiSession;
class AppSettings;
class SettingsStore;

namespace ui {
class NasPollTimer;
class NasSnackHost;
}

// The settings page: the server's settings, the client's look and language, the server's log, and maintenance,
// in four sections chosen in a side navigation on wide windows or in bottom tabs on narrow ones. The page remembers
// its section and the collapsed side navigation. Every section keeps what it loaded while the user is elsewhere;
// the refresh action reloads what the current section shows.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLogsRefreshInterval{5000};
    static inline const QString kClientVersion = QStringLiteral("1.0.0");

    SettingsPage(ApiSession& session, SettingsStore& settings, AppSettings& appearance,
                 std::chrono::milliseconds logsRefreshInterval = kLogsRefreshInterval, QWidget* parent = nullptr);
    ~SettingsPage() override;

    // Frame.
    const QString& tab() const { return _tab; }
    bool navCollapsed() const { return _navCollapsed; }
    void selectTab(const QString& id);
    void toggleNavCollapsed();
    void refreshCurrent();

    // Server, LLM and connection cards.
    bool serverLoading() const { return _serverLoading; }
    bool serverForbidden() const { return _serverForbidden; }
    std::optional<QString> serverError() const { return _serverError.text(); }
    bool savingServer() const { return _savingServer; }
    bool proxyEnabled() const { return _proxyEnabled; }
    bool httpsEnabled() const { return _httpsEnabled; }
    const QString& activeProxy() const { return _activeProxy; }
    const std::optional<SystemTlsInfoResponse>& tlsInfo() const { return _tlsInfo; }
    // A load of the server section still waits for the certificate, which it asks for after the settings.
    bool tlsLoading() const { return _tlsLoads > 0; }
    bool llmOn() const { return _llmOn; }
    bool llmWebSearch() const { return _llmWebSearch; }
    const QString& llmProvider() const { return _llmProvider; }
    bool keyShown() const { return _showKey; }
    QCoro::Task<void> loadServer();
    QCoro::Task<void> saveServer();
    QCoro::Task<void> uploadTls();
    QCoro::Task<void> clearTls();
    QCoro::Task<void> saveBaseUrl();
    void setProxyEnabled(bool on);
    void setHttpsEnabled(bool on);
    void setLlmOn(bool on);
    void setLlmWebSearch(bool on);
    void chooseLlmProvider(const QString& id);
    void toggleKeyShown();

    // Server log.
    const std::optional<SystemLogsResponse>& logs() const { return _logs; }
    bool logsLoading() const { return _logsLoading; }
    // Loads of the log still waiting for their answer, superseded ones included.
    int logsInFlight() const { return _logsInFlight; }
    std::optional<QString> logsError() const { return _logsError.text(); }
    bool logsAuto() const { return _logsAuto; }
    bool logsTimerRunning() const { return _logsTimer != nullptr; }
    const QString& logLevel() const { return _logLevel; }
    int logPage() const { return _logPage; }
    int logPageSize() const { return _logPageSize; }
    QCoro::Task<void> loadLogs(bool resetPage = false);
    void goLogPage(int page);
    void setLogsAuto(bool on);
    void chooseLogLevel(const QString& choice);
    void chooseLogPageSize(int size);

    // Maintenance and about.
    const std::optional<SystemCacheInfoResponse>& cacheInfo() const { return _cacheInfo; }
    bool cacheLoading() const { return _cacheLoading; }
    bool clearingCache() const { return _clearingCache; }
    bool compacting() const { return _compacting; }
    bool restarting() const { return _restarting; }
    bool checkingUpdate() const { return _checkingUpdate; }
    std::optional<QString> updateText() const { return _updateText.text(); }
    QString cacheUsageText() const;
    QCoro::Task<void> loadCache();
    QCoro::Task<void> clearCache();
    QCoro::Task<void> compactDb();
    QCoro::Task<void> restart();
    // How a requested restart is followed: the server is asked every `interval` whether it answers again, for `limit`
    // in all before the page says it did not come back.
    struct RestartWatch {
        std::chrono::milliseconds interval{1000};
        std::chrono::milliseconds limit{90000};
    };
    void setRestartWatch(RestartWatch watch) { _restartWatch = watch; }
    QCoro::Task<void> checkUpdate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Asks the server until it answers after a restart: false when it has not within the watch's limit.
    QCoro::Task<bool> serverAnswersAgain();
    enum class Card { server, llm, connection, appearance, language, logs, maintenance, about };

    // Frame.
    void rebuildFrame();
    void buildFrame();
    QWidget* buildWideFrame(QWidget* body);
    QWidget* buildCompactFrame(QWidget* body);
    void rebuildSection();
    void refreshCard(Card card);
    // Rebuilds `card` on a later turn of the event loop, once the page has been painted: what several answers
    // change at once is built once, one card a turn in the page's order, never in the turn of the answer nor in
    // the one of the page's first paint.
    void refreshCardSoon(Card card);
    void refreshNextStaleCard();
    QWidget* buildCard(Card card);
    bool showsCard(Card card) const;

    // Server, LLM and connection cards.
    QWidget* serverSection();
    QWidget* serverForm();
    // The HTTPS port, the certificate's buttons and its line: rebuilt alone when only the certificate changes.
    QWidget* tlsPart();
    void refreshTlsPart();
    QWidget* llmSection();
    QWidget* connectionSection();
    void fillServerForm(const SystemSettingsResponse& answer);
    void fillWaitingServerAnswer();

    // Appearance and language.
    QWidget* appearanceSection();
    QWidget* languageSection();
    void openStylePreview();

    // Server log.
    QWidget* logsSection();
    QWidget* logsBody();
    void startLogsTimer();
    void stopLogsTimer();
    QCoro::Task<void> logsTick();

    // Maintenance and about.
    QWidget* maintenanceSection();
    QWidget* aboutSection();
    void openHelp();
    QCoro::Task<bool> confirm(const QString& titleKey, const QString& message, const QString& yesKey);

    QPointer<ui::NasSnackHost> snackHost() const;

    ApiSession& _session;
    SettingsStore& _settings;
    AppSettings& _appearance;

    // Frame.
    QString _tab;
    bool _navCollapsed = false;
    bool _builtCompact = false;
    QWidget* _frame = nullptr;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _sectionColumn = nullptr;
    std::map<Card, QWidget*> _cards;
    std::vector<Card> _staleCards;  // in the order they are rebuilt
    QTimer* _staleTimer;
    bool _painted = false;

    // Server, LLM and connection.
    // The server's answer waits here for the turn that rebuilds the model card: that card's fields follow their
    // controllers at once, its switches and list only when it is built again.
    std::optional<SystemSettingsResponse> _serverAnswer;
    bool _serverLoading = true;
    bool _serverForbidden = false;
    LiveText _serverError;
    bool _savingServer = false;
    QString _activeProxy;
    bool _proxyEnabled = false;
    bool _httpsEnabled = false;
    std::optional<SystemTlsInfoResponse> _tlsInfo;
    int _tlsLoads = 0;
    QPointer<QWidget> _tlsPart;
    ui::NasTextController _httpPortCtrl;
    ui::NasTextController _concurrencyCtrl;
    ui::NasTextController _hostnameCtrl;
    ui::NasTextController _welcomeCtrl;
    ui::NasTextController _proxyCtrl;
    ui::NasTextController _httpsPortCtrl;
    ui::NasTextController _baseUrlCtrl;
    ui::LatestAnswerGuard _serverAnswers;
    bool _llmOn = true;
    bool _llmWebSearch = false;
    QString _llmProvider = QStringLiteral("deepseek");
    bool _showKey = false;
    ui::NasTextController _llmKeyCtrl;
    ui::NasTextController _llmBaseCtrl;
    ui::NasTextController _llmModelCtrl;

    // Server log.
    std::optional<SystemLogsResponse> _logs;
    bool _logsLoading = false;
    LiveText _logsError;
    bool _logsAuto = false;
    ui::NasPollTimer* _logsTimer = nullptr;
    std::chrono::milliseconds _logsInterval;
    QString _logLevel = QStringLiteral("errorWarn");
    int _logPage = 0;
    int _logPageSize = 50;
    ui::LatestAnswerGuard _logAnswers;
    int _logsInFlight = 0;

    // Maintenance and about.
    std::optional<SystemCacheInfoResponse> _cacheInfo;
    bool _cacheLoading = true;
    bool _clearingCache = false;
    bool _compacting = false;
    bool _restarting = false;
    RestartWatch _restartWatch;
    // What became of the last restart (back, or no answer), told beside its button.
    LiveText _restartOutcome;
    bool _checkingUpdate = false;
    // What the last check for updates found, worded in the language on screen.
    LiveText _updateText;
};

}  // namespace nas
