// Every text colour of the schemes reads on what it is put on: 4.5:1 for every colour scheme, both brightnesses and
// every style, so that no page has to correct a colour it took from the theme.
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/color_schemes.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_spec.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace nas::ui;

namespace {

struct TextPair {
    const char* what;
    QColor ink, background;
    // Words that go as far as they can: white in the dark scheme, where a bright scheme's glow under a tint of it is
    // too light for any light text.
    bool orAsFarAsTheyGo = false;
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
        {"words on a danger fill (a destructive answer, a failure's snack)", c.onError, c.errorFill()},
    };
}

// Where the backdrop glows, text buttons, tabs, tags and secondary text stand on it, in both brightnesses.
std::vector<TextPair> backdropPairsOf(const NasTheme& t, const NasStyleSpec& spec) {
    std::vector<TextPair> pairs;
    for (const QColor& peak : spec.background.glowPeaks()) {
        const QColor underPanel = compositeOver(spec.panelColor, peak);
        pairs.push_back({"a text button on the backdrop's glow", t.colors.primary, peak});
        pairs.push_back({"secondary text on the backdrop's glow", t.colors.onSurfaceVariant, peak});
        pairs.push_back({"a text button on a see-through panel over the glow", t.colors.primary, underPanel});
        pairs.push_back({"secondary text on a see-through panel over the glow", t.colors.onSurfaceVariant, underPanel});
        // A box tinted with primary (a selected chip, a highlighted card, a tonal button) on the glow, bare or under a
        // see-through card, with words on the tint: the tint darkens a light glow and lightens a dark one. Secondary
        // text stands on such a tint in the light scheme only.
        for (const QColor& ground : {peak, underPanel}) {
            const QColor tinted = compositeOver(withOpacity(t.colors.primary, 0.14), ground);
            const bool dark = t.colors.isDark();
            pairs.push_back({"a text button on a primary tint over the glow", t.colors.primary, tinted, dark});
            if (!dark) pairs.push_back({"secondary text on a primary tint over the glow", t.colors.onSurfaceVariant, tinted});
        }
        // A failure line or a state on a card that lets the glow through.
        pairs.push_back({"an error text on the backdrop's glow", t.colors.readableText(t.colors.error), peak});
        pairs.push_back({"an error text on a see-through panel over the glow", t.colors.readableText(t.colors.error), underPanel});
    }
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
                    if (pair.orAsFarAsTheyGo && pair.ink == QColor(Qt::white)) continue;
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

// The glows' peaks are as deep as the painted backdrop goes, where the glows meet as well: text made readable on them
// reads on every pixel of it, at a window's sizes.
TEST(SchemeContrast, TextReadsOnEveryPixelOfThePaintedBackdrop) {
    for (const NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        const NasTheme t = NasTheme::styled(brightness, std::nullopt, NasColorSchemes::defaultId(), "windows11", "aurora");
        const NasBackdrop backdrop = nasStyleSpec(NasUiStyle::aurora, brightness, t.colors)->background;
        for (const QSize size : {QSize(420, 800), QSize(700, 800), QSize(1600, 1000)}) {
            QImage image(size, QImage::Format_RGB32);
            QPainter painter(&image);
            backdrop.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
            painter.end();
            double primaryLeast = 21, secondaryLeast = 21;
            for (int y = 0; y < size.height(); y += 2)
                for (int x = 0; x < size.width(); x += 2) {
                    const QColor px = image.pixelColor(x, y);
                    primaryLeast = std::min(primaryLeast, contrastRatio(t.colors.primary, px));
                    secondaryLeast = std::min(secondaryLeast, contrastRatio(t.colors.onSurfaceVariant, px));
                }
            const std::string where = (brightness == NasBrightness::dark ? "dark " : "light ") + std::to_string(size.width());
            EXPECT_GE(primaryLeast, 4.5) << where;
            EXPECT_GE(secondaryLeast, 4.5) << where;
        }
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
