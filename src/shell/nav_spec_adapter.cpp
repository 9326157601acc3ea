/*
 * Turns an app's navigation spec into the groups the side navigation shows, and holds which item
 * is selected. Labels are translated at call time, so a language change needs the groups built
 * again.
 */
#include "shell/nav_spec_adapter.h"

#include "nas_core/i18n.h"
#include "shell/app_visuals.h"

namespace nas {

QString navItemLabel(const AppNavSpec& spec, const QString& itemId, const std::optional<QString>& fallback) {
    for (const NavSectionSpec& section : spec.sections) {
        for (const NavItemSpec& item : section.items) {
            if (!item.isDynamic() && item.id == itemId && item.labelKey) return tr(*item.labelKey);
        }
    }
    return fallback.value_or(itemId);
}

std::vector<ui::NasNavGroup> buildNavGroups(const AppNavSpec& spec, const QSet<QString>& features,
                                            const NavDynamicEntries& dynamicEntries) {
    // A missing or unknown icon key still gets a glyph, the circle outline.
    const auto glyph = [](const QString& key) { return AppVisuals::iconOrNull(key).value_or(AppVisuals::kCircleOutline); };
    std::vector<ui::NasNavGroup> groups;
    for (const NavSectionSpec& section : spec.sections) {
        std::vector<ui::NasNavEntry> entries;
        for (const NavItemSpec& item : section.items) {
            // The feature check comes first, so it also drops a dynamic item with all its entries.
            if (item.requires_ && !features.contains(*item.requires_)) continue;
            if (!item.isDynamic()) {
                entries.push_back({item.id, tr(item.labelKey.value_or(QString())), glyph(item.icon.value_or(QString()))});
                continue;
            }
            const auto list = dynamicEntries.constFind(*item.dynamicKey);
            if (list == dynamicEntries.constEnd()) continue;
            for (const NavDynamicEntry& entry : *list) {
                // With prefix `lib-`, an entry `7` becomes item `lib-7`; without a prefix the id
                // stays `7`.
                entries.push_back({item.idPrefix.value_or(QString()) + entry.id, entry.label, glyph(entry.icon)});
            }
        }
        if (!entries.empty()) groups.push_back({tr(section.labelKey), std::move(entries)});
    }
    return groups;
}

void NavSelection::select(const QString& id) {
    if (_value == id) return;
    // Stored before the signal, so that slots reading `value()` see the new id.
    _value = id;
    emit changed(id);
}

}  // namespace nas

#include "moc_nav_spec_adapter.cpp"
