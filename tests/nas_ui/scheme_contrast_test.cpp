// Every text colour of the schemes reads on what it is put on: 4.5:1 for every colour scheme, both brightnesses and
// every style, so that no page has to correct a colour it took from the theme.
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/color_schemes.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_spec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace nas::ui;

namespace {

struct TextPair {
    const char* what;
    QColor ink, background;
};

std::vector<TextPair> textPairsOf(const NasTheme& t, const NasStyleSpec& spec) {
    const NasColorScheme& c = t.colors;
    const QColor panel = c.surfaceContainerHighest;
    const QColor selected = compositeOver(spec.selectionColor, panel);
    const QColor card = compositeOver(t.card.color, spec.baseColor);
    return {
        {"text on the surface", c.onSurface, c.surface},
        {"text on a panel", c.onSurface, panel},
        {"secondary text on the surface", c.onSurfaceVariant, c.surface},
        {"secondary text on a panel", c.onSurfaceVariant, panel},
        {"secondary text on a card", c.onSurfaceVariant, card},
        {"secondary text on the backdrop's base", c.onSurfaceVariant, spec.baseColor},
        {"a text button on the surface", c.primary, c.surface},
        {"a text button on a panel", c.primary, panel},
        {"a text button on a card", c.primary, card},
        {"the selected tab's label on its tint", c.primary, selected},
        {"a filled button's label", c.onPrimary, c.primary},
        {"a snack's text", c.snackForeground(), c.snackBackground()},
    };
}

// Where the dark backdrop glows, text buttons and tags stand on it.
std::vector<TextPair> backdropPairsOf(const NasTheme& t, const NasStyleSpec& spec) {
    std::vector<TextPair> pairs;
    if (t.colors.isDark())
        for (const QColor& peak : spec.background.glowPeaks()) pairs.push_back({"a text button on the backdrop's glow", t.colors.primary, peak});
    return pairs;
}

}  // namespace

TEST(SchemeContrast, EveryTextRoleReadsOnWhatItIsPutOn) {
    for (const NasColorSchemeOption& scheme : NasColorSchemes::all()) {
        for (const NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
            for (const char* style : {"aurora", "card", "fluent"}) {
                const NasTheme t = NasTheme::styled(brightness, std::nullopt, scheme.id, "windows11", style);
                const NasStyleSpecPtr spec = nasStyleSpec(nasUiStyleFromId(style), brightness, t.colors);
                std::vector<TextPair> pairs = textPairsOf(t, *spec);
                std::ranges::copy(backdropPairsOf(t, *spec), std::back_inserter(pairs));
                for (const TextPair& pair : pairs) {
                    EXPECT_GE(contrastRatio(pair.ink, pair.background), 4.5)
                        << scheme.id.toStdString() << ' ' << (brightness == NasBrightness::dark ? "dark " : "light ") << style << ": "
                        << pair.what << ", " << pair.ink.name().toStdString() << " on " << pair.background.name().toStdString();
                }
            }
        }
    }
}

// The side navigation stands on the aurora's glows: secondary text (group titles, hints) reads on each of them.
TEST(SchemeContrast, SecondaryTextReadsOnTheDefaultBackdrop) {
    for (const NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        const NasTheme t = NasTheme::styled(brightness, std::nullopt, NasColorSchemes::defaultId(), "windows11", "aurora");
        for (const QColor& peak : nasStyleSpec(NasUiStyle::aurora, brightness, t.colors)->background.glowPeaks())
            EXPECT_GE(contrastRatio(t.colors.onSurfaceVariant, peak), 4.5) << peak.name().toStdString();
    }
}

// The chosen colour stays what the backdrop glows in and what selections are tinted with; only the text form of it is
// moved, and no further than it must.
TEST(SchemeContrast, PrimaryIsTheSeedMadeReadable) {
    for (const NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        const NasColorScheme blue = nasBaseColorScheme(brightness, argb(0xFF2F6FED));
        EXPECT_EQ(blue.seed, argb(0xFF2F6FED));
        EXPECT_NE(blue.primary, blue.seed) << "the seed alone does not read as text on either brightness";
        EXPECT_EQ(nasStyleSpec(NasUiStyle::aurora, brightness, blue)->background.primary, blue.seed);
        // A seed that reads already is kept as it is.
        const QColor deep = argb(0xFF86198F);
        if (brightness == NasBrightness::light) EXPECT_EQ(nasBaseColorScheme(brightness, deep).primary, deep);
    }
}
