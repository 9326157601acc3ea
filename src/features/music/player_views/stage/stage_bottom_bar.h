#pragma once

#include "features/music/player_views/dock/player_bar_parts.h"

#include <QWidget>

#include <functional>

namespace nas::music {

class MusicFullScreenHoverSeekBar;
class MusicPlayCtrlBottomVolumeControl;

// The stage's bottom bar on a darkened strip over the stage's blurred backdrop: the hover seek bar over the song, the transport controls
// (with loop and add-to-playlist) and the volume with its inline slider.
class MusicPlayCtrlFullScreenBottomBar : public QWidget {
    Q_OBJECT
public:
    // Below this width the song and the volume share a row above the transport controls.
    static constexpr int kNarrowBelow = 600;
    // On one row the transport controls take up to this share of the row while the song beside them fits.
    static constexpr double kCentreShare = 5.0 / 11;

    struct Actions {
        std::function<void()> onLoop, onPrevious, onPlayPause, onNext, onAdd, onMute;
        std::function<void(double)> onVolume;
        std::function<void(Micros)> onSeek;
    };

    MusicPlayCtrlFullScreenBottomBar(Actions actions, QWidget* bubbleHost, QWidget* parent = nullptr);

    void setValues(const MusicPlayCtrlBottomLeftArea::Values& left, MusicLoopMode loop, bool playing, double volume, bool addOffered);
    void setTimes(Micros position, Micros duration);
    MusicFullScreenHoverSeekBar* seekBar() const { return _seek; }
    MusicPlayCtrlBottomLeftArea* leftArea() const { return _left; }
    MusicPlayCtrlBottomCenterControls* controls() const { return _controls; }
    MusicPlayCtrlBottomVolumeControl* volumeControl() const { return _volume; }
    bool isNarrow() const { return _narrow; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _arrange(bool narrow);

    Actions _actions;
    QWidget* _parts;  // the song, the transport controls and the volume, in one row or two
    bool _narrow = false;
    MusicFullScreenHoverSeekBar* _seek;
    MusicPlayCtrlBottomLeftArea* _left;
    MusicPlayCtrlBottomCenterControls* _controls;
    MusicPlayCtrlBottomVolumeControl* _volume;
};

}  // namespace nas::music
