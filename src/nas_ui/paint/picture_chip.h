#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace nas::ui {

// A short label on a picture (a rating, a kind, a flag, a badge): white text on a rounded box of its own colour. The
// box reaches a few pixels past the text on every side, so that no part of the text stands on the picture, and its
// colour is darkened as far as white text needs to read on it at 4.5:1 over any picture (a white one at worst).
// Every card that writes on a picture uses these, so that no chip is left without its backing.

// `fill` as a chip shows it: its own colour and opacity, moved towards black until white reads on it over white.
QColor pictureChipFill(const QColor& fill);

// The text's advance and the height of its line as it is drawn (text in a fallback font, Chinese in a Latin face,
// stands taller than the font's own line): what a box around the text has to hold.
QSizeF drawnTextSize(const QString& text, const QFont& font);

// The chip's size for `text` in `font`; `scale` grows the room around the text with the card.
QSizeF pictureChipSize(const QString& text, const QFont& font, double scale = 1);

// Paints the chip at `topLeft` and returns its box. `radius` below 0: a pill (half the height).
QRectF paintPictureChip(QPainter& painter, const QPointF& topLeft, const QString& text, const QColor& fill, const QFont& font,
                        double scale = 1, double radius = 4);

}  // namespace nas::ui
