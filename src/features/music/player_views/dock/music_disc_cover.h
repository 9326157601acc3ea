#pragma once

#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <functional>

class QVariantAnimation;

namespace nas::music {

class MusicCoverPicture;

// A disc picture with a round cover cut out of its middle, composed once per size, picture and cover; each frame
// only turns the composed face.
class MusicDiscFace {
public:
    void paint(QPainter& painter, const QRectF& square, double turn, const QString& discAsset, const QImage& cover, double coverSize,
               const QColor& coverBackdrop, qreal pixelRatio);

private:
    QPixmap _face;
    QString _asset;
    qint64 _coverKey = -1;
    QSize _size;
    double _coverSize = -1;
    QRgb _backdrop = 0;
};

// A turning record with the song's cover in its middle: one turn per period while playing and on screen; it stops
// where it is when paused or hidden and goes on from there.
class MusicPlayDiscCover : public QWidget {
    Q_OBJECT
public:
    struct Params {
        std::chrono::milliseconds period{18000};
        int discSize = 58;
        int coverSize = 40;
        std::function<void()> onTap;
    };

    explicit MusicPlayDiscCover(Params params, QWidget* parent = nullptr);

    void setPlaying(bool playing);
    void setDiscAsset(const QString& asset);
    void setCoverUrl(const QString& url);
    // 0..1: how far the disc has turned.
    double turn() const;
    bool spinning() const;
    MusicCoverPicture& cover() const { return *_cover; }
    QSize sizeHint() const override { return {_params.discSize, _params.discSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void syncSpin();

    Params _params;
    bool _playing = false;
    bool _shown = false;
    QVariantAnimation* _spin;
    MusicCoverPicture* _cover;
    QString _discAsset;
    MusicDiscFace _face;
};

}  // namespace nas::music
