#pragma once

#include "features/photo/shared/photo_context.h"
#include "features/photo/shared/viewer_photo.h"
#include "nas_core/api/models/photo_items.h"

#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace nas {

class PhotoViewerBarActions;
class PhotoViewerStage;
struct PhotoViewerSlide;

namespace ui {
class NasImageTicket;
class NasElidedLabel;
}  // namespace ui

// The full-screen photo viewer: one item per page, paged by arrows, keys and swipes; the preview or, page by page,
// the original file; zoom for stills; metadata, saving, playing videos and live photos, and similar photos.
class PhotoViewerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreviewSize = 1600;

    struct Params {
        std::vector<PhotoItem> items;
        // Used as they are when given; `items` is ignored then.
        std::optional<std::vector<ViewerPhoto>> photos;
        int initialIndex = 0;
        // Replaces the file name in the title line of every page.
        std::optional<QString> title;
    };

    PhotoViewerPage(PhotoContext context, Params params, QWidget* parent = nullptr);
    ~PhotoViewerPage() override;

    const std::vector<ViewerPhoto>& items() const { return _items; }
    int index() const { return _index; }
    bool zoom() const { return _zoom; }
    bool showsOriginal(int index) const { return _originals.contains(index); }
    // The address page `index` shows: the original file when switched to it, else the preview.
    QString addressOf(int index) const;
    QString titleText() const;
    QString positionText() const;
    QString captionText() const;
    PhotoViewerStage* stage() const { return _stage; }

    // Goes to page `index`; nothing outside the list.
    void go(int index);
    void toggleOriginal();
    void toggleZoom(std::optional<QPointF> anchor = std::nullopt);
    void closeViewer();
    // The actions of the top bar, on the current item.
    void play();
    void showInfo();
    void save();
    void openSimilar();

signals:
    void indexChanged(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> loadInfo(ViewerPhoto item);
    QCoro::Task<void> saveItem(ViewerPhoto item);
    PhotoViewerSlide slideOf(int index) const;
    QString previewOf(int index) const;
    void refresh(int direction);
    void rebuildActions();
    void fitTopBar();
    void placeOverlays();
    void precacheNeighbors();

    PhotoContext _context;
    std::vector<ViewerPhoto> _items;
    std::optional<QString> _title;
    int _index = 0;
    QSet<int> _originals;
    bool _zoom = false;
    std::vector<std::shared_ptr<ui::NasImageTicket>> _precache;

    QWidget* _topBar = nullptr;
    ui::NasElidedLabel* _titleLabel = nullptr;
    ui::NasElidedLabel* _positionLabel = nullptr;
    PhotoViewerBarActions* _actions = nullptr;
    QWidget* _body = nullptr;
    PhotoViewerStage* _stage = nullptr;
    QWidget* _previousArrow = nullptr;
    QWidget* _nextArrow = nullptr;
    ui::NasElidedLabel* _caption = nullptr;
};

// Opens the viewer over the window of `context` on `photos` at `index`; nothing for an empty list.
void openPhotoViewer(QWidget* context, PhotoContext photoContext, int index, std::vector<ViewerPhoto> photos,
                     std::optional<QString> title = std::nullopt);

}  // namespace nas
