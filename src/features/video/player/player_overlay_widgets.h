#pragma once

// Texts and buttons drawn over the picture: white on dark boxes or outlines that each draws itself, with its font and
// colour set once (no style sheet, which the first open of the page would have to read widget by widget).
#include <QColor>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QToolButton>

namespace nas {

// White text on a dark rounded box of its own, the box `padding` wider than the text on each side.
class PlayerBoxedLabel : public QLabel {
public:
    PlayerBoxedLabel(QWidget* parent, int px, int weight, int alpha, int radius, QMargins padding);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _fill;
    int _radius;
};

// A white outlined pill button. It is at least twice its corner radius high, so that its ends stay round.
class PlayerOutlinedButton : public QPushButton {
public:
    explicit PlayerOutlinedButton(QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A button that is only its white text (the playback rate).
class PlayerTextButton : public QToolButton {
public:
    PlayerTextButton(QWidget* parent, int px);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nas
