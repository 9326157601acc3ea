#include "shell/later_page_show.h"

#include <QTimer>
#include <QWidget>

namespace nas {

LaterPageShow::LaterPageShow(QWidget* host, std::function<void()> show)
    : QObject(host), _showLater(new QTimer(this)), _paintLater(new QTimer(this)) {
    for (QTimer* timer : {_showLater, _paintLater}) {
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(_showLater, &QTimer::timeout, this, [this, host, show = std::move(show)] {
        host->setUpdatesEnabled(false);
        show();
        _paintLater->start();
    });
    connect(_paintLater, &QTimer::timeout, this, [host] { host->setUpdatesEnabled(true); });
}

void LaterPageShow::start() { _showLater->start(); }

void LaterPageShow::stop() { _showLater->stop(); }

}  // namespace nas
