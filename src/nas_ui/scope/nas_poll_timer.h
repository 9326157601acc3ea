#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QWidget;

namespace nas::ui {

class ShownWatch;

// The periodic poll of a page: it ticks only while the page is shown (not hidden, not in a hidden stack page,
// not minimised) and keeps at most one poll in flight: a tick while the previous poll is still running is
// skipped. When a tick fell due while the page was hidden, the page polls as soon as it is shown again.
// The timer belongs to the page and ends with it; a poll under way then finishes on its own.
class NasPollTimer : public QObject {
    Q_OBJECT
public:
    using Poll = std::function<QCoro::Task<void>()>;

    NasPollTimer(QWidget* page, std::chrono::milliseconds interval, Poll poll);

    void setInterval(std::chrono::milliseconds interval) { _timer.setInterval(interval); }
    std::chrono::milliseconds interval() const { return _timer.intervalAsDuration(); }
    bool isShown() const;
    bool isPolling() const { return _polling; }
    // Also polls at once whenever the page is shown again after having been hidden, whether or not a tick fell due
    // meanwhile (views whose content goes stale while nobody looks).
    void setPollWhenShownAgain(bool on) { _pollWhenShownAgain = on; }
    // Polls at once unless a poll is under way; false when it was skipped.
    bool pollNow();

private:
    void tick();
    void shownChanged(bool shown);
    QCoro::Task<void> run();

    Poll _poll;
    QTimer _timer;
    ShownWatch* _watch;
    bool _polling = false;
    bool _due = false;
    bool _pollWhenShownAgain = false;
    bool _wasHidden = false;
};

}  // namespace nas::ui
