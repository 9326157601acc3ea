/*
 * Fills in the complete look of a style: radii, colours, blur, shadows and backdrop. The public
 * function reduces the brightness to a flag, takes one colour from the scheme and passes both to
 * one of three builders. Each builder starts from a default spec and sets every field, so a field
 * added to the struct keeps its default in any builder that is not extended too.
 */
#include "nas_ui/theme/style_spec.h"

#include "nas_ui/paint/color_math.h"

namespace nas::ui {

namespace {

QColor black(double opacity) { return withOpacity(Qt::black, opacity); }

NasStyleSpec auroraSpec(bool dark, const QColor& p) {
    NasStyleSpec s;
    s.panelRadius = 20;
    // The leading byte is the alpha: 0x14 is 20 of 255, about 8% white on dark, and 0xB3 is 179 of
    // 255, about 70% on light.
    s.panelColor = argb(dark ? 0x14FFFFFF : 0xB3FFFFFF);
    s.borderColor = argb(dark ? 0x1FFFFFFF : 0x14000000);
    s.blurSigma = dark ? 22 : 16;
    s.panelShadows = {{argb(0x33000000), {0, 12}, 24}};
    s.selectionColor = withOpacity(p, dark ? 0.22 : 0.14);
    s.pagePadding = {24, 24, 24, 24};
    s.cardRadius = 18;
    s.hoverShadows = {{withOpacity(p, dark ? 0.18 : 0.10), {0, 14}, 28}};
    s.background = {NasBackdropKind::aurora, dark, p};
    s.baseColor = argb(dark ? 0xFF0A0E17 : 0xFFEEF2FB);
    return s;
}

NasStyleSpec cardSpec(bool dark, const QColor& p) {
    NasStyleSpec s;
    s.panelRadius = 16;
    s.panelColor = argb(dark ? 0xFF191E25 : 0xFFFFFFFF);
    s.borderColor = argb(dark ? 0x14FFFFFF : 0x0F000000);
    // Both panel colours above have alpha 0xFF, so nothing behind the panel shows through that a
    // blur could soften.
    s.blurSigma = 0;
    s.panelShadows = {{black(dark ? 0.35 : 0.06), {0, 8}, 18}};
    s.selectionColor = withOpacity(p, dark ? 0.20 : 0.12);
    s.pagePadding = {24, 24, 24, 24};
    s.cardRadius = 16;
    s.hoverShadows = {{black(dark ? 0.30 : 0.05), {0, 6}, 16}};
    s.background = {NasBackdropKind::flat, dark, p};
    s.baseColor = argb(dark ? 0xFF0E1218 : 0xFFF4F6FA);
    return s;
}

NasStyleSpec fluentSpec(bool dark, const QColor& p) {
    NasStyleSpec s;
    s.panelRadius = 8;
    s.panelColor = argb(dark ? 0xCC1F1F1F : 0xCCF6F6F6);
    s.borderColor = argb(dark ? 0x1AFFFFFF : 0x11000000);
    s.blurSigma = 30;
    s.panelShadows = {{black(dark ? 0.25 : 0.04), {0, 4}, 12}};
    s.selectionColor = withOpacity(p, dark ? 0.26 : 0.16);
    s.pagePadding = {16, 16, 16, 16};
    s.cardRadius = 10;
    s.hoverShadows = {{black(dark ? 0.24 : 0.04), {0, 2}, 8}};
    s.background = {NasBackdropKind::mica, dark, p};
    s.baseColor = argb(dark ? 0xFF1B1B1B : 0xFFF2F2F2);
    return s;
}

}  // namespace

NasStyleSpecPtr nasStyleSpec(NasUiStyle style, NasBrightness brightness, const NasColorScheme& scheme) {
    const bool dark = brightness == NasBrightness::dark;
    switch (style) {
    case NasUiStyle::card: return std::make_shared<const NasStyleSpec>(cardSpec(dark, scheme.seedOrPrimary()));
    case NasUiStyle::fluent: return std::make_shared<const NasStyleSpec>(fluentSpec(dark, scheme.seedOrPrimary()));
    // Leaves the switch for the return below, which also catches a value outside the enum, so the
    // result is never null.
    case NasUiStyle::aurora: break;
    }
    return std::make_shared<const NasStyleSpec>(auroraSpec(dark, scheme.seedOrPrimary()));
}

}  // namespace nas::ui
