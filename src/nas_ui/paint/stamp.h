#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <functional>

class QPainter;

namespace nas::ui {

// What a stamp shows: a small painted mark that many cells show alike (a chip, a round button, a shade), told by
// what it is, its font and colour and its size in logical pixels.
struct StampKey {
    QString what;
    QFont font;
    QRgb color = 0;
    double width = 0;
    double height = 0;

    bool operator==(const StampKey& other) const = default;
};

size_t qHash(const StampKey& key, size_t seed = 0);

// Paints `paint(painter, box)` (the box at 0,0, of the key's size) at `topLeft` from a picture of it made once for the
// key and the display's pixel ratio and kept: a grid paints the same marks on every cell it scrolls past, and
// antialiased shapes and text cost many times a copy of their pixels. The picture is placed on whole device pixels.
// A painter that is turned or scaled, or paints on a device that keeps what is drawn (a print), is given the paint
// itself.
void drawStamp(QPainter& painter, const QPointF& topLeft, const StampKey& key, const std::function<void(QPainter&, const QRectF&)>& paint);

}  // namespace nas::ui
