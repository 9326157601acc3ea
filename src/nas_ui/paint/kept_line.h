#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QStaticText;

namespace nas::ui {

// One line of text elided to `width` and laid out once: laying text out is the costliest part of a list's tile, and
// a grid paints every tile in view on each scroll step. Forgotten wholesale when it holds a few pages of lines.
// `fontKey` is `font.key()` when the caller keeps it (working it out is part of the cost); empty: worked out here.
const QStaticText& keptLine(const QString& text, const QFont& font, const QString& fontKey, int width);

// The kept line of `text` centred in `box` in `font`, elided to the box's width.
void drawKeptLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QString& fontKey = {});

}  // namespace nas::ui
