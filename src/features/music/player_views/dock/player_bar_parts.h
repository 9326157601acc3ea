#pragma once

#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace nas::ui {
class NasIconButton;
class NasElidedLabel;
class NasSpinner;
}

namespace nas::music {

class MusicPlayCtrlBottomMarqueeText;
class MusicPlayDiscCover;
class MusicSlider;

// The song in a player bar: the turning disc, the scrolling file name, the heart, the cache download's
// percentage and the artist.
class MusicPlayCtrlBottomLeftArea : public QWidget {
    Q_OBJECT
public:
    struct Values {
        MusicListItem item;
        bool playing = false;
        bool favoriteBusy = false;
        bool downloadActive = false;
        double downloadFraction = 0;
        QString discAsset;
        QString coverUrl;
        std::function<void()> onFavorite;  // no heart without one
        QString stopReason;  // why the song does not play: shown in place of the line under the title
    };

    explicit MusicPlayCtrlBottomLeftArea(std::function<void()> onDiscTap, QWidget* parent = nullptr);

    void setValues(Values values);
    // The width that shows the whole title and the whole line under it beside the disc.
    int wholeWidth() const;
    MusicPlayDiscCover* disc() const { return _disc; }
    MusicPlayCtrlBottomMarqueeText* title() const { return _title; }
    ui::NasIconButton* heart() const { return _heart; }
    QLabel* percent() const { return _percent; }
    ui::NasElidedLabel* subtitle() const { return _subtitle; }

private:
    Values _values;
    MusicPlayDiscCover* _disc;
    MusicPlayCtrlBottomMarqueeText* _title;
    ui::NasIconButton* _heart;
    ui::NasSpinner* _heartBusy;
    QLabel* _percent;
    ui::NasElidedLabel* _subtitle;
    QHBoxLayout* _row;
    QHBoxLayout* _line;  // the heart, the percentage and the subtitle
};

// Loop, previous, play-pause, next and add-to-playlist (loop and add optional).
class MusicPlayCtrlBottomCenterControls : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        bool showLoop = false;
        bool showAdd = false;
        std::function<void()> onLoop, onPrevious, onPlayPause, onNext, onAdd;
    };

    explicit MusicPlayCtrlBottomCenterControls(Actions actions, QWidget* parent = nullptr);

    void setState(MusicLoopMode mode, bool playing);
    void setAddEnabled(bool enabled);
    ui::NasIconButton* loopButton() const { return _loop; }
    ui::NasIconButton* playPause() const { return _playPause; }
    ui::NasIconButton* addButton() const { return _add; }

private:
    ui::NasIconButton* _loop = nullptr;
    ui::NasIconButton* _playPause;
    ui::NasIconButton* _add = nullptr;
    // What the buttons show, kept to show it again in a new language.
    MusicLoopMode _mode = MusicLoopMode::sequence;
    bool _playing = false;
};

// The dock's seek bar between the elapsed and the total time. While held it shows the held value and seeks
// once, on release, to that value rounded to whole milliseconds.
class MusicPlayCtrlBottomSeekBarWithTime : public QWidget {
    Q_OBJECT
public:
    explicit MusicPlayCtrlBottomSeekBarWithTime(std::function<void(Micros)> onSeek, QWidget* parent = nullptr);

    void setTimes(Micros position, Micros duration);
    MusicSlider* slider() const { return _slider; }
    QLabel* elapsed() const { return _elapsed; }
    QLabel* total() const { return _total; }
    bool dragging() const { return _dragging; }

private:
    void _sync();

    std::function<void(Micros)> _onSeek;
    MusicSlider* _slider;
    QLabel* _elapsed;
    QLabel* _total;
    Micros _position{0}, _duration{0};
    bool _dragging = false;
    double _dragValue = 0;
};

// A label in the small body style, one line, in the on-surface colour at `opacity`.
QLabel* makeMusicBarLabel(QWidget* context, double opacity);

}  // namespace nas::music
