#pragma once

#include <QWidget>

#include <vector>

namespace nas {

// Widget tiles in as many columns as fit tiles at most `maxTileWidth` wide, `gap` apart both ways, each
// `aspect` (width over height). Grows as tall as its rows; put it in a scroll area.
class VideoTileGrid : public QWidget {
    Q_OBJECT
public:
    VideoTileGrid(int maxTileWidth, int gap, double aspect, QWidget* parent = nullptr);

    void addTile(QWidget* tile);
    const std::vector<QWidget*>& tiles() const { return _tiles; }
    int columns() const { return _columns; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsFor(int width) const;
    void place();

    int _maxTileWidth;
    int _gap;
    double _aspect;
    int _columns = 1;
    std::vector<QWidget*> _tiles;
};

}  // namespace nas
