#pragma once

#include <QScrollArea>

class QGraphicsOpacityEffect;

namespace nas::ui {

// A row of chips that scrolls sideways without a scroll bar. A wheel turned over a row that overflows moves it
// sideways (otherwise the chips past its end could only be reached from the keyboard); a row that fits leaves the
// wheel to the page around it. Each edge past which more chips lie fades out, so that the row shows it goes on.
class NasChipRowScroll : public QScrollArea {
public:
    static constexpr int kFadeWidth = 28;

    // Holds `content` (laid out in a row by the caller); the area is frameless and lets what is behind it show.
    explicit NasChipRowScroll(QWidget* content, QWidget* parent = nullptr);

    // Whether chips lie past the left or the right edge: that edge fades.
    bool moreBefore() const;
    bool moreAfter() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateFades();

    QGraphicsOpacityEffect* fades_;
};

}  // namespace nas::ui
