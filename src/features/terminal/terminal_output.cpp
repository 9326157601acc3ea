#include "features/terminal/terminal_output.h"

#include <algorithm>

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
    if (text.isEmpty()) return;
    const qsizetype lineFeeds = text.count(QLatin1Char('\n'));
    _pieces.push_back({text, 0, lineFeeds});
    _size += text.size();
    _lineFeeds += lineFeeds;
    dropCoveredPieces();
}

void TerminalPendingText::dropCoveredPieces() {
    // The bounded tail of what remains is the bounded tail of the whole once what remains is past either bound
    // (with one line feed to spare: a last line feed does not end a line of its own for the bound).
    while (_pieces.size() > 1) {
        const Piece& oldest = _pieces.front();
        const qsizetype size = _size - oldest.rest().size(), lineFeeds = _lineFeeds - oldest.lineFeeds;
        if (size <= TerminalOutputBound::kMaxChars && lineFeeds <= TerminalOutputBound::kMaxLines) return;
        _size = size;
        _lineFeeds = lineFeeds;
        _pieces.pop_front();
    }
}

QString TerminalPendingText::text() const {
    QString joined;
    joined.reserve(_size);
    for (const Piece& piece : _pieces) joined.append(piece.rest());
    return joined;
}

qsizetype TerminalPendingText::lineFeedFrom(qsizetype from) const {
    qsizetype pieceStart = 0;
    for (const Piece& piece : _pieces) {
        const QStringView rest = piece.rest();
        if (pieceStart + rest.size() > from) {
            const qsizetype at = rest.indexOf(QLatin1Char('\n'), std::max<qsizetype>(0, from - pieceStart));
            if (at >= 0) return pieceStart + at;
        }
        pieceStart += rest.size();
    }
    return -1;
}

qsizetype TerminalPendingText::boundedTailStart() const {
    // As boundedTail does on the joined text.
    constexpr qsizetype maxLines = TerminalOutputBound::kMaxLines, maxChars = TerminalOutputBound::kMaxChars;
    qsizetype start = 0;
    if (_size > maxChars) {
        start = _size - maxChars;
        const qsizetype lineEnd = lineFeedFrom(start - 1);
        if (lineEnd >= 0 && lineEnd + 1 < _size) start = lineEnd + 1;
    }
    // Walk back over maxLines line feeds before the last character; a piece whose line feeds all count without
    // reaching the bound is passed whole.
    qsizetype lines = 0, pieceEnd = _size;
    for (auto piece = _pieces.rbegin(); piece != _pieces.rend() && pieceEnd > start; ++piece) {
        const QStringView rest = piece->rest();
        const qsizetype pieceStart = pieceEnd - rest.size();
        const bool holdsLast = pieceEnd == _size;
        if (!holdsLast && pieceStart >= start && lines + piece->lineFeeds < maxLines) {
            lines += piece->lineFeeds;
        } else {
            for (qsizetype i = holdsLast ? pieceEnd - 2 : pieceEnd - 1; i >= std::max(pieceStart, start); --i) {
                if (rest[i - pieceStart] == QLatin1Char('\n') && ++lines == maxLines) return i + 1;
            }
        }
        pieceEnd = pieceStart;
    }
    return start;
}

void TerminalPendingText::keepBoundedTail() {
    // Nothing is copied: whole pieces before the tail go, and the first one kept starts later.
    qsizetype drop = boundedTailStart();
    _size -= drop;
    while (drop > 0) {
        Piece& oldest = _pieces.front();
        const QStringView rest = oldest.rest();
        if (drop < rest.size()) {
            const qsizetype lineFeeds = rest.first(drop).count(QLatin1Char('\n'));
            oldest.start += drop;
            oldest.lineFeeds -= lineFeeds;
            _lineFeeds -= lineFeeds;
            return;
        }
        drop -= rest.size();
        _lineFeeds -= oldest.lineFeeds;
        _pieces.pop_front();
    }
}

bool TerminalPendingText::fillsScreen() const {
    return _size >= TerminalOutputBound::kMaxChars || _lineFeeds >= TerminalOutputBound::kMaxLines;
}

void TerminalPendingText::clear() {
    _pieces.clear();
    _size = 0;
    _lineFeeds = 0;
}

QStringList TerminalPendingText::takePieces() {
    if (fillsScreen()) keepBoundedTail();
    QStringList pieces;
    pieces.reserve(qsizetype(_pieces.size()));
    for (Piece& piece : _pieces) pieces << (piece.start == 0 ? std::move(piece.text) : piece.rest().toString());
    clear();
    return pieces;
}

QString TerminalPendingText::takeFront(qsizetype maxLines, qsizetype maxChars) {
    QString front;
    qsizetype lines = 0;
    while (!_pieces.empty() && front.size() < maxChars && lines < maxLines) {
        Piece& oldest = _pieces.front();
        const QStringView rest = oldest.rest();
        qsizetype end = std::min(rest.size(), maxChars - front.size()), seen = 0;
        for (qsizetype i = 0; i < end; ++i) {
            if (rest[i] == QLatin1Char('\n') && ++seen == maxLines - lines) {
                end = i + 1;
                break;
            }
        }
        if (front.isEmpty() && oldest.start == 0 && end == rest.size()) {
            front = oldest.text;
        } else {
            front.append(rest.first(end));
        }
        lines += seen;
        _size -= end;
        _lineFeeds -= seen;
        if (end == rest.size()) {
            _pieces.pop_front();
        } else {
            oldest.start += end;
            oldest.lineFeeds -= seen;
        }
    }
    return front;
}

}  // namespace nas
