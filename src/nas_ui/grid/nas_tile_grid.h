#pragma once

#include "nas_ui/images/nas_image_loader.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QMap>
#include <QMargins>
#include <QModelIndex>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

class QAbstractItemModel;

namespace nas::ui {

class NasImageTicket;

// The model roles the grid reads: a tile's thumbnail address (empty: none).
inline constexpr int kNasTileThumbRole = Qt::UserRole + 100;

// Where the cells go for a given width: optional full-width rows first (folder rows, captions), then square or
// rectangular tiles in `columns` columns.
struct NasTileMetrics {
    int columns = 1;
    double cellWidth = 100;
    double cellHeight = 100;
    double spacing = 3;
    QMargins padding;
    int leadingRows = 0;
    double leadingRowHeight = 48;
};

// One cell as the delegate paints it.
struct NasTileCell {
    int row = 0;
    QRectF rect;        // in viewport coordinates
    bool leading = false;
    bool hovered = false;
    const QImage* image = nullptr;  // the thumbnail once it is there
    // For a delegate that asks for them (NasTileDelegate::pictureRadius): the thumbnail cut to the cell, made
    // off the UI thread; null until it is made. After a change of the cell size it is the one made for the old
    // size until the new one is there (paintCellPicture draws it scaled meanwhile).
    const QImage* picture = nullptr;
    // The thumbnail could not be loaded (or there is none); not while its load waits for the server to answer again
    // (the cell shows as still loading, and its picture comes once the server is back).
    bool failed = false;
};

// Paints the cells of one grid.
class NasTileDelegate {
public:
    virtual ~NasTileDelegate() = default;
    virtual void paint(QPainter& painter, const QModelIndex& index, const NasTileCell& cell) const = 0;
    // At zero or more, the delegate paints NasTileCell::picture: the grid cuts each thumbnail to cover its cell,
    // with corners rounded by this radius, on a worker thread when it arrives and again when the cells change
    // size, so that a paint copies pixels instead of resampling them. Negative: it paints NasTileCell::image
    // itself.
    virtual double pictureRadius() const { return -1; }
    // The part of a cell that picture covers (a card with a caption under its picture covers less than the cell).
    virtual QRectF pictureRect(const QRectF& cell) const { return cell; }
    // True: the thumbnail is fitted inside that part (centred, the rest left transparent) instead of covering it.
    virtual bool pictureContained() const { return false; }
    // Called once before the cells of a paint are painted.
    virtual void paintStarts() const {}
};

// A cell's rectangle moved onto whole device pixels, at the size the cut pictures are made for.
QRectF cellPictureRect(const QRectF& cell, double ratio);
// Draws `cell.picture` at the cell's rectangle: copied at whole pixels when it was made for the cell's size, scaled
// into it when it is one made for an earlier size. False when there is no picture.
bool paintCellPicture(QPainter& painter, const NasTileCell& cell);
// The same, at `area` of the cell (the delegate's pictureRect).
bool paintCellPicture(QPainter& painter, const NasTileCell& cell, const QRectF& area);

// A virtualised grid over a list model for large collections (photo timelines, folders of thousands of files):
// cells are placed by arithmetic, only the cells in view are painted, thumbnails are loaded through the image
// loader for the cells in view only, and their loads are dropped as soon as the cells scroll away. While shown, it
// holds room in the loader's cache for two screens of its thumbnails (the one in view and one scrolled past).
class NasTileGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using MetricsFor = std::function<NasTileMetrics(int viewportWidth)>;

    explicit NasTileGrid(NasImageLoader& loader, QWidget* parent = nullptr);
    ~NasTileGrid() override;

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return _model; }
    void setDelegate(std::shared_ptr<NasTileDelegate> delegate);
    void setMetrics(MetricsFor metrics);
    // Headers for thumbnail requests (the loader sends them only to the session's server) and the decode width.
    void setThumbnails(QMap<QString, QString> headers, int decodeWidth);
    // Widgets that scroll with the cells: one above the first cell (a page header) and one below the last (a
    // footer). They are shown at their preferred height for the grid's width and follow their own size changes.
    void setEdgeWidgets(QWidget* header, QWidget* footer);

    NasTileMetrics metrics() const;
    // Places the cells again (the metrics function gives something else now).
    void updateLayout() { relayout(); }
    // The cell of a model row in content coordinates (scrolled by the vertical offset).
    QRectF cellRect(int row) const;
    // The model row under a viewport position, or -1.
    int rowAt(const QPoint& viewportPos) const;
    // First and last model rows that touch the viewport; {0, -1} when none.
    std::pair<int, int> visibleRows() const;
    double contentHeight() const;
    // Thumbnail loads held for cells in view (loading or loaded).
    int heldThumbnails() const { return int(_thumbs.size()); }
    // The cell's thumbnail is there and, for a delegate that paints cut pictures, its picture too.
    bool thumbnailLoaded(int row) const;
    // The cell's thumbnail could not be loaded for good (the delegate marks it); one waiting for the server to
    // answer again is not.
    bool thumbnailFailed(int row) const;
    // The picture cut for the cell (see NasTileCell::picture), or a null image.
    QImage cellPicture(int row) const;
    // The room held in the loader's cache for this grid's thumbnails (none while hidden).
    qint64 cacheRoomBytes() const;

signals:
    void tapped(int row);
    void contextRequested(int row, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Thumb {
        QString url;
        QImage image;
        bool failed = false;
        std::shared_ptr<NasImageTicket> ticket;
        quint64 order = 0;  // when the load was asked for; also tells this hold from a later one of the same row
        QImage picture;     // the image cut to the cell (see NasTileCell::picture)
        bool cutting = false;  // a cut is running on a worker
        bool contained = false;  // the picture was fitted inside the cell rather than cut to cover it
    };

    void relayout();
    void placeEdgeWidgets();
    int edgeHeight(const QWidget* edge) const;
    void resetThumbnails();
    void syncThumbnails();
    // Room in the loader's cache for the screens of thumbnails kept: the cells in view times the bytes of the
    // thumbnails held (or of a square one of the decode width before any is there).
    void updateCacheRoom();
    // The size in device pixels of the pictures the delegate asks for, or an empty size when it asks for none.
    QSize picturePixels() const;
    // Starts cutting the pictures of the held thumbnails that have none of the current size, one cut per
    // thumbnail at a time.
    void cutPictures();
    int rowCount() const;

    NasImageLoader& _loader;
    QPointer<QAbstractItemModel> _model;
    std::shared_ptr<NasTileDelegate> _delegate;
    MetricsFor _metricsFor;
    QMap<QString, QString> _headers;
    int _decodeWidth = 320;
    std::map<int, Thumb> _thumbs;
    quint64 _thumbsAsked = 0;
    int _hovered = -1;
    QList<QMetaObject::Connection> _modelConnections;
    QPointer<QWidget> _header;
    QPointer<QWidget> _footer;
    int _headerHeight = 0;  // the edge widgets' heights at the last layout
    int _footerHeight = 0;
    bool _relayoutQueued = false;
    std::unique_ptr<NasImageLoader::CacheRoom> _cacheRoom;
};

}  // namespace nas::ui
