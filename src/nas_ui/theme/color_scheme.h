#pragma once

#include "nas_ui/paint/color_math.h"

#include <QColor>

#include <vector>

namespace nas::ui {

enum class NasBrightness { light, dark };

// Colour roles of a theme. An invalid QColor is an unset role; the accessors below resolve unset roles the
// way the controls expect.
struct NasColorScheme {
    NasBrightness brightness = NasBrightness::light;
    // The scheme's colour as chosen: the backdrop's glows and the tints of selection, hover and focus. `primary` is it
    // made readable as text on this brightness's surfaces (links, text buttons, the selected tab).
    QColor seed;
    QColor primary, onPrimary, secondary, onSecondary, tertiary, error, onError;
    QColor surface, onSurface, onSurfaceVariant, outlineVariant, background, onBackground;
    // The edge of a field, an outlined button, a card or a chip: it reads at about 3:1 on the surface and on a panel,
    // where the text colour drew a hard line. Dividers stay fainter (the theme's divider colour).
    QColor outline;
    QColor surfaceContainer, surfaceContainerLow, surfaceContainerHigh, surfaceContainerHighest;
    // Further colours text stands on besides the surface and a panel: where the style's backdrop glows, bare or under
    // a see-through panel or card.
    std::vector<QColor> textGrounds;

    bool isDark() const { return brightness == NasBrightness::dark; }
    QColor seedOrPrimary() const { return seed.isValid() ? seed : primary; }
    QColor onSurfaceVariantOrOnSurface() const { return onSurfaceVariant.isValid() ? onSurfaceVariant : onSurface; }
    QColor outlineResolved() const { return outline.isValid() ? outline : onBackground; }
    QColor outlineVariantResolved() const { return outlineVariant.isValid() ? outlineVariant : outlineResolved(); }
    QColor tertiaryResolved() const { return tertiary.isValid() ? tertiary : secondary; }
    QColor surfaceContainerHighestOrSurface() const {
        return surfaceContainerHighest.isValid() ? surfaceContainerHighest : surface;
    }
    // What a control stands on: the surface, a panel, or the backdrop's glow where a page lets it through.
    std::vector<QColor> grounds() const {
        std::vector<QColor> all = {surface, surfaceContainerHighestOrSurface()};
        all.insert(all.end(), textGrounds.begin(), textGrounds.end());
        return all;
    }
    // `hue` (the colour of a state: available, a warning, an error) as text: stepped towards black or white until it
    // reads on the surface, on a panel and on each of the text grounds.
    QColor readableText(const QColor& hue) const {
        QColor text = readableOn(readableOn(hue, surface), surfaceContainerHighestOrSurface());
        const QColor away = isDark() ? QColor(Qt::white) : QColor(Qt::black);
        for (const QColor& ground : textGrounds) text = readableTowards(text, ground, away);
        return text;
    }
    // `hue` as the words of a chip (a level, a state) tinted with it at `tint` over the surface or a panel: readable
    // there as well as on the scheme's other grounds.
    QColor chipText(const QColor& hue, double tint) const {
        QColor text = readableText(hue);
        for (const QColor& ground : {surface, surfaceContainerHighestOrSurface()}) text = readableOn(text, compositeOver(withOpacity(hue, tint), ground));
        return text;
    }
    // The danger colour as the fill of a button or a bar that carries words in `onError` (white): a destructive
    // answer, a failure's snack. Darkened as far as white needs to read on it; as text and icons the danger colour
    // stays `error` made readable (readableText).
    QColor errorFill() const { return readableTowards(error, onError, Qt::black); }
    // Snack bars sit on the inverse surface, which defaults to onSurface / surface.
    QColor snackBackground() const { return onSurface; }
    QColor snackForeground() const { return surface; }
};

}  // namespace nas::ui
