#include "nas_ui/paint/elided_lines.h"

#include <QFontMetrics>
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
        const QString part = lastAllowed ? text.mid(line.textStart()).simplified() : text.mid(line.textStart(), line.textLength()).trimmed();
        lines << metrics.elidedText(part, Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

QString elidedToWidth(const QFontMetrics& metrics, const QString& text, int width) {
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

}  // namespace nas::ui
