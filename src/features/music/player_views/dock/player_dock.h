#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace nas::music {

class MusicFavoriteToggle;
class MusicPlayCtrlBottomCenterControls;
class MusicPlayCtrlBottomLeftArea;
class MusicPlayCtrlBottomSeekBarWithTime;
class MusicPlayCtrlBottomVolumeControl;
class MusicPlayServiceController;

// The current queue entry of the player, or none (not ready, empty queue, index outside it).
std::optional<MusicListItem> currentMusicEntry(const MusicPlayServiceController& service);

// The player's dock along the bottom of the music area: the song, the transport controls over the seek bar, and
// the loop, add-to-playlist, now-playing and volume buttons. Zero height while there is no current song.
class MusicPlayCtrlBottomBar : public QWidget {
    Q_OBJECT
public:
    // Below this width the bar takes two rows: the song and the transport controls, then the seek bar and the
    // small buttons.
    static constexpr int kNarrowBelow = 600;
    // On one row the transport controls and the seek bar take up to this share of the row (and 520 px at most) while
    // the song beside them fits.
    static constexpr double kCentreShare = 5.0 / 11;

    MusicPlayCtrlBottomBar(MusicPlayServiceController& service, std::function<void()> openStage, QWidget* parent = nullptr);

    bool hasEntry() const { return _entry.has_value(); }
    MusicPlayCtrlBottomLeftArea* leftArea() const { return _left; }
    MusicPlayCtrlBottomCenterControls* controls() const { return _controls; }
    MusicPlayCtrlBottomSeekBarWithTime* seekBar() const { return _seek; }
    MusicPlayCtrlBottomVolumeControl* volumeControl() const { return _volume; }
    MusicFavoriteToggle& favorite() const { return *_favorite; }

    QCoro::Task<void> _showNowPlayingDrawer();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool isNarrow() const { return _narrow; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _arrange(bool narrow);
    // Takes the height of its form along the bottom edge of the page it is laid over.
    void _followHeight();
    void _sync();
    void _syncTimes();

    QPointer<MusicPlayServiceController> _service;
    std::optional<MusicListItem> _entry;
    QWidget* _content;
    QWidget* _centre;  // the transport controls over the seek bar, in the one-row form
    bool _narrow = false;
    MusicPlayCtrlBottomLeftArea* _left;
    MusicPlayCtrlBottomCenterControls* _controls;
    MusicPlayCtrlBottomSeekBarWithTime* _seek;
    MusicPlayCtrlBottomVolumeControl* _volume;
    MusicFavoriteToggle* _favorite;
};

}  // namespace nas::music
