#include "shell/later_page_show.h"

#include <QTimer>
#include <QWidget>

namespace nas {

namespace {

// What painting ahead may take of one turn: well within a frame, with room for the rest of the turn.
constexpr std::chrono::milliseconds kAheadPerTurn{6};

}  // namespace

LaterPageShow::LaterPageShow(QWidget* host, std::function<QWidget*()> show)
    : QObject(host), _showLater(new QTimer(this)), _paintLater(new QTimer(this)) {
    for (QTimer* timer : {_showLater, _paintLater}) {
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(_showLater, &QTimer::timeout, this, [this, host, show = std::move(show)] {
        host->setUpdatesEnabled(false);
        _ahead.emplace(show());
        _paintLater->start();
    });
    connect(_paintLater, &QTimer::timeout, this, [this, host] {
        // The paint comes on a turn of its own, not on the one that painted the last widgets ahead.
        if (_ahead) {
            if (_ahead->step(kAheadPerTurn)) _ahead.reset();
            return _paintLater->start();
        }
        host->setUpdatesEnabled(true);
    });
}

void LaterPageShow::start() { _showLater->start(); }

void LaterPageShow::stop() { _showLater->stop(); }

}  // namespace nas
