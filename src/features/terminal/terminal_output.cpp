#include "features/terminal/terminal_output.h"

#include <algorithm>
#include <utility>

namespace nas {

QString boundedTail(const QString& text, qsizetype maxLines, qsizetype maxChars) {
    qsizetype start = 0;
    if (text.size() > maxChars) {
        start = text.size() - maxChars;
        // Whole lines where one ends within the kept part.
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), start - 1);
        if (lineEnd >= 0 && lineEnd + 1 < text.size()) start = lineEnd + 1;
    }
    // Walk back over maxLines line feeds (a last unterminated line counts as one line).
    qsizetype lines = 0;
    for (qsizetype i = text.size() - 2; i >= start; --i) {
        if (text.at(i) == QLatin1Char('\n') && ++lines == maxLines) {
            start = i + 1;
            break;
        }
    }
    return start == 0 ? text : text.mid(start);
}

QString shownTerminalText(QString text) {
    text.remove(QLatin1Char('\r'));
    return text;
}

void TerminalPendingText::append(const QString& text) {
    _text += text;
    _lineFeeds += text.count(QLatin1Char('\n'));
    // Trimming copies the tail, so it waits until the text is well past the bound.
    if (_text.size() > 2 * TerminalOutputBound::kMaxChars || _lineFeeds > 2 * TerminalOutputBound::kMaxLines) keepBoundedTail();
}

void TerminalPendingText::keepBoundedTail() {
    _text = boundedTail(_text, TerminalOutputBound::kMaxLines, TerminalOutputBound::kMaxChars);
    _lineFeeds = _text.count(QLatin1Char('\n'));
}

bool TerminalPendingText::fillsScreen() const {
    return _text.size() >= TerminalOutputBound::kMaxChars || _lineFeeds >= TerminalOutputBound::kMaxLines;
}

void TerminalPendingText::clear() {
    _text.clear();
    _lineFeeds = 0;
}

QString TerminalPendingText::take() {
    if (fillsScreen()) keepBoundedTail();
    _lineFeeds = 0;
    return std::exchange(_text, QString());
}

QString TerminalPendingText::takeFront(qsizetype maxLines, qsizetype maxChars) {
    qsizetype end = std::min(_text.size(), maxChars), lines = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (_text.at(i) == QLatin1Char('\n') && ++lines == maxLines) {
            end = i + 1;
            break;
        }
    }
    _lineFeeds -= lines;
    if (end == _text.size()) return std::exchange(_text, QString());
    QString front = _text.left(end);
    _text.remove(0, end);
    return front;
}

}  // namespace nas
