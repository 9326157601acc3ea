#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextLayout>

class QPainter;

namespace nas::music {

// A piece of lyric text broken into lines for a width; with a line limit the last line ends in an ellipsis.
class LyricTextLines {
public:
    LyricTextLines() = default;
    LyricTextLines(const QString& text, const QFont& font, qreal width, int maxLines = 0);

    qreal height() const { return _lines.size() * _lineSpacing; }
    const QStringList& lines() const { return _lines; }
    void draw(QPainter& painter, const QRectF& box, Qt::Alignment align, const QColor& color) const;

private:
    QFont _font;
    QStringList _lines;
    qreal _lineSpacing = 0;
};

// Text laid out for a width with a colour per range (the words of a line being sung).
void drawColouredText(QPainter& painter, const QString& text, const QFont& font, const QRectF& box,
                      const QList<QTextLayout::FormatRange>& colours);

}  // namespace nas::music
