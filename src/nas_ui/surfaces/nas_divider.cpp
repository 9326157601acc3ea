/*
 * Draws a one-pixel line whose direction can be switched at any time.
 */
#include "nas_ui/surfaces/nas_divider.h"

#include "nas_ui/paint/row_bands.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::ui {

NasDivider::NasDivider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) { setOrientation(orientation); }

void NasDivider::setOrientation(Qt::Orientation orientation) {
    // Lifts the limits of the previous orientation first: a horizontal line has its height pinned
    // to 1, and adding setFixedWidth(1) to that would leave a single dot.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

QColor NasDivider::lineColor() const { return nasTheme(this).dividerColor; }

void NasDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = lineColor();
    // A see-through colour is blended row by row: a page-high line in one fill went to the thread pool.
    const int bandRows = std::max(1, int(kUnthreadedRows / devicePixelRatioF()));
    // The painter works in logical pixels, so a pixel ratio of 2 halves the rows of a band; the
    // last band may be shorter.
    forRowBands(0, height(), bandRows, [&](int top, int rows) { painter.fillRect(QRect(0, top, width(), rows), color); });
}

}  // namespace nas::ui

#include "moc_nas_divider.cpp"
