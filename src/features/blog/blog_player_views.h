#pragma once

// The views of the episode player: the thin progress bar, the bar at the foot of the podcast page, the full
// player page and the queue sheet. They read the player's fields and redraw on its notifications; none keeps
// playback state of its own.

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QSlider;

namespace nas::ui {
class NasButton;
class NasElidedLabel;
class NasIconButton;
class NasSpinner;
}

namespace nas::blog {

class BlogPlayer;

// A track with a primary-coloured fill from the left over `value` (0..1) of the width.
class BlogThinBar : public QWidget {
    Q_OBJECT
public:
    BlogThinBar(double value, int height, QWidget* parent = nullptr);
    void setValue(double value);
    double value() const { return _value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _value;
};

// The play button's look for the player's state: spinner while loading, pause while playing, else play.
class BlogPlayButton;

class BlogPlayerBar : public QWidget {
    Q_OBJECT
public:
    // `openPlayer` runs when the bar is tapped outside its buttons.
    BlogPlayerBar(BlogPlayer& player, std::function<void()> openPlayer, QWidget* parent = nullptr);
    QString timeLine() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw();
    void redrawTimes();

    BlogPlayer& _player;
    std::function<void()> _openPlayer;
    BlogThinBar* _bar;
    BlogPlayButton* _play;
    ui::NasElidedLabel* _title;
    ui::NasElidedLabel* _times;
    ui::NasElidedLabel* _error;
};

class BlogPlayerPage : public QWidget {
    Q_OBJECT
public:
    // `onBack` closes the page (none on a page shown on its own).
    BlogPlayerPage(BlogPlayer& player, std::function<void()> onBack, QWidget* parent = nullptr);
    QSlider* slider() const { return _slider; }
    ui::NasButton* speedButton() const { return _speed; }
    // The end of a drag at `fraction`: seeks there.
    void finishDrag(double fraction);

private:
    void redraw();
    void redrawTimes();

    BlogPlayer& _player;
    std::optional<double> _dragValue;
    QWidget* _empty;
    QWidget* _body;
    ui::NasElidedLabel* _title;
    ui::NasElidedLabel* _facts;
    QSlider* _slider;
    QLabel* _position;
    QLabel* _total;
    ui::NasButton* _speed;
    BlogPlayButton* _play;
    ui::NasButton* _queueCount;
    ui::NasElidedLabel* _error;
};

// The queue and the episodes that can still be added; completes when the sheet closes.
QCoro::Task<void> showBlogQueueSheet(QWidget* context, BlogPlayer& player);

}  // namespace nas::blog
