#include "shell/narrow_heading.h"

#include "shell/mobile_frame.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace nas {
namespace {

// Lives as long as the heading and watches the page, whose size follows the window's.
class NarrowHeadingWatch : public QObject {
public:
    NarrowHeadingWatch(QWidget* heading, QWidget* page) : QObject(heading), _heading(heading), _page(page) {
        page->installEventFilter(this);
        sync();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _page && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) sync();
        return false;
    }

private:
    void sync() {
        if (!_page) return;
        if (isCompactWidth(_page.data())) _heading->hide();
        else if (_heading->parentWidget()) _heading->show();  // never as a window of its own before it is placed
    }

    QWidget* _heading;
    QPointer<QWidget> _page;
};

}  // namespace

void hideUnderNarrowAppBar(QWidget* heading, QWidget* page) { new NarrowHeadingWatch(heading, page); }

}  // namespace nas
