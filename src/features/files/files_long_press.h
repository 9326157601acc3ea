#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace nas {

// Calls `onLongPress` when the left button stays down on `target` for half a second; the release that ends such a
// press is swallowed so that it does not also count as a tap.
class FilesLongPress : public QObject {
    Q_OBJECT
public:
    FilesLongPress(QWidget* target, std::function<void()> onLongPress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> _onLongPress;
    QTimer _timer;
    bool _fired = false;
};

}  // namespace nas
