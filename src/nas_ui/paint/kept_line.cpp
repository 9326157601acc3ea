/*
 * Keeps elided, laid-out lines in one static hash keyed by font, width and text, so that drawing
 * the same line again skips both steps.
 */
#include "nas_ui/paint/kept_line.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QStaticText>

namespace nas::ui {

const QStaticText& keptLine(const QString& text, const QFont& font, const QString& fontKey, int width) {
    static QHash<QString, QStaticText> kept;
    constexpr int kMaxKept = 4000;
    const QString key = (fontKey.isEmpty() ? font.key() : fontKey) + QChar(0x1f) + QString::number(width) + QChar(0x1f) + text;
    if (const auto it = kept.constFind(key); it != kept.constEnd()) return *it;
    // A returned reference holds only until the next call: a new line may empty the hash, as it
    // does once 4000 are kept, or make it move its entries.
    if (kept.size() >= kMaxKept) kept.clear();
    QStaticText line(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    line.setTextFormat(Qt::PlainText);
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    line.prepare(QTransform(), font);
    return *kept.insert(key, std::move(line));
}

void drawKeptLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QString& fontKey) {
    // The width is cut to whole pixels, so a box 120.8 wide elides at 120.
    const QStaticText& line = keptLine(text, font, fontKey, int(box.width()));
    const QSizeF size = line.size();
    painter.setFont(font);
    painter.drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2), line);
}

}  // namespace nas::ui
