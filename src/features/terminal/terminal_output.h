#pragma once

#include <QString>
#include <QtGlobal>

namespace nas {

// The bound of the terminal's output: the last lines and characters that are kept; older text goes first.
struct TerminalOutputBound {
    static constexpr qsizetype kMaxLines = 5000;
    static constexpr qsizetype kMaxChars = 4 * 1024 * 1024;
};

// Text that has arrived but is not on screen yet, kept within the output's bound: when more arrives than the
// screen can keep, only its tail is held.
class TerminalPendingText {
public:
    void append(const QString& text);
    void clear();
    QString take();
    // Takes the oldest text, up to and with its `maxLines`-th line feed and at most `maxChars` characters.
    QString takeFront(qsizetype maxLines, qsizetype maxChars);
    // Drops all but the tail within the bound.
    void keepBoundedTail();

    const QString& text() const { return _text; }
    bool isEmpty() const { return _text.isEmpty(); }
    // Line feeds held, for the bound.
    qsizetype lineFeeds() const { return _lineFeeds; }
    // True when the held text alone fills the screen, so what is shown now can go whole.
    bool fillsScreen() const;

private:
    QString _text;
    qsizetype _lineFeeds = 0;
};

// The tail of `text` within `maxLines` lines (counting a last unterminated line) and `maxChars` characters,
// cut at a line start where the line bound cuts.
QString boundedTail(const QString& text, qsizetype maxLines, qsizetype maxChars);

// Output as the view shows it: carriage returns go (the view does not move its cursor).
QString shownTerminalText(QString text);

}  // namespace nas
