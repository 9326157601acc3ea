/*
 * Implements a scrolling column of rows whose geometry and drawing come from a subclass. The
 * hidden vertical scroll bar holds the scroll offset: animation, painting and hit testing all go
 * through its value. A subclass calls relayout after its rows change, which refreshes the bar's
 * range from contentHeight. Rows must be ordered from top to bottom without overlapping, since
 * both the row search and the paint loop stop early on that basis.
 */
#include "features/music/player_views/lyric_lines_pane.h"

#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace nas::music {

LyricLinesPane::LyricLinesPane(QWidget* parent) : QAbstractScrollArea(parent), _scroll(new QVariantAnimation(this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    _scroll->setDuration(280);
    _scroll->setEasingCurve(QEasingCurve::OutCubic);
    // The animation moves only the bar; the connection below turns each change of its value into a
    // repaint.
    connect(_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void LyricLinesPane::setListPadding(const QMargins& padding) {
    _padding = padding;
    relayout();
}

void LyricLinesPane::setFade(std::optional<FadeRange> fade) {
    _fade = fade;
    viewport()->update();
}

int LyricLinesPane::rowContentTop(int row) const { return _padding.top() + rowTop(row); }

// The last row's bottom plus both insets: insets of 100 and 200 with a last row at 300, 40 high,
// give 640. Without rows only the insets count.
int LyricLinesPane::contentHeight() const {
    const int rows = rowCount();
    const int body = rows > 0 ? rowTop(rows - 1) + rowHeight(rows - 1) : 0;
    return _padding.top() + body + _padding.bottom();
}

int LyricLinesPane::scrollOffset() const { return verticalScrollBar()->value(); }

void LyricLinesPane::scrollToOffset(int offset, bool animated) {
    QScrollBar* bar = verticalScrollBar();
    const int target = std::clamp(offset, bar->minimum(), bar->maximum());
    // Stopped before either path, or a running animation would overwrite a direct jump with its
    // next value.
    _scroll->stop();
    if (!animated || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    _scroll->setStartValue(bar->value());
    _scroll->setEndValue(target);
    _scroll->start();
}

// Returns -1 for a point in the insets, in a gap between rows or past the last row. With y 50,
// offset 200 and a top inset of 100, the row covering 150 is found.
int LyricLinesPane::rowAtViewportY(int y) const {
    const int contentY = y + scrollOffset() - _padding.top();
    // Rows are ordered by their tops: bisection.
    int low = 0, high = rowCount() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (contentY < rowTop(mid))
            high = mid - 1;
        else if (contentY >= rowTop(mid) + rowHeight(mid))
            low = mid + 1;
        else
            return mid;
    }
    return -1;
}

void LyricLinesPane::relayout() {
    // Content of 640 in a view 400 high gives a range of 0 to 240. Shrinking the range also pulls
    // an offset beyond it back to the new maximum.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

QRect LyricLinesPane::rowViewportRect(int row) const {
    return QRect(_padding.left(), rowContentTop(row) - scrollOffset(), rowWidth(), rowHeight(row));
}

int LyricLinesPane::rowWidth() const { return std::max(0, viewport()->width() - _padding.left() - _padding.right()); }

void LyricLinesPane::paintRows(QPainter& painter, const QRect& dirty, const std::function<bool(const QRect&)>& take) const {
    // An inset or gap at the top of the dirty area gives -1, which becomes 0: the loop then starts
    // at the first row and skips boxes outside the area.
    const int first = std::max(0, rowAtViewportY(std::max(0, dirty.top())));
    for (int row = first; row < rowCount(); ++row) {
        const QRect box = rowViewportRect(row);
        if (box.top() > dirty.bottom()) break;
        if (box.intersects(dirty) && take(box)) paintRow(painter, row, box);
    }
}

void LyricLinesPane::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool fades = _fade && (_fade->top > 0 || _fade->bottom > 0) && viewport()->height() > 0;
    if (!fades) {
        paintRows(painter, event->rect(), [](const QRect&) { return true; });
        return;
    }
    // The rows wholly between the fades are drawn straight onto the view, where the fade leaves them whole; only the
    // rows a fade reaches go into a layer first, which the fade then masks.
    const qreal h = viewport()->height();
    // Rounded up so that a row touched by a fraction of the fade is not taken as whole: a top fade
    // of 40.5 starts the clear area at 41.
    const QRect clear = viewport()->rect().adjusted(0, int(std::ceil(_fade->top)), 0, -int(std::ceil(_fade->bottom)));
    const auto whole = [&clear](const QRect& box) { return clear.contains(box); };
    paintRows(painter, event->rect(), whole);
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels so text stays sharp: a 300 by 400 view at ratio 2 needs 600 by 800.
    QImage layer(viewport()->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    // A new QImage has undefined content, so it must be cleared before rows are drawn on it.
    layer.fill(Qt::transparent);
    {
        // Lives in its own scope so that it has finished painting before the layer is drawn onto
        // the view.
        QPainter inLayer(&layer);
        inLayer.setRenderHint(QPainter::TextAntialiasing);
        paintRows(inLayer, viewport()->rect(), [&whole](const QRect& box) { return !whole(box); });
        QLinearGradient mask(0, 0, 0, h);
        mask.setColorAt(0, Qt::transparent);
        // Stops are fractions of the height: at 400, fades of 40 and 80 put full opacity between
        // 0.1 and 0.8.
        mask.setColorAt(std::clamp(_fade->top / h, 0.0, 1.0), Qt::black);
        mask.setColorAt(1 - std::clamp(_fade->bottom / h, 0.0, 1.0), Qt::black);
        mask.setColorAt(1, Qt::transparent);
        // Keeps the layer's own colours and multiplies them by the mask's alpha, so the black in
        // the mask never shows.
        inLayer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        inLayer.fillRect(viewport()->rect(), mask);
    }
    painter.drawImage(QPoint(0, 0), layer);
}

void LyricLinesPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Row heights may depend on the width, so the subclass measures again before relayout reads
    // them. A change of height alone skips that; the initial -1 makes the first resize count as a
    // change.
    if (viewport()->width() != _lastWidth) {
        _lastWidth = viewport()->width();
        onWidthChanged();
    }
    relayout();
}

void LyricLinesPane::mousePressEvent(QMouseEvent* event) {
    // Other buttons store -1, so they cannot begin a tap.
    _pressedRow = event->button() == Qt::LeftButton ? rowAtViewportY(event->position().toPoint().y()) : -1;
}

void LyricLinesPane::mouseReleaseEvent(QMouseEvent* event) {
    const int row = rowAtViewportY(event->position().toPoint().y());
    // A tap needs press and release on the same row; -1 on both sides, as in a gap, is ruled out
    // by the test for 0.
    if (event->button() == Qt::LeftButton && row >= 0 && row == _pressedRow) onRowTapped(row);
    _pressedRow = -1;
}

}  // namespace nas::music

#include "moc_lyric_lines_pane.cpp"
