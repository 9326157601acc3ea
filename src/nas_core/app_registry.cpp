/*
 * Holds the fixed table of the server's apps and finds entries in it by id. Each row passes
 * through a helper that derives the name key and route from the id; the table is built on the
 * first call of AppRegistry::all() and then shared, so pointers from byId stay valid while it
 * lives.
 */
#include "nas_core/app_registry.h"

namespace nas {

// The enum value is the index, so the names must follow the order of AppGroup: data is 1 and gives
// "nav.group.data".
QString appGroupI18nKey(AppGroup group) {
    static const std::array<const char*, 4> names = {"media", "data", "service", "system"};
    return QStringLiteral("nav.group.") + QLatin1String(names[static_cast<size_t>(group)]);
}

namespace {

using E = ClientEndpoint;
const std::set<ClientEndpoint> kAllEndpoints = {E::desktop, E::tablet, E::mobile, E::tv, E::web, E::appleTv};
// Leaves out both tv and appleTv.
const std::set<ClientEndpoint> kNoTv = {E::desktop, E::tablet, E::mobile, E::web};
const std::set<ClientEndpoint> kLargeScreens = {E::desktop, E::tablet, E::web};
const std::set<ClientEndpoint> kDesktopOnly = {E::desktop};

// The id "photo" gives the name key "app.photo" and the route "/photo", so changing an id changes
// all three.
AppDescriptor app(const char* id, const char* icon, AppGroup group, quint32 accent1, quint32 accent2,
                  const std::set<ClientEndpoint>& endpoints, bool visible = true) {
    const QString name = QLatin1String(id);
    return AppDescriptor{name, "app." + name, "/" + name, QLatin1String(icon), group, {accent1, accent2},
                         endpoints, visible};
}

}  // namespace

const std::vector<AppDescriptor>& AppRegistry::all() {
    using G = AppGroup;
    // The row order is the list order. "ai" is the one row with visible false; byId still returns
    // it.
    static const std::vector<AppDescriptor> apps = {
        app("photo", "photo", G::media, 0xFFFF6B6B, 0xFFFF9F43, kAllEndpoints),
        app("files", "folder", G::data, 0xFF3B82F6, 0xFF60A5FA, kAllEndpoints),
        app("video", "movie", G::media, 0xFF6366F1, 0xFF9F7AEA, kAllEndpoints),
        app("discover", "compass", G::media, 0xFFF59E0B, 0xFFF97316, kNoTv),
        app("music", "music", G::media, 0xFF06B6D4, 0xFF3B82F6, kAllEndpoints),
        app("blog", "podcast", G::media, 0xFF8B5CF6, 0xFFEC4899, kNoTv),
        app("ai", "sparkles", G::system, 0xFFA855F7, 0xFF6366F1, kLargeScreens, false),
        app("monitor", "pulse", G::system, 0xFFEF4444, 0xFFF97316, kLargeScreens),
        app("sync", "sync", G::service, 0xFF8B5CF6, 0xFF6366F1, kDesktopOnly),
        app("transfer", "transfer", G::service, 0xFF22C55E, 0xFF84CC16, kNoTv),
        app("transmission", "download", G::service, 0xFF0EA5E9, 0xFF22D3EE, kNoTv),
        app("accounts", "users", G::service, 0xFF64748B, 0xFF94A3B8, kLargeScreens),
        app("terminal", "terminal", G::service, 0xFF475569, 0xFF1E293B, kDesktopOnly),
        app("settings", "gear", G::system, 0xFF94A3B8, 0xFF64748B, kAllEndpoints),
    };
    return apps;
}

const AppDescriptor* AppRegistry::byId(const QString& id) {
    for (const AppDescriptor& d : all()) {
        if (d.id == id) return &d;
    }
    return nullptr;
}

}  // namespace nas
