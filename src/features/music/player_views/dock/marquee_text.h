#pragma once

#include <QWidget>

class QVariantAnimation;

namespace nas::music {

// A one-line title that scrolls slowly to its end and back when it is wider than its space (by more than 2 px),
// and shows with an ellipsis otherwise. Any change of text or width while it scrolls starts it over.
class MusicPlayCtrlBottomMarqueeText : public QWidget {
    Q_OBJECT
public:
    explicit MusicPlayCtrlBottomMarqueeText(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return _text; }
    bool overflows() const { return _overflows; }
    bool running() const { return _running; }
    double offset() const { return _offset; }
    int generation() const { return _generation; }
    double measureTextWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _relayout();
    void _start(int generation);
    void _step(int generation);
    bool _current(int generation) const;
    void _setOffset(double offset);
    double _extent() const;

    QString _text;
    QString _lastText;
    double _lastWidth = -1;
    bool _overflows = false;
    bool _running = false;
    int _generation = 0;
    double _offset = 0;
    QVariantAnimation* _scroll;
};

}  // namespace nas::music
