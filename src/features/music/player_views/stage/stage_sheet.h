#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QBoxLayout>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace nas::ui {
class NasIconButton;
}

namespace nas::music {

class MusicCoverPicture;
class MusicFavoriteToggle;
class MusicPlayCtrlFullScreenBottomBar;
class MusicPlayCtrlFullScreenDiscBlock;
class MusicPlayCtrlFullScreenLyricBlock;
class MusicPlayServiceController;

// The blurred picture behind the stage: the cover scaled down and blurred (run off the UI thread).
QImage musicStageBackdrop(const QImage& cover);

// The full-screen player over the music area: the blurred cover behind, the record and its actions on the left,
// the lyrics on the right (below the record on a narrow stage), and the bottom bar. Shows nothing while the player
// has no current song.
class MusicPlayCtrlFullScreenSheet : public QWidget {
    Q_OBJECT
public:
    // Below this width the lyrics go under the record.
    static constexpr int kNarrowBelow = 600;

    MusicPlayCtrlFullScreenSheet(MusicPlayServiceController& service, std::function<void()> close, QWidget* parent = nullptr);

    bool hasEntry() const { return _entry.has_value(); }
    MusicPlayCtrlFullScreenDiscBlock* discBlock() const { return _disc; }
    MusicPlayCtrlFullScreenLyricBlock* lyricBlock() const { return _lyrics; }
    MusicPlayCtrlFullScreenBottomBar* bottomBar() const { return _bar; }
    ui::NasIconButton* closeButton() const { return _close; }
    MusicFavoriteToggle& favorite() const { return *_favorite; }
    const QImage& backdrop() const { return _backdrop; }
    int backdropBlurs() const { return _blurs; }

    QCoro::Task<void> _showPlaylistDrawer();
    QCoro::Task<void> _showFileProperties();

signals:
    void backdropReady();
    // Whether the sheet takes back actions (only while it shows a song).
    void entryShownChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Escape closes the stage: it takes the focus when it opens, and keys its controls leave come to it.
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _sync();
    void _syncPosition();
    QCoro::Task<void> _blurCover(QImage cover, QString key);

    QPointer<MusicPlayServiceController> _service;
    std::function<void()> _closeAction;
    std::optional<MusicListItem> _entry;
    QWidget* _content;
    ui::NasIconButton* _close;
    MusicPlayCtrlFullScreenDiscBlock* _disc;
    MusicPlayCtrlFullScreenLyricBlock* _lyrics;
    QBoxLayout* _body;
    MusicPlayCtrlFullScreenBottomBar* _bar;
    MusicFavoriteToggle* _favorite;
    MusicCoverPicture* _cover;
    QImage _backdrop;
    QImage _scaledBackdrop;
    // The stage's colour and veil the scaled backdrop was made with: a switch of scheme makes it again.
    QColor _scaledBase, _scaledVeil;
    QString _backdropKey;
    int _blurs = 0;
};

// The stage as the music area's frame lays it over its content: back actions close it while it shows a song.
QWidget* makeMusicStage(MusicPlayServiceController& service, std::function<void()> close);

}  // namespace nas::music
