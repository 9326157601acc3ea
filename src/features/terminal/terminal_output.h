#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <deque>

namespace nas {

// The bound of the terminal's output: the last lines and characters that are kept; older text goes first.
struct TerminalOutputBound {
    static constexpr qsizetype kMaxLines = 5000;
    static constexpr qsizetype kMaxChars = 4 * 1024 * 1024;
};

// Text that has arrived but is not on screen yet, kept within the output's bound: when more arrives than the
// screen can keep, only its tail is held. Pieces are kept as they arrive and joined only when taken, so that a
// flood costs no copying here; an old piece goes as soon as the newer ones alone fill the screen.
class TerminalPendingText {
public:
    void append(const QString& text);
    void clear();
    // Takes everything held (its bounded tail when it fills the screen), as the pieces it arrived in.
    QStringList takePieces();
    // Takes the oldest text, up to and with its `maxLines`-th line feed and at most `maxChars` characters.
    QString takeFront(qsizetype maxLines, qsizetype maxChars);
    // Drops all but the tail within the bound.
    void keepBoundedTail();

    // The held text, joined.
    QString text() const;
    bool isEmpty() const { return _size == 0; }
    // Line feeds held, for the bound.
    qsizetype lineFeeds() const { return _lineFeeds; }
    // True when the held text alone fills the screen, so what is shown now can go whole.
    bool fillsScreen() const;

private:
    struct Piece {
        QString text;
        qsizetype start = 0;  // what comes before it has been taken
        qsizetype lineFeeds = 0;
        QStringView rest() const { return QStringView(text).sliced(start); }
    };
    void dropCoveredPieces();
    // The position of the first line feed at or after `from`, or -1.
    qsizetype lineFeedFrom(qsizetype from) const;
    // Where the bounded tail of the held text starts.
    qsizetype boundedTailStart() const;

    std::deque<Piece> _pieces;
    qsizetype _size = 0;
    qsizetype _lineFeeds = 0;
};

// The tail of `text` within `maxLines` lines (counting a last unterminated line) and `maxChars` characters,
// cut at a line start where the line bound cuts.
QString boundedTail(const QString& text, qsizetype maxLines, qsizetype maxChars);

// Output as the view shows it: carriage returns go (the view does not move its cursor).
QString shownTerminalText(QString text);

}  // namespace nas
