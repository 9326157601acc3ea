#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace nas::ui {
class NasCoverImage;
class NasElidedLabel;
class NasIconButton;
class NasImageLoader;
}

namespace nas::music {

class MusicPlaybackService;

// The now-playing bar at the foot of the application shell: progress line, cover, titles, previous, play or
// pause, next and the queue. It takes no space while the standalone player has no current track; a tap outside
// its buttons opens the full player on the player's queue.
class MiniPlayerBar : public QWidget {
    Q_OBJECT
public:
    // `images` none: the shared image loader.
    explicit MiniPlayerBar(MusicPlaybackService& service, ui::NasImageLoader* images = nullptr, QWidget* parent = nullptr);

    // Position over duration, 0 without a duration.
    double ratio() const;
    ui::NasIconButton* previousButton() const { return _previous; }
    ui::NasIconButton* nextButton() const { return _next; }
    ui::NasIconButton* playButton() const { return _play; }
    void open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    // Play or pause; where the track cannot play, a snack says why.
    QCoro::Task<void> toggle();

    MusicPlaybackService& _service;
    ui::NasImageLoader* _images;
    QString _shownTrackKey;
    ui::NasCoverImage* _cover = nullptr;
    QWidget* _coverHost;
    ui::NasElidedLabel* _title;
    ui::NasElidedLabel* _subtitle;
    ui::NasIconButton* _previous;
    ui::NasIconButton* _play;
    ui::NasIconButton* _next;
    double _shownRatio = -1;
};

}  // namespace nas::music
