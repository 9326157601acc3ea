#pragma once

#include "features/video/folders/video_held_picture.h"
#include "nas_core/api/models/video_items.h"

#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <vector>

class QLabel;

namespace nas {

class ApiSession;

namespace ui {
class NasIconButton;
class NasImageLoader;
class NasImageTicket;
}  // namespace ui

// The full-window viewer of video-library items, one at a time on black: pictures fitted and zoomable (0.5x to
// 8x with Ctrl+wheel or a pinch, dragged while zoomed), other items as their backdrop with a play mark that opens
// the detail page. Arrow keys, the side buttons, a horizontal drag and the wheel step through the list, which
// wraps at both ends. The top bar shows the position and title and offers download, delete and close.
//
// Pictures are decoded at the viewer's size; the current one and its two neighbours are held, nothing more.
class VideoMediaViewerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepMs = 220;
    static constexpr double kMinZoom = 0.5, kMaxZoom = 8;
    static constexpr int kHeldPictures = 3;
    static constexpr double kSingleMaxZoom = 6;

    // `single`: one picture of a folder listing, with its name and a close button only.
    enum class Mode { list, single };

    VideoMediaViewerPage(ApiSession& session, std::vector<VideoItem> items, int index, QWidget* parent = nullptr,
                         ui::NasImageLoader* loader = nullptr, Mode mode = Mode::list);
    ~VideoMediaViewerPage() override;

    int index() const { return _index; }
    int count() const { return int(_items.size()); }
    QString positionText() const;
    const VideoItem* current() const;
    double zoom() const { return _zoom; }
    // Ids this viewer deleted.
    const QStringList& deleted() const { return _deleted; }
    // Whether the picture of the current item is ready to show.
    bool currentShown() const;
    int heldPictures() const { return int(_pictures.size()); }
    // Whether the picture of item `index` is decoded, held and cut to its size on screen.
    bool pictureReady(int index) const;
    QSize decodeSize() const;

    void _go(int delta);
    void setZoom(double zoom, QPointF anchor);
    QCoro::Task<void> _delete();
    QCoro::Task<void> _download();

signals:
    void pictureShown(int index);
    void itemDeleted(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    using Picture = VideoHeldPicture;

    int wrap(int index) const;
    QString pictureUrl(const VideoItem& item) const;
    void settle();
    void holdNeighbours();
    // Asks for the held pictures cut to their unzoomed size on screen, so that stepping paints copies.
    void preparePictures();
    void syncTopBar();
    void placeOverlays();
    QRectF pictureRect(const Picture* picture, const VideoItem& item, double shift, double zoom, QPointF pan) const;
    void paintPage(QPainter& painter, int index, double shift) const;
    void closeViewer();

    ApiSession& _session;
    std::vector<VideoItem> _items;
    Mode _mode;
    int _index = 0;
    std::unique_ptr<ui::NasImageLoader> _ownLoader;
    ui::NasImageLoader* _loader;
    std::map<int, Picture> _pictures;
    QStringList _deleted;

    // A step runs as a slide: `_slideFrom` goes out while the new page comes in from `_slideDirection`.
    QVariantAnimation _slide;
    int _slideFrom = -1;
    int _slideDirection = 0;

    double _zoom = 1;
    QPointF _pan;
    bool _pressed = false;
    bool _dragging = false;
    QPointF _pressPos;
    QPointF _lastPos;
    double _dragX = 0;
    int _wheelRest = 0;

    QWidget* _topBar;
    QLabel* _position;
    QLabel* _title;
    QLabel* _hint;
};

// Shows the viewer over the window of `opener` at `index` of `items` and completes, once it closes, with the ids
// of the items it deleted.
QCoro::Task<QStringList> openMediaViewer(QWidget* opener, ApiSession& session, int index, std::vector<VideoItem> items);

}  // namespace nas
