#pragma once

#include <QColor>
#include <QWidget>

namespace nas::ui {

// A picture chip (nas_ui/paint/picture_chip.h) as a widget of a layout: a rating or a kind over a picture or its shade,
// white words on its colour darkened as far as they need to read on it. Pages put these where a label with a
// coloured style sheet would have carried white words on a colour that did not hold them.
class NasPictureChip : public QWidget {
    Q_OBJECT
public:
    // `radius` below 0: a pill (half the height).
    NasPictureChip(const QString& text, const QColor& fill, const QFont& font, double radius = 4, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // The colour the chip is painted in, after darkening for its words.
    QColor shownFill() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor fill_;
    double radius_;
};

}  // namespace nas::ui
