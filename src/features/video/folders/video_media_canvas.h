#pragma once

#include "features/video/folders/video_held_picture.h"
#include "features/video/folders/video_media_layout.h"
#include "nas_core/api/models/video_items.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QPointer>

#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <vector>

namespace nas {

namespace ui {
class NasImageLoader;
class NasImageTicket;
class NasSpinner;
}  // namespace ui

// A folder tile: its name, path, count and the cover when the server gave one.
struct VideoMediaFolderTile {
    QString name;
    QString path;
    qint64 count = 0;
    std::optional<VideoItem> cover;
};

// What the canvas shows.
struct VideoMediaCanvasContent {
    const std::vector<VideoItem>* items = nullptr;  // the page's list, which outlives the canvas' use of it
    std::vector<VideoMediaFolderTile> folders;
    bool showName = true;
    bool waterfall = false;
    bool showFolders = false;
    bool foldersLoading = false;
    bool loadingMore = false;
};

// The scrolling content of the image library: folder tiles and item tiles at rectangles computed up front for
// the width, in a grid or a waterfall. Only the cells in sight are painted and have their thumbnails loaded
// (at twice the tile width); loads of cells that leave the view are dropped.
class VideoMediaCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    VideoMediaCanvas(ui::NasImageLoader& loader, QString baseUrl, QMap<QString, QString> headers, QWidget* parent = nullptr);
    ~VideoMediaCanvas() override;

    // Lays the content out again; call it after every change of the item list.
    void setContent(VideoMediaCanvasContent content);
    const VideoMediaCanvasContent& content() const { return _content; }
    const VideoMediaPageLayout& layout() const { return _layout; }
    // The thumbnail address of an item at a tile width.
    QString itemThumbUrl(const VideoItem& item, double tileWidth) const;
    // Content-space rectangle of item `index`, or a null rectangle.
    QRectF itemRect(int index) const;
    QRectF folderRect(int index) const;
    int heldThumbnails() const { return int(_thumbs.size()); }
    // Held thumbnails that have arrived (loaded or failed).
    int settledThumbnails() const;
    // Lays out again at once (tests and benchmarks; resizes do it on their own).
    void relayout();

signals:
    void itemTapped(int index);
    void itemMenuRequested(int index, QPoint globalPos);
    void folderTapped(int index);
    void folderMenuRequested(int index, QPoint globalPos);
    // The scroll position or the content changed (the page checks for the next page).
    void scrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A thumbnail; its prepared copy is the tile with rounded corners.
    using Thumb = VideoHeldPicture;
    // Asks for the tiles of the held thumbnails whose cell size changed or whose picture arrived.
    void ensureTiles();
    // Draws the thumbnail's tile when it is made for this size; false otherwise.
    bool paintTile(QPainter& painter, const Thumb& thumb, const QRectF& box) const;

    void syncThumbnails();
    void placeSpinner();
    void requestMenu(int cell, QPoint globalPos);
    QString thumbUrlOf(const VideoMediaCell& cell) const;
    void paintItem(QPainter& painter, const VideoMediaCell& cell, const QRectF& rect, const Thumb* thumb) const;
    void paintFolder(QPainter& painter, const VideoMediaCell& cell, const QRectF& rect, const Thumb* thumb) const;
    void paintTitle(QPainter& painter, const QString& label, int count, const QRectF& rect) const;

    ui::NasImageLoader& _loader;
    QString _baseUrl;
    QMap<QString, QString> _headers;
    VideoMediaCanvasContent _content;
    static const std::vector<VideoItem> kNoItems;
    const std::vector<VideoItem>& items() const { return _content.items ? *_content.items : kNoItems; }
    VideoMediaPageLayout _layout;
    std::map<int, Thumb> _thumbs;  // by cell index
    QFont _nameFont;
    mutable std::unordered_map<int, std::pair<int, QString>> _names;  // item index -> the width its name was shortened for, the text
    ui::NasSpinner* _spinner;
    QPoint _pressPos;
    bool _longPressed = false;
};

}  // namespace nas
