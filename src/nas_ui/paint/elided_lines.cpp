/*
 * Turns text into strings that each fit a pixel width. Both wrapping functions let a QTextLayout
 * choose the breaks, then cut the strings out of the original text by the line's start and length;
 * the last permitted line takes all the remaining text, so that eliding it shows that something
 * was left over.
 */
#include "nas_ui/paint/elided_lines.h"

#include <algorithm>

#include <QFontMetrics>
#include <QTextOption>
#include <QTextLayout>

namespace nas::ui {

QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const bool lastAllowed = i == maxLines - 1;
        // With `maxLines` 2 and text that wraps to three lines, the second string starts as lines
        // two and three joined, newlines turned to spaces, and is then elided.
        const QString part = lastAllowed ? text.mid(line.textStart()).simplified() : text.mid(line.textStart(), line.textLength()).trimmed();
        lines << metrics.elidedText(part, Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines) {
    QStringList lines;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, width));
        // A `maxLines` of 0 never gets in here, so the loop runs until the layout has no text
        // left.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

QString elidedToWidth(const QFontMetrics& metrics, const QString& text, int width) {
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

}  // namespace nas::ui
