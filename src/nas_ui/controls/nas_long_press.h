#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

namespace nas::ui {

// Calls `onLongPress` when the left button stays down on `target` for `hold` (half a second by default); the
// release that ends such a press is swallowed so that it does not also count as a tap. Lives as long as `target`.
class NasLongPress : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHold{500};

    NasLongPress(QWidget* target, std::function<void()> onLongPress, std::chrono::milliseconds hold = kHold);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> _onLongPress;
    QTimer _timer;
    bool _fired = false;
};

}  // namespace nas::ui
