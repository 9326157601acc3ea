/*
 * Warms up fonts by measuring text, and derives a font from a widget's own.
 */
#include "nas_ui/paint/font_preload.h"

#include <QFontMetrics>
#include <QWidget>

namespace nas::ui {

void preloadFont(const QFont& font, const QStringList& texts) {
    const QFontMetrics metrics(font);
    // The width is dropped; measuring is what forces the shaping.
    for (const QString& text : texts) metrics.horizontalAdvance(text);
}

QFont fontIn(const QWidget* host, int pixelSize, QFont::Weight weight) {
    QFont font = host->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

}  // namespace nas::ui
