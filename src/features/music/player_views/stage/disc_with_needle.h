#pragma once

#include "features/music/player_views/dock/music_disc_cover.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace nas::music {

class MusicCoverPicture;

// Where the parts of the record go in a square of side min(width, height).
struct MusicDiscGeometry {
    double size = 0;
    double discDiameter = 0;
    double coverDiameter = 0;
    double discLeft = 0;
    double armSize = 0;
    double ringLeft = 0;
    double ringDiameter = 0;
    double ringTop = 0;
    double discTop = 0;

    static MusicDiscGeometry of(double width, double height);
};

// The side of the record's square in a disc block of that space: at most 520, with room for the action row.
double musicDiscBlockSide(double width, double height);

// The stage's record: a frosted ring, the disc turning once every 18 s with the cover in its middle, and the tone
// arm resting on it that sways gently while playing. Paused, both stop where they are; the arm settles at rest.
// Neither moves while the record is not on screen.
class MusicPlayCtrlFullScreenDiscWithNeedle : public QWidget {
    Q_OBJECT
public:
    static constexpr double kArmRest = -0.42;  // radians, anticlockwise from the picture's own position

    explicit MusicPlayCtrlFullScreenDiscWithNeedle(QWidget* parent = nullptr);

    void setPlaying(bool playing);
    void setDiscAsset(const QString& asset);
    void setCoverUrl(const QString& url);
    bool playing() const { return _playing; }
    double turn() const;
    bool turning() const;
    // The arm's angle now (radians).
    double armAngle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _sync();
    void _repaintIfMoved();

    bool _playing = false;
    bool _shown = false;
    QString _discAsset;
    QVariantAnimation* _rotation;
    QVariantAnimation* _needle;
    MusicCoverPicture* _cover;
    MusicDiscFace _face;
    double _paintedTurn = -1;
    double _paintedArm = 0;
};

}  // namespace nas::music
