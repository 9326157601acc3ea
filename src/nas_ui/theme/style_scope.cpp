/*
 * Decides which theme and spec apply to a widget: those of the nearest scope, or else the
 * application-wide ones. A scope pushes its palette and font onto its host, then emits a signal
 * for those who copied colours. New values are stored before palettes are set, so that code
 * reacting to a palette change already reads the new theme.
 */
#include "nas_ui/theme/style_scope.h"

#include "nas_ui/scope/widget_scope.h"

#include <QApplication>
#include <QWidget>

namespace nas::ui {

namespace {

constexpr char kScopeProperty[] = "nasStyleScope";

NasTheme& appTheme() {
    // Created on first use, so a widget asking before setNasAppTheme has run gets this light
    // default.
    static NasTheme theme = NasTheme::styled(NasBrightness::light, std::nullopt, "shadBlue", "windows11", "aurora");
    return theme;
}

}  // namespace

NasStyleScope::NasStyleScope(QWidget* host, const NasTheme& theme, NasStyleSpecPtr spec)
    : QObject(host), host_(host), theme_(theme), spec_(std::move(spec)) {
    // Attached before the palette is applied, so lookups made during that step find this scope.
    attachScope(host, kScopeProperty, this);
    applyToHost();
}

NasStyleScope* NasStyleScope::install(QWidget* host, const NasTheme& theme, NasStyleSpecPtr spec) {
    if (auto* existing = attachedScope<NasStyleScope>(host, kScopeProperty)) {
        // Both setters can emit changed(); at the first signal the new theme is in place but the
        // spec is still the old one.
        existing->setTheme(theme);
        existing->setSpec(std::move(spec));
        return existing;
    }
    return new NasStyleScope(host, theme, std::move(spec));
}

NasStyleScope* NasStyleScope::of(const QWidget* widget) {
    return nearestScope<NasStyleScope>(widget, kScopeProperty);
}

void NasStyleScope::setTheme(const NasTheme& theme) {
    theme_ = theme;
    applyToHost();
    emit changed();
}

void NasStyleScope::setSpec(NasStyleSpecPtr spec) {
    if (spec == spec_) return;
    spec_ = std::move(spec);
    applyToHost();
    emit changed();
}

void NasStyleScope::applyToHost() {
    if (!host_) return;
    host_->setPalette(theme_.palette());
    QFont font = host_->font();
    // Without a family of its own the theme takes the application font's, which also clears a
    // family left by an earlier theme.
    font.setFamily(theme_.fontFamily.value_or(QApplication::font().family()));
    host_->setFont(font);
    host_->update();
    for (QWidget* child : host_->findChildren<QWidget*>()) child->update();
}

void setNasAppTheme(const NasTheme& theme) {
    appTheme() = theme;
    QApplication::setPalette(theme.palette());
    for (QWidget* w : QApplication::allWidgets()) w->update();
}

const NasTheme& nasTheme(const QWidget* widget) {
    // The reference points into the scope, so it is valid only while the scope lives, and setTheme
    // changes what it shows.
    if (NasStyleScope* scope = NasStyleScope::of(widget)) return scope->theme();
    return appTheme();
}

NasStyleSpecPtr nasStyle(const QWidget* widget) {
    // A scope with a null spec falls through, but its theme still supplies the colours below.
    if (NasStyleScope* scope = NasStyleScope::of(widget); scope && scope->spec()) return scope->spec();
    const NasColorScheme& colors = nasTheme(widget).colors;
    // Cached so that painting outside a scope does not build a spec per frame.
    static NasStyleSpecPtr fallback;
    static NasBrightness fallbackBrightness{};
    static QColor fallbackPrimary;
    if (!fallback || fallbackBrightness != colors.brightness || fallbackPrimary != colors.primary) {
        fallback = nasStyleSpec(NasUiStyle::aurora, colors.brightness, colors);
        fallbackBrightness = colors.brightness;
        fallbackPrimary = colors.primary;
    }
    return fallback;
}

QColor nasTextSecondary(const QWidget* widget) { return nasTheme(widget).colors.onSurfaceVariantOrOnSurface(); }

QColor nasDanger(const QWidget* widget) { return nasTheme(widget).colors.error; }

}  // namespace nas::ui

#include "moc_style_scope.cpp"
