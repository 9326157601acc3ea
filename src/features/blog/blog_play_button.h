#pragma once

#include <QWidget>

namespace nas::ui {
class NasIconButton;
class NasSpinner;
}

namespace nas::blog {

class BlogPlayer;

// The player's play button: a spinner while the episode opens, pause while it plays, play otherwise; pressing it
// switches between playing and paused (`toggle`).
class BlogPlayButton : public QWidget {
    Q_OBJECT
public:
    enum class Style { bar, page };
    BlogPlayButton(BlogPlayer& player, Style style, QWidget* parent = nullptr);
    ui::NasIconButton* button() const { return _button; }

private:
    void redraw();

    BlogPlayer& _player;
    ui::NasIconButton* _button;
    ui::NasSpinner* _spinner;
    Style _style;
};

}  // namespace nas::blog
