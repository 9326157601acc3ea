#pragma once

#include "core/live_text.h"
#include "features/home/home_model.h"
#include "nas_ui/scope/nas_poll_timer.h"

#include <QDateTime>
#include <QPointer>
#include <QScrollArea>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace nas {

class ApiSession;
class HomeTileContent;
class SettingsStore;

// The first page of the shell: greeting, the applications (reorderable), the server's load and its disks,
// refreshed every 5 seconds while the page is shown.
class HomePage : public QScrollArea {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshInterval{5000};
    static inline const QString kOrderKey = QStringLiteral("home.apps.order");

    HomePage(ApiSession& session, SettingsStore& settings, std::function<void(const QString&)> openApp,
             std::chrono::milliseconds refreshInterval = kRefreshInterval, QWidget* parent = nullptr);

    // Makes the fonts of the page's texts in `host`'s font (see ui::preloadFont): the page's first build otherwise
    // makes each of them in the turn that lays it out.
    static void preloadFonts(const QWidget* host);

    bool loading() const { return _loading; }
    // A status request is under way; timer ticks meanwhile send nothing.
    bool refreshing() const { return _polls->isPolling(); }
    // What the page says about figures that the last refresh could not renew; none after a success.
    std::optional<QString> staleNotice() const { return _staleNotice.text(); }
    // When the shown figures arrived; none before the first answer.
    const std::optional<QDateTime>& lastUpdated() const { return _updatedAt; }
    const HomeStatus& status() const { return _status; }
    const QString& viewMode() const { return _viewMode; }
    void setViewMode(const QString& mode);
    QStringList appIds() const { return homeAppIds(_savedOrder); }
    QString greeting() const;
    // Drops `dragged` on `target`.
    void moveApp(const QString& dragged, const QString& target);
    // One status request (also the pull-to-refresh action); none while one is under way.
    void refresh();
    // Whether the available width puts the page in its compact arrangement.
    bool isCompact() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> load();
    // Shows the page's state on the next turn: sections whose figures changed are updated in place, a section is
    // built again only when its arrangement changed, and the whole page only when `whole` (a new language).
    void scheduleRefresh(bool whole = false);
    void refreshSections(bool whole);
    void rebuild();
    double contentWidth() const;
    QString appsArrangement(double w, bool compact) const;
    void replaceSection(QWidget*& section, QWidget* fresh);
    QWidget* buildApps(double w, bool compact);
    QWidget* buildStatus(double w);
    QWidget* buildDisks(double w);
    bool showStatusInPlace();
    bool showDisksInPlace();

    ApiSession& _session;
    SettingsStore& _settings;
    std::function<void(const QString&)> _openApp;
    bool _loading = true;
    HomeStatus _status;
    std::optional<QDateTime> _updatedAt;
    LiveText _staleNotice;
    QString _viewMode = QStringLiteral("grid");
    QStringList _savedOrder;
    ui::NasPollTimer* _polls;
    bool _refreshPending = false;
    bool _wholePending = false;

    // The page as built: its sections and what each was built for.
    int _builtWidth = -1;
    double _builtContentWidth = -1;
    bool _builtCompact = false;
    QString _builtApps;
    QVBoxLayout* _column = nullptr;
    QWidget* _apps = nullptr;
    QWidget* _statusSection = nullptr;
    QWidget* _disksSection = nullptr;
    QWidget* _spinner = nullptr;
    QLabel* _staleLabel = nullptr;
    std::vector<HomeTileContent*> _loadTiles;
    std::vector<HomeTileContent*> _diskTiles;
};

}  // namespace nas
