#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <vector>

namespace nas {

// Paints the widgets of a page that was just laid out, but is not on screen yet, into a throwaway image a few at a
// time, so that what their first paint makes once (fonts, glyphs, shadows, boxes, icons) is made over several turns
// of the event loop; the paint that then puts the page on screen finds it all made. Only what lies in view is
// painted, each widget on its own (without its children, which get their own turn).
class PaintAhead {
public:
    explicit PaintAhead(QWidget* root);

    // Paints widgets until `budget` is spent (at least one); true once every widget in view has been painted.
    bool step(std::chrono::nanoseconds budget);

    // True while a widget is being painted ahead: a paint event then puts nothing on screen.
    static bool painting();

private:
    void collect(QWidget* widget);

    QPointer<QWidget> _root;
    std::vector<QPointer<QWidget>> _widgets;
    size_t _next = 0;
    bool _collected = false;
    QImage _scratch;
};

}  // namespace nas
