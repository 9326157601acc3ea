#pragma once

#include "core/live_text.h"
#include "nas_core/api/json/json_value.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QLabel;
class QStackedLayout;

namespace nas {

class ApiSession;
class MonitorCoreGrid;
class MonitorMetric;

namespace ui {
class NasElidedLabel;
class NasPollTimer;
}

// The server's current load: processor overall and per core, graphics processor, memory, data disk, uptime and
// platform. It asks for the status when it opens, every `refreshInterval` while it is shown (not while hidden
// behind another page) and at once when it is shown again; the refresh button asks at once. Only the newest
// answer is shown.
class MonitorPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshInterval{5000};

    explicit MonitorPage(ApiSession& session, std::chrono::milliseconds refreshInterval = kRefreshInterval,
                         QWidget* parent = nullptr);

    const std::optional<Json>& data() const { return _data; }
    std::optional<QString> error() const { return _error.text(); }
    bool isLoading() const { return _inFlight > 0; }

    // One refresh (the refresh button).
    void refresh();
    // Shows a status answer (what a refresh does with the newest one).
    void showStatus(const Json& status);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> tick();
    void render(const Json& status);
    void showState();
    void rebuildHeader();
    QWidget* buildFigures();

    ApiSession& _session;
    std::optional<Json> _data;
    LiveText _error;
    QDateTime _updatedAt;
    ui::LatestAnswerGuard _answers;
    int _inFlight = 0;
    ui::NasPollTimer* _poll;
    bool _builtCompact = false;
    QWidget* _header = nullptr;
    QStackedLayout* _body;
    ui::NasElidedLabel* _errorLabel;
    QWidget* _spinner;
    QWidget* _figures;
    // Over the last figures while refreshing them fails: since when they are old, and why.
    ui::NasElidedLabel* _staleNotice;
    MonitorMetric* _cpu;
    QWidget* _coresBox;
    MonitorCoreGrid* _cores;
    MonitorMetric* _gpu;
    MonitorMetric* _memory;
    MonitorMetric* _disk;
    QLabel* _uptime;
};

}  // namespace nas
