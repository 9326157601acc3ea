#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace nas::ui {

// `text` wrapped at words onto at most `maxLines` lines of `width` pixels: the last line ends in an ellipsis when
// text is left over, and a line that cannot be broken (one long word, a date) is cut with an ellipsis instead of
// running past the width.
QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines);

}  // namespace nas::ui
