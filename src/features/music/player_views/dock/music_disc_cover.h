#pragma once

#include <QWidget>

#include <chrono>
#include <functional>

class QVariantAnimation;

namespace nas::music {

class MusicCoverPicture;

// Paints a disc picture turned by `turn` (0..1 is one turn) with a round cover cut out of its middle.
void paintMusicDisc(QPainter& painter, const QRectF& square, double turn, const QImage& disc, const QImage& cover, double coverSize,
                    const QColor& coverBackdrop);

// A turning record with the song's cover in its middle: one turn per period while playing; it stops where it is
// when paused and goes on from there.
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
    Params _params;
    QVariantAnimation* _spin;
    MusicCoverPicture* _cover;
    QString _discAsset;
};

}  // namespace nas::music
