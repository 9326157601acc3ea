#pragma once

#include "layout_audit.h"

#include <QPointer>
#include <QString>

#include <vector>

class QAbstractScrollArea;

namespace nas::sweep {

// Where a view of a page was scrolled down to.
struct ScrollPlace {
    QPointer<QAbstractScrollArea> area;
    QString path;  // see widgetPath: the view made again in its place has the same
    int value = 0;
};

// Scrolls each view of the window that scrolls down (shown, a few rows tall, not a text box's lines) a third of the
// way, as a user leaves a list part way down.
void scrollPartway(QWidget* window);
// The views of the window scrolled down from their top, and where to.
std::vector<ScrollPlace> scrolledDown(QWidget* window);
// The views that stood scrolled down and show at their top again (the view itself or the one made in its place),
// as findings of the check scrollPlace. A view that no longer shows (another layout at another width) is not read.
std::vector<Finding> lostPlaces(const std::vector<ScrollPlace>& before, QWidget* window);

}  // namespace nas::sweep
