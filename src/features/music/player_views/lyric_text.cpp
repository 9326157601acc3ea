/*
 * Breaks lyric text into lines and paints it, in one colour from lines worked out beforehand or
 * with a colour per character range. LyricTextLines is measured first, so that a caller can place
 * it by its height, and is then drawn with the same font; drawColouredText() lays its text out
 * anew on each call.
 */
#include "features/music/player_views/lyric_text.h"

#include "nas_ui/paint/elided_lines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

namespace nas::music {

LyricTextLines::LyricTextLines(const QString& text, const QFont& font, qreal width, int maxLines) : _font(font) {
    const QFontMetricsF metrics(font);
    _lineSpacing = metrics.lineSpacing();
    // Without lines the height is 0, whatever the spacing.
    if (text.isEmpty()) return;
    _lines = ui::wrappedLines(text, font, width, maxLines);
}

void LyricTextLines::draw(QPainter& painter, const QRectF& box, Qt::Alignment align, const QColor& color) const {
    painter.setFont(_font);
    painter.setPen(color);
    qreal y = box.top();
    for (const QString& line : _lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), _lineSpacing), int(align | Qt::AlignTop), line);
        y += _lineSpacing;
    }
}

void drawColouredText(QPainter& painter, const QString& text, const QFont& font, const QRectF& box,
                      const QList<QTextLayout::FormatRange>& colours) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(colours);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, box.width()));
        // Positions count from the layout's own corner; draw() moves them to the box.
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    layout.draw(&painter, box.topLeft());
}

}  // namespace nas::music
