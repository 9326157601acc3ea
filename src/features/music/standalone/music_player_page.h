#pragma once

#include "nas_core/api/models/music.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <vector>

class QBoxLayout;
class QLabel;
class QSlider;
class QStackedWidget;

namespace nas::ui {
class NasButton;
class NasCoverImage;
class NasDivider;
class NasElidedLabel;
class NasIconButton;
class NasImageLoader;
}

namespace nas::music {

class MusicLyricList;
class MusicPlaybackService;

// The standalone player's full page: cover, titles, progress and transport of the current track beside (or, when
// narrow, above) its lyrics with the active line kept in view; an equalizer preset sheet and an offline copy of the
// track. Opening it with a list starts that list; leaving it does not stop playback.
class MusicPlayerPage : public QWidget {
    Q_OBJECT
public:
    // `images` none: the shared image loader.
    MusicPlayerPage(MusicPlaybackService& service, std::vector<MusicTrack> tracks, int initialIndex, ui::NasImageLoader* images = nullptr,
                    QWidget* parent = nullptr);

    bool twoPane() const { return _twoPane; }
    bool showsEmptyState() const;
    int lastActiveLine() const { return _lastActiveLine; }
    QSlider* slider() const { return _slider; }
    MusicLyricList* lyricList() const { return _lyrics; }
    QString errorText() const;
    QString positionText() const;
    QString totalText() const;

    QCoro::Task<void> cacheCurrent();
    void openEqualizer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildAppBar();
    QWidget* buildControlPane();
    QWidget* buildLyricsPane();
    void onServiceChanged();
    void refreshState();
    void refreshProgress();
    void refreshLyrics();
    void applyWidth();
    void fitControlPane();

    MusicPlaybackService& _service;
    ui::NasImageLoader* _images;
    const bool _hasList;
    int _lastActiveLine = -1;
    bool _twoPane = true;
    bool _laidOut = false;  // whether a size has laid the panes out yet
    QString _shownTrackKey;
    QString _shownLyricsKey;
    QString _shownState;

    QStackedWidget* _stack;
    ui::NasElidedLabel* _appTitle = nullptr;
    ui::NasIconButton* _offline = nullptr;
    QBoxLayout* _panes = nullptr;
    QWidget* _controlPane = nullptr;
    ui::NasDivider* _divider = nullptr;
    QWidget* _coverHost = nullptr;
    ui::NasCoverImage* _cover = nullptr;
    QLabel* _title = nullptr;
    ui::NasElidedLabel* _subtitle = nullptr;
    QLabel* _error = nullptr;
    QSlider* _slider = nullptr;
    QLabel* _position = nullptr;
    QLabel* _total = nullptr;
    ui::NasIconButton* _shuffle = nullptr;
    ui::NasIconButton* _play = nullptr;
    ui::NasIconButton* _repeat = nullptr;
    ui::NasButton* _queueButton = nullptr;
    QStackedWidget* _lyricsStack = nullptr;
    MusicLyricList* _lyrics = nullptr;
};

}  // namespace nas::music
