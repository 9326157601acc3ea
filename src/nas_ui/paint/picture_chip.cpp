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

// What a chip's size is made from: the text's advance, and the height of its line as it is drawn (text in a fallback
// font, Chinese in a Latin face, stands taller than the font's own line, and the chip must cover that line). Kept by
// font and text: a card measures its chip and then paints it, and a grid of cards asks for the same few texts over
// and over while it scrolls.
struct MeasuredText {
    double advance = 0;
    double line = 0;
};

MeasuredText measured(const QString& text, const QFont& font) {
    // Keyed by the font's description rather than the font: a font kept past the application's end outlives the
    // font engines it holds.
    thread_local QHash<QString, MeasuredText> kept;
    QString key = font.key() + u'\n' + text;
    if (const auto hit = kept.constFind(key); hit != kept.cend()) return *hit;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const double own = metrics.height();
    const MeasuredText made{metrics.horizontalAdvance(text), line.isValid() ? std::max(own, line.ascent() + line.descent()) : own};
    if (kept.size() > 2048) kept.clear();
    kept.insert(std::move(key), made);
    return made;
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

QSizeF drawnTextSize(const QString& text, const QFont& font) {
    const MeasuredText m = measured(text, font);
    return {m.advance, m.line};
}

QSizeF pictureChipSize(const QString& text, const QFont& font, double scale) {
    const MeasuredText m = measured(text, font);
    return {std::ceil(m.advance + 2 * kSideRoom * scale), std::ceil(m.line + 2 * kTopRoom * scale)};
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
