/*
 * Holds one theme as plain values that controls read, and turns them into a QPalette for stock
 * widgets. The light and dark builders look up the seed and skin by id and hand them to base; the
 * styled builder starts from one of those results and overwrites much of it with the style's
 * panel, radii and adjusted text colours.
 */
#pragma once

#include "nas_ui/theme/color_scheme.h"
#include "nas_ui/theme/skins.h"

#include <QColor>
#include <QMarginsF>
#include <QPalette>
#include <QString>

#include <optional>

namespace nas::ui {

// A complete application theme: colour roles plus the look values of the standard controls.
struct NasTheme {
    NasColorScheme colors;
    std::optional<QString> fontFamily;
    NasDensity density = NasDensity::standard;
    // The styled theme makes the scaffold transparent but keeps focus, hover and splash as base
    // set them: the seed at 0.24, 0.08 and 0.12.
    QColor scaffoldBackground, canvas, focusColor, hoverColor, splashColor;
    QColor dividerColor;
    double dividerThickness = 1, dividerSpace = 1;

    struct Card { QColor color; double elevation = 0; double radius = 0; } card;
    // A barrier alpha of 138 is about 54% black; the styled theme uses qRound(0.45 * 255) = 115.
    struct Dialog { QColor color; double radius = 0; QColor barrier = QColor(0, 0, 0, 138); } dialog;
    struct Sheet { QColor color; double topRadius = 0; } bottomSheet;
    QColor popupColor, drawerColor;
    struct FilledButton { double radius = 20; QMarginsF padding{24, 10, 24, 10}; } filledButton;
    struct OutlinedButton { double radius = 20; QColor outline; } outlinedButton;
    double textButtonRadius = 20;
    struct Input {
        QColor fill;
        QMarginsF contentPadding{12, 8, 12, 8};
        QColor outline, focusedOutline;
        double radius = 4;
    } input;
    struct NavigationBar { QColor color; double elevation = 3; QColor indicator; } navigationBar;
    bool snackFloating = false;
    double snackRadius = 4;
    double listTileRadius = 0;

    static NasTheme light(const std::optional<QString>& font, const QString& schemeId, const QString& skinId);
    static NasTheme dark(const std::optional<QString>& font, const QString& schemeId, const QString& skinId);
    static NasTheme base(const NasColorScheme& scheme, NasBrightness brightness, const NasSkin& skin,
                         const std::optional<QString>& font);
    static NasTheme styled(NasBrightness brightness, const std::optional<QString>& font, const QString& schemeId,
                           const QString& skinId, const QString& styleId);

    // Palette for the stock Qt widgets that pages place inside the kit's controls.
    QPalette palette() const;
};

// Leaves roles such as tertiary and outlineVariant unset, so their accessors fall back.
NasColorScheme nasBaseColorScheme(NasBrightness brightness, const QColor& seed);

}  // namespace nas::ui
