#include "nas_ui/paint/lines_label.h"

#include "nas_ui/paint/elided_lines.h"

#include <QPainter>
#include <QStringList>

namespace nas::ui {

NasLinesLabel::NasLinesLabel(const QString& text, int maxLines, QWidget* parent) : QWidget(parent), _text(text), _maxLines(maxLines) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QStringList NasLinesLabel::shownLines() const {
    // Each line break of the text starts a line; what does not fit joins the last line, which ends in an ellipsis.
    const QStringList paragraphs = _text.split(QLatin1Char('\n'));
    QStringList lines;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (lines.size() < _maxLines) {
            lines << elidedLines(paragraphs[i], font(), width(), int(_maxLines - lines.size()));
        } else if (!lines.isEmpty() && !lines.last().endsWith(QChar(0x2026))) {
            const QString rest = paragraphs.mid(i).join(QLatin1Char(' '));
            lines.last() = fontMetrics().elidedText(lines.last() + QLatin1Char(' ') + rest, Qt::ElideRight, width());
            break;
        }
    }
    return lines;
}

QSize NasLinesLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(_text), minimumSizeHint().height()}; }

QSize NasLinesLabel::minimumSizeHint() const {
    // Text of several lines always has room for all of them, so that a card keeps its rows where they are.
    return {0, fontMetrics().lineSpacing() * _maxLines};
}

void NasLinesLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const int line = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString& text : shownLines()) {
        painter.drawText(QRect(0, y, width(), line), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        y += line;
    }
}

}  // namespace nas::ui

#include "moc_lines_label.cpp"
