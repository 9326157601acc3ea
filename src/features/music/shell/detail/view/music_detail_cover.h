#pragma once

#include <QWidget>

namespace nas::music {

class MusicCoverImage;

// The cover address of a server path at a size, or "" for a blank path.
QString coverUrlOf(const QString& path, int size);

// The large cover of a detail page: twice its size asked of the server, rounded (a circle for an artist), with a
// soft shadow below, the default cover in its place without a cover. A click opens the full-size preview (not
// without a cover).
class MusicDetailCover : public QWidget {
public:
    static constexpr int kShadowBlur = 24;
    static constexpr int kShadowOffset = 10;

    MusicDetailCover(const QString& coverPath, int size, double radius, bool circle, QWidget* parent = nullptr);

    const QString& url() const { return _url; }
    double radius() const { return _radius; }
    // The preview over the window, or null without a cover.
    QWidget* openPreview();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString _path;
    QString _url;
    int _size;
    double _radius;
    MusicCoverImage* _image;
};

// The full-size cover over the whole window on a dark veil: fitted into at most min(width − 48, 720) by
// (height − 96), 16 rounded corners, zoomed with the wheel up to three times and dragged; a click closes it.
class MusicCoverPreview : public QWidget {
public:
    static constexpr double kMaxZoom = 3.0;

    MusicCoverPreview(const QString& url, QWidget* window);

    QRectF imageBox() const;
    double zoom() const { return _zoom; }
    void zoomBy(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MusicCoverImage* _image;
    double _zoom = 1;
    QPointF _pan;
    QPointF _pressAt;
    bool _dragged = false;
};

}  // namespace nas::music
