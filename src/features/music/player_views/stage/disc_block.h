#pragma once

#include <QWidget>

#include <functional>

namespace nas::ui {
class NasIconButton;
}

namespace nas::music {

class MusicPlayCtrlFullScreenDiscWithNeedle;

// The stage's left column: the record with its tone arm, and under it the heart (when offered), the disc
// picture switch, the file properties and the now-playing list.
class MusicPlayCtrlFullScreenDiscBlock : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onProperties, onNowPlaying, onNextDiscStyle;
    };
    struct Values {
        bool playing = false;
        bool favorite = false;
        QString discAsset;
        QString coverUrl;
        std::function<void()> onFavorite;  // no heart without one
    };

    explicit MusicPlayCtrlFullScreenDiscBlock(Actions actions, QWidget* parent = nullptr);

    void setValues(Values values);
    MusicPlayCtrlFullScreenDiscWithNeedle* disc() const { return _disc; }
    ui::NasIconButton* heart() const { return _heart; }
    QWidget* actionRow() const { return _actions; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();

    Values _values;
    MusicPlayCtrlFullScreenDiscWithNeedle* _disc;
    QWidget* _actions;
    ui::NasIconButton* _heart;
};

}  // namespace nas::music
