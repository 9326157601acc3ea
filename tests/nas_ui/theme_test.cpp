/*
 * Pins the theming layer from its lookup tables up to live widgets: scheme, skin and style ids
 * resolve to values, those values build themes and style specs, and a scope installed on a widget
 * hands them to its children. The table and theme tests compare exact colours and sizes, so a
 * deliberate design change must be made here too. Readability is checked by contrast ratio
 * instead, which leaves the exact shade free. The last parts need an order of calls: a scope is
 * installed first, then replaced, and the counted notifications show which replacements reach the
 * widgets.
 */
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/color_schemes.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/skins.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/theme/style_spec.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

using namespace nas::ui;

TEST(ColorSchemes, TableLookupAndFallback) {
    const auto& all = NasColorSchemes::all();
    ASSERT_EQ(all.size(), 25u);
    EXPECT_EQ(all.front().id, "shadBlue");
    EXPECT_EQ(all.back().id, "plum");
    // The table's order is part of the test: a scheme inserted ahead of the tenth place moves
    // another seed to index 9 and fails here.
    EXPECT_EQ(all[9].seed, argb(0xFFFF6B6B));
    EXPECT_EQ(NasColorSchemes::colorOf("teal"), argb(0xFF0D9488));
    // Ids match by exact case, so "Teal" gets the fallback colour and not teal's 0xFF0D9488.
    EXPECT_EQ(NasColorSchemes::colorOf("Teal"), argb(0xFF2F6FED));
    EXPECT_EQ(NasColorSchemes::colorOf(""), argb(0xFF2F6FED));
}

TEST(Skins, LookupAndFallback) {
    EXPECT_EQ(NasSkins::all().size(), 4u);
    EXPECT_EQ(NasSkins::of("macos").cornerRadius, 12);
    EXPECT_EQ(NasSkins::of("compact").density, NasDensity::compact);
    // An unknown id gives the windows11 skin rather than an error, and so does a known one in the
    // wrong case.
    EXPECT_EQ(NasSkins::of("nope").id, "windows11");
    EXPECT_EQ(NasSkins::of("MacOS").id, "windows11");
}

TEST(StyleIds, ExactStyleAndFontChoices) {
    const std::vector<std::pair<QString, NasUiStyle>> styles = {
        {"card", NasUiStyle::card}, {"fluent", NasUiStyle::fluent}, {"aurora", NasUiStyle::aurora},
        {"Card", NasUiStyle::aurora}, {"", NasUiStyle::aurora}, {"glass", NasUiStyle::aurora}};
    for (const auto& [id, style] : styles) EXPECT_EQ(nasUiStyleFromId(id), style) << id.toStdString();
    // std::nullopt means that the setting names no font family; an unknown setting such as "comic"
    // ends the same way as "system".
    const std::vector<std::pair<QString, std::optional<QString>>> fonts = {
        {"", std::nullopt}, {"system", std::nullopt}, {"comic", std::nullopt},
        {"sans", "Microsoft YaHei"}, {"serif", "SimSun"}, {"mono", "Consolas"}};
    for (const auto& [setting, family] : fonts) EXPECT_EQ(nasFontFamily(setting), family) << setting.toStdString();
}

TEST(StyleSpec, ValuesPerStyleAndBrightness) {
    // One light scheme feeds all four specs, the dark ones included: brightness comes from the
    // call's own argument, while the scheme supplies the accent colours.
    const NasColorScheme scheme = nasBaseColorScheme(NasBrightness::light, argb(0xFF0D9488));
    const auto auroraLight = nasStyleSpec(NasUiStyle::aurora, NasBrightness::light, scheme);
    const auto auroraDark = nasStyleSpec(NasUiStyle::aurora, NasBrightness::dark, scheme);
    const auto card = nasStyleSpec(NasUiStyle::card, NasBrightness::dark, scheme);
    const auto fluent = nasStyleSpec(NasUiStyle::fluent, NasBrightness::light, scheme);
    EXPECT_EQ(auroraLight->blurSigma, 16);
    EXPECT_EQ(auroraDark->blurSigma, 22);
    EXPECT_EQ(card->blurSigma, 0);
    EXPECT_EQ(fluent->blurSigma, 30);
    // Alpha 0xB3 is 179 of 255, about 0.70, so the aurora panel lets its background through; the
    // card panel's 0xFF is opaque.
    EXPECT_EQ(auroraLight->panelColor, argb(0xB3FFFFFF));
    EXPECT_EQ(card->panelColor, argb(0xFF191E25));
    EXPECT_EQ(fluent->pagePadding, QMarginsF(16, 16, 16, 16));
    EXPECT_EQ(card->panelShadows.front().color, withOpacity(Qt::black, 0.35));
    EXPECT_EQ(auroraDark->hoverShadows.front().color, withOpacity(argb(0xFF0D9488), 0.18));
    EXPECT_EQ(auroraDark->hoverShadows.front().offset, QPointF(0, 14));
    EXPECT_EQ(fluent->selectionColor, withOpacity(argb(0xFF0D9488), 0.16));
    EXPECT_EQ(card->background.kind, NasBackdropKind::flat);
    EXPECT_EQ(auroraDark->baseColor, argb(0xFF0A0E17));
    // Equal inputs give equal but distinct objects, so a new scope always notifies.
    const auto again = nasStyleSpec(NasUiStyle::aurora, NasBrightness::light, scheme);
    EXPECT_EQ(*again, *auroraLight);
    EXPECT_NE(again.get(), auroraLight.get());
}

TEST(Theme, BaseRolesFollowBrightness) {
    const NasTheme light = NasTheme::light(std::nullopt, "coral", "macos");
    const NasTheme dark = NasTheme::dark("Consolas", "coral", "macos");
    EXPECT_EQ(light.colors.seed, argb(0xFFFF6B6B));
    // The seed is kept as given but primary is held to a contrast. Coral itself reaches only about
    // 2.8:1 on pure white, so code that needs readable text must take primary and not the seed.
    EXPECT_GE(contrastRatio(light.colors.primary, light.colors.surface), 4.5);
    EXPECT_EQ(light.colors.onPrimary, argb(0xFFFFFFFF));
    EXPECT_EQ(dark.colors.onPrimary, argb(0xFF000000));
    EXPECT_EQ(dark.colors.surface, argb(0xFF101418));
    // An invalid QColor marks a role the scheme leaves unset. Readers go through the resolved
    // getter, which falls back to outline here.
    EXPECT_FALSE(light.colors.outlineVariant.isValid());
    EXPECT_EQ(light.colors.outlineVariantResolved(), light.colors.outline);
    EXPECT_EQ(light.dividerColor, withOpacity(argb(0xFF000000), 0.12));
    EXPECT_EQ(light.colors.tertiaryResolved(), argb(0xFF03DAC6));
    EXPECT_EQ(light.card.radius, 12);
    EXPECT_EQ(light.card.elevation, 0);
    EXPECT_EQ(light.density, NasDensity::comfortable);
    EXPECT_EQ(dark.fontFamily, "Consolas");
    // The focus tint is made from the raw seed at 0.24, not from a shade adjusted for reading.
    EXPECT_EQ(light.focusColor, withOpacity(argb(0xFFFF6B6B), 0.24));
}

// Edges of fields, outlined buttons, cards and chips read at about 3:1 on the surface and on a panel, in every
// scheme and style: not faint, and not a hard line in the text's colour. Dividers stay fainter than edges.
TEST(Theme, OutlinesReadAtAboutThreeToOneOnSurfaceAndPanel) {
    for (const NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        for (const char* style : {"aurora", "card", "fluent"}) {
            // Three of the 25 schemes stand for the rest; with two brightnesses and three styles
            // that makes 18 themes.
            for (const char* scheme : {"shadBlue", "amber", "slate"}) {
                const NasTheme t = NasTheme::styled(brightness, std::nullopt, scheme, "windows11", style);
                const NasColorScheme& c = t.colors;
                SCOPED_TRACE(std::string(style) + " " + scheme + (c.isDark() ? " dark" : " light"));
                for (const QColor& ground : {c.surface, c.surfaceContainerHighest}) {
                    EXPECT_GE(contrastRatio(c.outline, ground), 3.0) << ground.name().toStdString();
                    // The upper bound matters as much as the lower: 4.5 is the ratio asked of text
                    // elsewhere in these tests, and an edge that reached it would look as hard as
                    // lettering.
                    EXPECT_LT(contrastRatio(c.outline, ground), 4.5) << ground.name().toStdString();
                }
                EXPECT_EQ(c.outlineVariantResolved(), c.outline);
                EXPECT_EQ(t.outlinedButton.outline, c.outline);
                EXPECT_EQ(t.input.outline, c.outline);
                // A divider colour can be translucent, as black at 0.12 is in the light base
                // theme, so it is laid over the surface first and the ratio is taken on the blend
                // that is seen.
                EXPECT_LT(contrastRatio(compositeOver(t.dividerColor, c.surface), c.surface), 2.0);
            }
        }
    }
}

TEST(Theme, StyledThemeTakesCardsFromStyleAndDensityFromSkin) {
    const NasTheme t = NasTheme::styled(NasBrightness::light, std::nullopt, "teal", "material3", "card");
    // Radius 16 is the card style's own; the material3 skin passed beside it decides the density
    // below.
    EXPECT_EQ(t.card.radius, 16);
    EXPECT_EQ(t.card.elevation, 0);
    EXPECT_EQ(t.density, NasDensity::standard);
    const NasTheme compact = NasTheme::styled(NasBrightness::dark, std::nullopt, "teal", "compact", "aurora");
    EXPECT_EQ(compact.density, NasDensity::compact);
    // Aurora dark: translucent white panel over the dark base gives an opaque solid panel.
    const QColor solid = compositeOver(argb(0x14FFFFFF), argb(0xFF0A0E17));
    // 0x14 is 20 of 255, about 0.078, so red goes from 10 to about 10 + 245 * 0.078 = 29, and
    // green and blue to about 33 and 41.
    EXPECT_EQ(compact.colors.surfaceContainerHighest, solid);
    EXPECT_EQ(compact.dialog.color, solid);
    EXPECT_EQ(solid.alpha(), 255);
    EXPECT_EQ(compact.dialog.radius, 20);
    EXPECT_DOUBLE_EQ(compact.filledButton.radius, 11);
    EXPECT_DOUBLE_EQ(compact.input.radius, 11);
    EXPECT_EQ(compact.input.focusedOutline, withOpacity(argb(0xFF0D9488), 0.65));
    EXPECT_EQ(compact.scaffoldBackground.alpha(), 0);
    EXPECT_TRUE(compact.snackFloating);
    // 115 of 255 is a black veil of about 0.45.
    EXPECT_EQ(compact.dialog.barrier, QColor(0, 0, 0, 115));
}

TEST(StyleScope, NearestScopeFallbackAndIdentityNotification) {
    QWidget outside;
    const NasStyleSpecPtr fallback = nasStyle(&outside);
    EXPECT_EQ(fallback->panelRadius, 20);  // aurora without a scope
    EXPECT_EQ(nasDanger(&outside), argb(0xFFEF4444));

    QWidget root;
    auto* child = new QWidget(&root);
    const NasTheme dark = NasTheme::styled(NasBrightness::dark, std::nullopt, "teal", "windows11", "card");
    // The child existed before the scope did; it still finds the scope, because the lookup goes
    // through its parents when asked.
    NasStyleScope* scope = NasStyleScope::install(&root, dark, nasStyleSpec(NasUiStyle::card, NasBrightness::dark, dark.colors));
    EXPECT_EQ(nasStyle(child)->panelRadius, 16);
    EXPECT_EQ(nasTextSecondary(child), argb(0xFFB3BCC5));
    int changes = 0;
    QObject::connect(scope, &NasStyleScope::changed, [&] { ++changes; });
    // Handing back the very same spec object is no change and stays silent. The next call passes
    // equal values in a new object and does notify, since identity is compared and not content.
    scope->setSpec(scope->spec());
    EXPECT_EQ(changes, 0);
    scope->setSpec(nasStyleSpec(NasUiStyle::card, NasBrightness::dark, dark.colors));
    EXPECT_EQ(changes, 1);
    // Installing a scope also writes the theme's text colour into the root's palette, where plain
    // Qt widgets pick it up.
    EXPECT_EQ(root.palette().color(QPalette::WindowText), argb(0xFFF5F7FA));
}

// A colour copied out of the theme into a style sheet or palette is copied again when the window's scheme changes,
// also for a widget made outside the window and hidden at the time; and only then.
TEST(SchemeFollow, CopiesAgainOnASwitchOfScheme) {
    const auto styled = [](NasBrightness brightness, const char* scheme) { return NasTheme::styled(brightness, std::nullopt, scheme, "windows11", "aurora"); };
    QWidget root;
    NasStyleScope::install(&root, styled(NasBrightness::dark, "shadBlue"), nullptr);
    auto* label = new QLabel(QStringLiteral("Row title"));
    int copies = 0;
    followScheme(label, [label, &copies] {
        ++copies;
        label->setStyleSheet(QStringLiteral("color: %1;").arg(nasTheme(label).colors.onSurface.name()));
    });
    QCheckBox* box = makeNasCheckBox(QString());
    // Joining the window must itself bring the colours up to date: the label was built without a
    // parent, and nothing here is ever shown.
    label->setParent(&root);
    box->setParent(&root);
    // Read from the root at each call, so the expected colour moves along with each newly
    // installed theme.
    const auto textOf = [&] { return nasTheme(&root).colors.onSurface.name(); };
    EXPECT_EQ(label->styleSheet(), QStringLiteral("color: %1;").arg(textOf()));
    EXPECT_EQ(box->palette().color(QPalette::WindowText), nasTheme(&root).colors.onSurface);
    // How many copies building and joining take is left open; the checks below count from here.
    const int afterJoining = copies;

    NasStyleScope::install(&root, styled(NasBrightness::light, "shadBlue"), nullptr);
    EXPECT_EQ(label->styleSheet(), QStringLiteral("color: %1;").arg(textOf()));
    EXPECT_EQ(box->palette().color(QPalette::WindowText), nasTheme(&root).colors.onSurface);
    EXPECT_EQ(copies, afterJoining + 1);
    // A separate theme object with equal colours must not trigger a copy, so here, unlike in the
    // scope's spec, content decides.
    NasStyleScope::install(&root, styled(NasBrightness::light, "shadBlue"), nullptr);  // the same colours again
    EXPECT_EQ(copies, afterJoining + 1);
    NasStyleScope::install(&root, styled(NasBrightness::light, "rose"), nullptr);
    EXPECT_EQ(copies, afterJoining + 2);
    EXPECT_GE(box->minimumSize().height(), 24);
    EXPECT_GE(box->minimumSize().width(), 24);
}

// An ink that does not read on a background is stepped towards black or white until it does; one that reads stays.
TEST(ColorMath, ReadableOnStepsAnInkUntilItReads) {
    // All three inks start below 4.5:1, at about 3.8, 1.8 and 2.3. The first and last have to
    // darken on their light grounds, the middle one to lighten on its dark ground.
    const struct {
        QColor ink, background;
    } cases[] = {{argb(0xFFEF4444), Qt::white}, {argb(0xFF7F1D1D), argb(0xFF121417)}, {argb(0xFF9BA6B2), argb(0xFFF5F7FA)}};
    for (const auto& c : cases) {
        const QColor shown = readableOn(c.ink, c.background);
        EXPECT_GE(contrastRatio(shown, c.background), 4.5) << c.ink.name().toStdString();
        // Feeding the result back in shows that the stepping stops at a readable ink and does not
        // drift when applied twice.
        EXPECT_EQ(readableOn(shown, c.background), shown) << "a readable ink is kept";
    }
    // The ends of the scale: (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::black, Qt::white), 21.0);
}

TEST(Backdrop, EachStylePaintsItsBaseAndGlow) {
    QImage image(200, 100, QImage::Format_ARGB32);
    for (auto kind : {NasBackdropKind::aurora, NasBackdropKind::flat, NasBackdropKind::mica}) {
        QPainter painter(&image);
        NasBackdrop{kind, true, argb(0xFFFF0000)}.paint(painter, QRectF(0, 0, 200, 100));
        // The painter is closed before the pixels are read back and before the next kind opens its
        // own on the same image.
        painter.end();
        // A red primary tints the top-left corner more than the bottom-right.
        EXPECT_GT(QColor(image.pixel(2, 2)).red(), QColor(image.pixel(197, 97)).red()) << int(kind);
        EXPECT_EQ(QColor(image.pixel(100, 50)).alpha(), 255);
    }
}
