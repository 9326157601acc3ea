#pragma once

#include "features/music/player_views/lyric_style.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>

class QVariantAnimation;

namespace nas::music {

// The scrolling column both lyric views are drawn in: rows painted by the view, only those in sight; the list's
// insets scroll with it; an optional fade at the top and bottom edges; a tap names its row.
class LyricLinesPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LyricLinesPane(QWidget* parent = nullptr);

    void setListPadding(const QMargins& padding);
    void setFade(std::optional<FadeRange> fade);
    // Top of a row in content coordinates (the list's top inset included).
    int rowContentTop(int row) const;
    int contentHeight() const;
    int scrollOffset() const;
    // Scrolls to `offset` (clamped), over 280 ms with an ease-out when animated.
    void scrollToOffset(int offset, bool animated);
    int rowAtViewportY(int y) const;

protected:
    virtual int rowCount() const = 0;
    virtual int rowTop(int row) const = 0;  // from the first row's top
    virtual int rowHeight(int row) const = 0;
    virtual void paintRow(QPainter& painter, int row, const QRect& box) const = 0;
    virtual void onRowTapped(int row) = 0;
    virtual void onWidthChanged() {}

    // Re-reads the row geometry after rows or their heights changed.
    void relayout();
    QRect rowViewportRect(int row) const;
    int rowWidth() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The rows in `dirty` that `take` keeps, by their boxes.
    void paintRows(QPainter& painter, const QRect& dirty, const std::function<bool(const QRect&)>& take) const;

    QMargins _padding;
    std::optional<FadeRange> _fade;
    QVariantAnimation* _scroll;
    int _pressedRow = -1;
    int _lastWidth = -1;
};

}  // namespace nas::music
