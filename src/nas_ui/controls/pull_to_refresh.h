#pragma once

#include <QObject>

#include <functional>

class QAbstractScrollArea;

namespace nas::ui {

// Pull-to-refresh for a desktop scroll area: scrolling further up while the list is already at its top (a wheel
// or touchpad pull of two notches) calls `onPull` once per pull.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kPullDistance = 240;  // eighths of a degree: two wheel notches

    // Watches `area` (and dies with it).
    static void install(QAbstractScrollArea* area, std::function<void()> onPull);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PullToRefresh(QAbstractScrollArea* area, std::function<void()> onPull);

    QAbstractScrollArea* area_;
    std::function<void()> onPull_;
    int pulled_ = 0;
};

}  // namespace nas::ui
