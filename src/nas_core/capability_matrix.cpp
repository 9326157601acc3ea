/*
 * Records how completely features work on each kind of client, in a table built once on first use.
 * One row may cover several apps, which forApp resolves by searching the rows in order.
 */
#include "nas_core/capability_matrix.h"

namespace nas {

CapabilityLevel CapabilityEntry::levelOn(CapabilityEndpoint endpoint) const {
    const auto it = levels.find(endpoint);
    return it == levels.end() ? CapabilityLevel::none : it->second;
}

namespace {

// Levels in the order desktop, mobile, web, tvAndroid, tvApple, harmony.
CapabilityEntry entry(const char* id, const char* nameKey, QStringList appIds,
                      std::array<CapabilityLevel, 6> perEndpoint) {
    CapabilityEntry e{QLatin1String(id), QLatin1String(nameKey), std::move(appIds), {}};
    // The position becomes the enum value, so the columns must follow CapabilityEndpoint: the
    // files row has N at index 4, hence none on tvApple.
    for (size_t i = 0; i < perEndpoint.size(); ++i) e.levels[static_cast<CapabilityEndpoint>(i)] = perEndpoint[i];
    return e;
}

}  // namespace

const std::vector<CapabilityEntry>& CapabilityMatrix::entries() {
    constexpr auto F = CapabilityLevel::full;
    constexpr auto L = CapabilityLevel::limited;
    constexpr auto N = CapabilityLevel::none;
    static const std::vector<CapabilityEntry> rows = {
        entry("files", "app.files", {"files"}, {F, F, L, L, N, F}),
        entry("photo", "app.photo", {"photo"}, {F, F, F, F, F, F}),
        entry("video", "app.video", {"video"}, {F, F, F, F, F, F}),
        entry("music", "app.music", {"music"}, {F, F, F, F, F, F}),
        entry("terminal", "app.terminal", {"terminal"}, {F, N, N, N, N, N}),
        entry("system", "app.settings", {"settings", "accounts", "monitor"}, {F, N, L, N, L, N}),
    };
    return rows;
}

// "monitor" finds the "system" row, limited on web. An app in no row, such as "blog", gives null,
// which callers must tell apart from a level of none.
const CapabilityEntry* CapabilityMatrix::forApp(const QString& appId) {
    for (const CapabilityEntry& e : entries()) {
        if (e.appIds.contains(appId)) return &e;
    }
    return nullptr;
}

}  // namespace nas
