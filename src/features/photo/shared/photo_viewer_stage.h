#pragma once

#include "nas_ui/paint/icons.h"

#include <QImage>
#include <QMap>
#include <QPointF>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;

namespace nas {

namespace ui {
class NasImageLoader;
class NasImageTicket;
class NasSpinner;
}  // namespace ui

// What the viewer shows for one page.
struct PhotoViewerSlide {
    QUrl url;
    int decodeWidth = 0;   // 0: natural size, within the loader's budget
    bool zoomable = false; // a still photo
    std::optional<ui::NasIcon> playIcon;  // a video or a live photo: the play mark over the picture
};

// The picture area of the photo viewer: the current page fitted whole on black, a slide between pages, horizontal
// swipes with the mouse, pan and zoom (1x to 5x) while zoom mode is on, a spinner while a picture loads (the
// previous picture of the same page stays meanwhile) and a broken-image mark when it fails. Going back to the page
// just left shows its picture at once.
class PhotoViewerStage : public QWidget {
    Q_OBJECT
public:
    enum class State { empty, loading, loaded, failed };
    static constexpr int kSlideMs = 180;
    static constexpr double kMaxScale = 5;

    PhotoViewerStage(ui::NasImageLoader& loader, QMap<QString, QString> headers, QWidget* parent = nullptr);
    ~PhotoViewerStage() override;

    // Shows page `index`. `direction` is +1 (coming from the right), -1 (from the left) or 0 (in place: the same
    // page with another address keeps its picture until the new one is there).
    void showPage(int index, const PhotoViewerSlide& slide, int direction);
    void clear();
    // Which neighbours exist, for swipes.
    void setNeighbours(bool previous, bool next);
    void setZoom(bool zoom, std::optional<QPointF> anchor = std::nullopt);

    State state() const { return _state; }
    QUrl loadedUrl() const { return _loadedUrl; }
    const QImage& image() const { return _image; }
    double scale() const { return _scale; }
    bool sliding() const { return _slide.state() == QAbstractAnimation::Running; }

signals:
    void swipeRequested(int step);
    void doubleTapped(QPointF position);
    void playRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void setState(State state);
    void placeOverlays();
    QRectF fitted(const QImage& image, double offsetX) const;
    void clampPan();

    ui::NasImageLoader& _loader;
    QMap<QString, QString> _headers;
    int _index = -1;
    PhotoViewerSlide _slideInfo;
    QImage _image;
    QUrl _loadedUrl;
    State _state = State::empty;
    std::shared_ptr<ui::NasImageTicket> _ticket;
    quint64 _generation = 0;

    // The picture of the page shown before this one: going straight back shows it without asking the loader again
    // (an original can be too large for the loader's cache).
    QImage _leftImage;
    QUrl _leftUrl;

    QImage _outgoing;
    int _direction = 0;
    QVariantAnimation _slide;
    bool _hasPrevious = false;
    bool _hasNext = false;

    bool _pressed = false;
    // A press on the stage itself came before: the second click of a double click that opened the viewer (its first
    // click was on a tile) does not zoom.
    bool _sawPress = false;
    bool _dragging = false;
    QPointF _pressPos;
    QPointF _lastPos;
    double _dragX = 0;

    bool _zoom = false;
    double _scale = 1;
    QPointF _pan;

    ui::NasSpinner* _spinner;
    QAbstractButton* _play;
};

}  // namespace nas
