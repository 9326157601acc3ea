#pragma once

#include "nas_ui/paint/icons.h"

#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QFontMetrics;

namespace nas {

namespace ui {
class NasImageLoader;
class NasImageTicket;
}  // namespace ui

// One photo tile: its thumbnail address and, when `captioned`, a small dark caption box at its bottom left (drawn
// also when the caption is empty).
struct PhotoGridTile {
    QString url;
    QString caption;
    bool captioned = false;
};

// A titled block of tiles: a heading row (title at the left, `trailing` at the right) over a grid of tiles.
struct PhotoGridSection {
    QString title;
    QString trailing;
    std::vector<PhotoGridTile> tiles;
};

// Blocks of square photo tiles painted in one widget, for long lists of photos grouped by year: cells are placed by
// arithmetic, only what is exposed is painted, and thumbnails are held only for the tiles in view (a tile that
// scrolls away drops its load). It is as high as its content, for a scroll area around it.
class PhotoSectionGrid : public QWidget {
    Q_OBJECT
public:
    struct Look {
        int decodeWidth = 320;
        double radius = 4;
        ui::NasIcon failedIcon = ui::NasIcon::brokenImage;
        int headingHeight = 40;  // 0: blocks without a heading row
        int spacing = 4;
        int sectionGap = 16;
    };
    // Holds the thumbnails of every tile, in view or not (for rendering the whole grid into an image), or again only
    // those in view.
    void setHoldAll(bool all);
    // Whether every held thumbnail has loaded or failed.
    bool settled() const;

    PhotoSectionGrid(ui::NasImageLoader& loader, QMap<QString, QString> headers, Look look, QWidget* parent = nullptr);
    ~PhotoSectionGrid() override;

    void setSections(std::vector<PhotoGridSection> sections);
    const std::vector<PhotoGridSection>& sections() const { return _sections; }
    // Columns for the grid's own width; called again whenever the width changes.
    void setColumns(std::function<int()> columns);
    int columns() const { return _columns; }

    QRect headingRect(int section) const;
    QRect tileRect(int section, int tile) const;
    // The tile under a position as {section, tile}, or {-1, -1}.
    std::pair<int, int> tileAt(const QPoint& pos) const;
    int heldThumbnails() const { return int(_thumbs.size()); }
    bool thumbnailShown(int section, int tile) const;

    // A tile's caption as painted within `room` pixels, whole when it fits, and the width it takes.
    static std::pair<QString, int> fittedCaption(const QFontMetrics& metrics, const QString& caption, int room);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }

signals:
    void tapped(int section, int tile);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Thumb {
        QImage image;
        QPixmap fitted;  // the image cropped and scaled to the tile once, so that a repaint only copies it
        bool failed = false;
        std::shared_ptr<ui::NasImageTicket> ticket;
    };
    using Key = std::pair<int, int>;

    void relayout();
    double cellEdge(int width) const;
    int sectionHeight(int section, int width) const;
    void syncThumbnails(const QRect& visible);
    void paintTile(QPainter& painter, const QRect& rect, const PhotoGridTile& tile, Thumb* thumb) const;

    ui::NasImageLoader& _loader;
    QMap<QString, QString> _headers;
    Look _look;
    std::vector<PhotoGridSection> _sections;
    std::vector<int> _tops;  // the top of each section for the current width
    std::function<int()> _columnsFor;
    int _columns = 1;
    std::map<Key, Thumb> _thumbs;
    Key _pressed{-1, -1};
    bool _painting = false;
    bool _holdAll = false;
};

}  // namespace nas
