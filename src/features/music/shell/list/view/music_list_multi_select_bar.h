#pragma once

#include <QWidget>

class QLabel;

namespace nas::ui {
class NasIconButton;
}

namespace nas::music {

class MusicMultiSelectController;

// The batch bar of a song list in multi-select mode: select all of the page, the count chosen, and add to a
// playlist, remove from it (lists of a playlist only), favourite, download, delete and leave.
class MusicListMultiSelectBottomBar : public QWidget {
public:
    static constexpr int kHeight = 56;

    explicit MusicListMultiSelectBottomBar(MusicMultiSelectController& controller, QWidget* parent = nullptr);

    // Redraws from the controller (its owner calls it after each change).
    void sync();
    ui::NasIconButton* button(const QString& key) const;
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MusicMultiSelectController& _controller;
    QWidget* _check;
    QLabel* _allText;
    QLabel* _countText;
    QWidget* _actions;
};

}  // namespace nas::music
