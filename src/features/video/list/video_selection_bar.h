#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace nas {

namespace ui {
class NasButton;
}

// The bar over a grid in selection mode: how many are picked, pick all, mark the picked ones watched or not
// watched (both off while nothing is picked), and leave the mode.
class VideoSelectionBar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> pickAll;
        std::function<void(bool watched)> markWatched;
        std::function<void()> close;
    };
    VideoSelectionBar(Actions actions, QWidget* parent = nullptr);

    void setCount(int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _count;
    ui::NasButton* _watched;
    ui::NasButton* _unwatched;
};

}  // namespace nas
