/*
 * Sorts widths into three classes that decide column count and two-pane use, and keeps a TV flag
 * as a scope object attached to a host widget, which widgets look up through their nearest scope.
 */
#include "nas_ui/format/layout_mode.h"

#include "nas_ui/scope/widget_scope.h"

#include <cmath>

namespace nas::ui {

namespace {
constexpr char kTvProperty[] = "nasTvScope";
}

LayoutMode layoutModeOf(double width) {
    // NaN fails every comparison, so without its own test it would fall through to expanded.
    if (std::isnan(width) || width < 600) return LayoutMode::compact;
    if (width < 1024) return LayoutMode::medium;
    return LayoutMode::expanded;
}

int gridColumns(double width) {
    switch (layoutModeOf(width)) {
    case LayoutMode::compact: return 2;
    case LayoutMode::medium: return 4;
    case LayoutMode::expanded: return 6;
    }
    return 2;
}

bool useTwoPane(double width) { return layoutModeOf(width) != LayoutMode::compact; }

TvScope::TvScope(QWidget* host, bool tv) : QObject(host), tv_(tv) { attachScope(host, kTvProperty, this); }

TvScope* TvScope::install(QWidget* host, bool tv) {
    // A second install on the same host updates the existing scope, so listeners connected to its
    // signal stay connected.
    if (TvScope* existing = attachedScope<TvScope>(host, kTvProperty)) {
        existing->setTv(tv);
        return existing;
    }
    return new TvScope(host, tv);
}

TvScope* TvScope::scopeOf(const QWidget* widget) { return nearestScope<TvScope>(widget, kTvProperty); }

bool TvScope::of(const QWidget* widget) {
    const TvScope* scope = scopeOf(widget);
    return scope && scope->tv();
}

void TvScope::setTv(bool tv) {
    if (tv == tv_) return;
    tv_ = tv;
    emit changed(tv);
}

}  // namespace nas::ui

#include "moc_layout_mode.cpp"
