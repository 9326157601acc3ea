#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

namespace nas::sweep {

// What a widget's own paint put on screen that a person reads or recognises: a run of text or a small picture
// (an icon), in the widget's coordinates, with the room the painter let it have.
struct PaintedMark {
    enum class Kind { text, icon };
    Kind kind = Kind::text;
    QString text;
    QRectF rect;
    // Where the painter's clip and the widget's own rect let the mark show.
    QRectF room;
    // The small filled shape the mark stands on (a chip, a button's disc), as far as it reaches; empty: none.
    QRectF backing;
    QColor pen;
    double opacity = 1;
    QFont font;

    // Whether the text ends in an ellipsis (cut on purpose).
    bool elided() const { return text.trimmed().endsWith(QChar(0x2026)); }
    // Icon fonts write glyphs from the private use area: those are icons, not words.
    bool isGlyph() const;
    // Large text by the contrast rules: at least 24 px, or 18.66 px and bold.
    bool large() const;
};

// The marks `widget` paints itself (without its children), as it would paint now.
std::vector<PaintedMark> paintedMarks(QWidget* widget);

}  // namespace nas::sweep
