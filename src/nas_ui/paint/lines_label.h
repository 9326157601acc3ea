#pragma once

#include <QWidget>

namespace nas::ui {

// Plain text on at most a number of lines of its width, the last ending in an ellipsis when text is left over (a word
// longer than a line is cut too): for a fixed-height card, where a wrapping label would run out of its box and a
// one-line label would cut a word without an ellipsis. It is as tall as its lines.
class NasLinesLabel : public QWidget {
    Q_OBJECT
public:
    NasLinesLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    // The lines as drawn at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    int _maxLines;
};

}  // namespace nas::ui
