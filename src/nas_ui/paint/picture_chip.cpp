#include "nas_ui/paint/picture_chip.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/stamp.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace nas::ui {

namespace {

// Room around the text: enough that what lies just around the text's own box is the chip, not the picture.
constexpr double kSideRoom = 6;
constexpr double kTopRoom = 3;
constexpr double kLeastRatio = 4.5;

struct ChipText {
    QString text;
    QFont font;

    bool operator==(const ChipText& other) const = default;
};

size_t qHash(const ChipText& chip, size_t seed = 0) { return qHashMulti(seed, chip.text, chip.font); }

// The height of the text's line as it is drawn: text in a fallback font (Chinese in a Latin face) stands taller than
// the font's own line (`own`), and the chip must cover that line, not the font's.
double drawnLineHeight(const QString& text, const QFont& font, double own) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? std::max(own, line.ascent() + line.descent()) : own;
}

// The text's width and drawn height, measured once: every card of a grid measures its chips on each paint.
QSizeF measuredText(const QString& text, const QFont& font) {
    thread_local QHash<ChipText, QSizeF> measured;
    ChipText key{text, font};
    if (const auto hit = measured.constFind(key); hit != measured.cend()) return *hit;
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text), drawnLineHeight(text, font, metrics.height()));
    if (measured.size() > 512) measured.clear();
    measured.insert(std::move(key), size);
    return size;
}

}  // namespace

QColor pictureChipFill(const QColor& fill) {
    const QColor white(Qt::white);
    QColor shown = fill;
    for (int step = 1; step <= 100 && contrastRatio(white, compositeOver(shown, white)) < kLeastRatio; ++step) {
        shown = lerpColor(fill, QColor(0, 0, 0, fill.alpha()), step / 100.0);
        // A chip too faint to carry white text on a white picture at all is made more solid as well.
        if (step > 50) shown.setAlphaF(std::min(1.0f, fill.alphaF() + float(step - 50) / 50.0f));
    }
    return shown;
}

QSizeF pictureChipSize(const QString& text, const QFont& font, double scale) {
    const QSizeF measured = measuredText(text, font);
    return {std::ceil(measured.width() + 2 * kSideRoom * scale), std::ceil(measured.height() + 2 * kTopRoom * scale)};
}

QRectF paintPictureChip(QPainter& painter, const QPointF& topLeft, const QString& text, const QColor& fill, const QFont& font,
                        double scale, double radius) {
    const QRectF box(topLeft, pictureChipSize(text, font, scale));
    const double corner = radius < 0 ? box.height() / 2 : radius * scale;
    const StampKey key{QStringLiteral("chip %1 ").arg(corner) + text, font, fill.rgba(), box.width(), box.height()};
    drawStamp(painter, topLeft, key, [&](QPainter& chip, const QRectF& area) {
        chip.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(area, corner, corner);
        chip.fillPath(shape, pictureChipFill(fill));
        chip.setFont(font);
        chip.setPen(Qt::white);
        chip.drawText(area, Qt::AlignCenter, text);
    });
    return box;
}

}  // namespace nas::ui
