#include "nas_ui/theme/nas_theme.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/color_schemes.h"
#include "nas_ui/theme/style_spec.h"

#include <algorithm>
#include <iterator>

namespace nas::ui {

namespace {

// The most primary a box tinted with it takes (a selected chip), and still carries words in primary or secondary text.
constexpr double kTextTintOpacity = 0.14;

// The seeds are made for fills. As text, the scheme's colour must read at 4.5:1 on the surface, on a panel and on the
// selection tint over a panel, so it is stepped towards black (light) or white (dark) until it does; onPrimary then
// reads on it as a fill as well.
QColor readablePrimary(const QColor& seed, const NasColorScheme& c) {
    const QColor panel = c.surfaceContainerHighest;
    const QColor tint = compositeOver(withOpacity(seed, c.isDark() ? 0.22 : 0.14), panel);
    QColor primary = seed;
    for (const QColor& background : {c.surface, panel, tint}) primary = readableOn(primary, background);
    return primary;
}

}  // namespace

NasColorScheme nasBaseColorScheme(NasBrightness brightness, const QColor& seed) {
    const bool dark = brightness == NasBrightness::dark;
    NasColorScheme c;
    c.brightness = brightness;
    c.seed = seed;
    c.onPrimary = argb(dark ? 0xFF000000 : 0xFFFFFFFF);
    c.secondary = argb(0xFF03DAC6);
    c.onSecondary = argb(0xFF000000);
    c.error = argb(0xFFEF4444);
    c.onError = argb(0xFFFFFFFF);
    c.surface = argb(dark ? 0xFF101418 : 0xFFF7F8FA);
    c.onSurface = argb(dark ? 0xFFF5F7FA : 0xFF12161B);
    c.surfaceContainerHighest = argb(dark ? 0xFF161C22 : 0xFFECEEF2);
    // Secondary text reads at 4.5:1 also where the backdrop's glow is strongest behind it (the side navigation).
    c.onSurfaceVariant = argb(dark ? 0xFFB3BCC5 : 0xFF48515C);
    c.background = argb(dark ? 0xFF121212 : 0xFFFFFFFF);
    c.onBackground = argb(dark ? 0xFFFFFFFF : 0xFF000000);
    c.outline = argb(dark ? 0xFF5E6873 : 0xFF7F8790);
    c.primary = readablePrimary(seed, c);
    return c;
}

NasTheme NasTheme::light(const std::optional<QString>& font, const QString& schemeId, const QString& skinId) {
    return base(nasBaseColorScheme(NasBrightness::light, NasColorSchemes::colorOf(schemeId)), NasBrightness::light,
                NasSkins::of(skinId), font);
}

NasTheme NasTheme::dark(const std::optional<QString>& font, const QString& schemeId, const QString& skinId) {
    return base(nasBaseColorScheme(NasBrightness::dark, NasColorSchemes::colorOf(schemeId)), NasBrightness::dark,
                NasSkins::of(skinId), font);
}

NasTheme NasTheme::base(const NasColorScheme& scheme, NasBrightness brightness, const NasSkin& skin,
                        const std::optional<QString>& font) {
    NasTheme t;
    t.colors = scheme;
    t.colors.brightness = brightness;
    t.fontFamily = font;
    t.density = skin.density;
    t.scaffoldBackground = scheme.surface;
    t.canvas = scheme.surface;
    t.focusColor = withOpacity(scheme.seedOrPrimary(), 0.24);
    t.hoverColor = withOpacity(scheme.seedOrPrimary(), 0.08);
    t.splashColor = withOpacity(scheme.seedOrPrimary(), 0.12);
    t.dividerColor = withOpacity(scheme.outlineVariant.isValid() ? scheme.outlineVariant : scheme.onBackground, 0.12);
    t.card = {scheme.surfaceContainerHighestOrSurface(), skin.cardElevation, skin.cornerRadius};
    t.dialog.color = scheme.surfaceContainerHighestOrSurface();
    t.dialog.radius = 28;
    t.bottomSheet = {scheme.surface, 28};
    t.popupColor = scheme.surfaceContainerHighestOrSurface();
    t.drawerColor = scheme.surface;
    t.outlinedButton.outline = scheme.outlineVariantResolved();
    t.input.fill = Qt::transparent;
    t.input.outline = scheme.outlineVariantResolved();
    t.input.focusedOutline = scheme.primary;
    t.navigationBar = {scheme.surface, 3, withOpacity(scheme.seedOrPrimary(), 0.2)};
    return t;
}

NasTheme NasTheme::styled(NasBrightness brightness, const std::optional<QString>& font, const QString& schemeId,
                          const QString& skinId, const QString& styleId) {
    const bool dark = brightness == NasBrightness::dark;
    NasTheme t = dark ? NasTheme::dark(font, schemeId, skinId) : NasTheme::light(font, schemeId, skinId);
    const NasStyleSpecPtr spec = nasStyleSpec(nasUiStyleFromId(styleId), brightness, t.colors);
    const double r = spec->panelRadius;
    const QColor divider = withOpacity(t.colors.onSurface, 0.08);
    const QColor solidPanel = compositeOver(spec->panelColor, spec->baseColor);
    // Primary as text reads on this style's panel and on its selection tint over a panel (the selected tab); and on
    // the backdrop where it glows, bare or under a see-through panel, since text buttons, tabs and tags stand there.
    // Secondary text (group titles, hints) stands there as well.
    std::vector<QColor> glowing;
    for (const QColor& peak : spec->background.glowPeaks()) {
        glowing.push_back(peak);
        glowing.push_back(compositeOver(spec->panelColor, peak));
    }
    std::vector<QColor> textBackgrounds = {solidPanel, compositeOver(spec->selectionColor, solidPanel)};
    std::ranges::copy(glowing, std::back_inserter(textBackgrounds));
    const QColor away = dark ? QColor(Qt::white) : QColor(Qt::black);
    for (const QColor& background : textBackgrounds) t.colors.primary = readableTowards(t.colors.primary, background, away);
    // A box tinted with primary (a selected chip, a highlighted card, a tonal button) may stand on the glow too, its
    // words on the tint: darker than the glow alone in the light scheme, lighter in the dark one, where the words are
    // light already but not as light as they go (a bright scheme's glow leaves white itself short there). Made with
    // the primary it is painted in, which moves the tint with it: again until it holds.
    const auto tinted = [&t](const QColor& ground) { return compositeOver(withOpacity(t.colors.primary, kTextTintOpacity), ground); };
    for (int pass = 0; pass < 8; ++pass) {
        const QColor before = t.colors.primary;
        for (const QColor& background : glowing) t.colors.primary = readableTowards(t.colors.primary, tinted(background), away);
        if (t.colors.primary == before) break;
    }
    // Secondary text on such a tint as well in the light scheme; in the dark one that would take it to the primary
    // text's white, and the words on a tint there are the primary colour's.
    for (const QColor& background : glowing) {
        t.colors.onSurfaceVariant = readableTowards(t.colors.onSurfaceVariant, background, away);
        if (!dark) t.colors.onSurfaceVariant = readableTowards(t.colors.onSurfaceVariant, tinted(background), away);
    }
    // Edges read at 3:1 on this style's panel as on the surface.
    t.colors.outline = readableTowards(t.colors.outline, solidPanel, away, 3.0);
    t.colors.textGrounds = glowing;

    t.colors.surfaceContainer = t.colors.surfaceContainerLow = solidPanel;
    t.colors.surfaceContainerHigh = t.colors.surfaceContainerHighest = solidPanel;
    t.scaffoldBackground = Qt::transparent;
    t.canvas = t.colors.surface;
    t.dividerColor = divider;
    t.dividerThickness = 1;
    t.dividerSpace = 1;
    t.card = {spec->panelColor, 0, spec->cardRadius};
    t.dialog = {solidPanel, r, QColor(0, 0, 0, qRound(0.45 * 255))};
    t.bottomSheet = {solidPanel, r};
    t.popupColor = solidPanel;
    t.drawerColor = solidPanel;
    t.filledButton = {0.55 * r, {20, 14, 20, 14}};
    t.outlinedButton = {0.55 * r, t.colors.outline};
    t.textButtonRadius = 0.45 * r;
    t.input.fill = withOpacity(t.colors.onSurface, 0.05);
    t.input.contentPadding = {16, 12, 16, 12};
    t.input.outline = t.colors.outline;
    t.input.focusedOutline = withOpacity(t.colors.seedOrPrimary(), 0.65);
    t.input.radius = 0.55 * r;
    t.navigationBar = {spec->panelColor, 0, spec->selectionColor};
    t.snackFloating = true;
    t.snackRadius = 0.5 * r;
    t.listTileRadius = 0.5 * r;
    return t;
}

QPalette NasTheme::palette() const {
    const NasColorScheme& c = colors;
    QPalette p;
    const QColor window = canvas.isValid() ? canvas : c.surface;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, c.onSurface);
    p.setColor(QPalette::Base, c.surfaceContainerHighestOrSurface());
    p.setColor(QPalette::AlternateBase, compositeOver(withOpacity(c.onSurface, 0.04), window));
    p.setColor(QPalette::Text, c.onSurface);
    p.setColor(QPalette::PlaceholderText, c.onSurfaceVariantOrOnSurface());
    p.setColor(QPalette::Button, c.surfaceContainerHighestOrSurface());
    p.setColor(QPalette::ButtonText, c.onSurface);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::ToolTipBase, c.onSurface);
    p.setColor(QPalette::ToolTipText, c.surface);
    p.setColor(QPalette::Link, c.primary);
    const QColor disabledText = withOpacity(c.onSurface, 0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    return p;
}

}  // namespace nas::ui
