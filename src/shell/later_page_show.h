#pragma once

#include "shell/paint_ahead.h"

#include <QObject>

#include <functional>
#include <optional>

class QTimer;
class QWidget;

namespace nas {

// Puts a page that was just built on screen over the next turns of the event loop instead of the turn that built
// it: `show` runs on a later turn with the painting of `host` held (the page is shown and laid out there) and returns
// the page it showed; the page is painted ahead over the turns after (see PaintAhead), a few milliseconds each, and
// `host` is painted on a turn of its own after the last of them. Until then `host` keeps what it showed on screen.
// Timers rather than queued calls: the event loop paints and reads input before each fires.
class LaterPageShow : public QObject {
public:
    LaterPageShow(QWidget* host, std::function<QWidget*()> show);

    void start();
    // Drops a show still waiting (the owner shows the page at once instead).
    void stop();

private:
    QTimer* _showLater;
    QTimer* _paintLater;
    std::optional<PaintAhead> _ahead;
};

}  // namespace nas
