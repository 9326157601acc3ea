#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace nas::ui {

// `text` wrapped at words onto at most `maxLines` lines of `width` pixels: the last line ends in an ellipsis when
// text is left over, and a line that cannot be broken (one long word, a date) is cut with an ellipsis instead of
// running past the width.
QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines);

// `text` wrapped at words onto lines of `width` pixels, a word wider than a line broken where the line ends (a name
// run together without a space); with `maxLines` above 0, at most that many, the last ending in an ellipsis when text
// is left over.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines = 0);

// `text` on one line of `width` pixels: whole when its width in whole pixels fits (as a size hint measures it; the
// ellipsis measures in fractions and took the last letters of a text given exactly its hinted width), else cut with
// an ellipsis.
QString elidedToWidth(const QFontMetrics& metrics, const QString& text, int width);

}  // namespace nas::ui
