/*
 * Builds the navigation menus of six feature areas as fixed data and finds them by app id. One
 * builder per area puts its sections together with the item and section helpers; appNavSpecs runs
 * the builders once, on first use, and keeps the results in a hash that appNavSpec searches.
 * Compact tabs, tab labels and tab covers name items by id as plain strings. Nothing here checks
 * those strings against the sections, so a renamed id has to be changed in each of these places.
 */
#include "nas_core/app_nav_spec.h"

#include <stdexcept>

namespace nas {

// Placeholders are passed over, so on the video spec "lib" gives null although an item with that
// id is in the list. The result points into this spec's own vectors and lasts only as long as they
// are left unchanged.
const NavItemSpec* AppNavSpec::itemById(const QString& id) const {
    for (const NavSectionSpec& section : sections) {
        for (const NavItemSpec& item : section.items) {
            if (!item.isDynamic() && item.id == id) return &item;
        }
    }
    return nullptr;
}

namespace {

// The first three members are filled by position, so their order here must stay that of
// NavItemSpec.
NavItemSpec item(const char* id, const char* labelKey, const char* icon, const char* requires_ = nullptr) {
    NavItemSpec spec{QLatin1String(id), QString(QLatin1String(labelKey)), QString(QLatin1String(icon))};
    // Without this test a null pointer would become an empty flag name, and the item would count
    // as having a requirement.
    if (requires_) spec.requires_ = QLatin1String(requires_);
    return spec;
}

NavSectionSpec section(const char* id, const char* labelKey, const char* icon, std::vector<NavItemSpec> items) {
    return NavSectionSpec{QLatin1String(id), QLatin1String(labelKey), QLatin1String(icon), std::move(items)};
}

// The braces fill AppNavSpec by position: app id, sections, compact tabs, tab labels, tab covers.
// The two empty pairs at the end mean that no tab has a label or cover of its own.
AppNavSpec syncSpec() {
    return {"sync",
            {section("main", "sync.menu.group", "sync",
                     {item("tasks", "sync.menu.tasks", "sync"), item("help", "sync.menu.help", "help_outline")})},
            {"tasks", "help"},
            {},
            {}};
}

// With no compact tabs listed, the single item is reached through the sections alone.
AppNavSpec blogSpec() {
    return {"blog",
            {section("content", "blog.nav.content", "podcast",
                     {item("aiNews", "blog.nav.aiNews", "newspaper_outlined")})},
            {},
            {},
            {}};
}

// The tabs draw on two sections: "playlists" comes from the second, the other named ones from the
// library. The "history" tab has a label key of its own, "music.nav.historyTab", while the menu
// item keeps "music.nav.history". "playlists" is both a section id and an item id, which does not
// clash because itemById compares items only.
AppNavSpec musicSpec() {
    return {"music",
            {section("library", "music.nav.library", "library_music_outlined",
                     {item("songs", "music.nav.songs", "music_note_outlined"),
                      item("favorites", "nav.favorites", "favorite_outline"),
                      item("history", "music.nav.history", "history_outlined"),
                      item("albums", "music.nav.albums", "album_outlined"),
                      item("artists", "music.nav.artists", "people_outlined"),
                      item("files", "nav.filesView", "folder_outlined")}),
             section("playlists", "ui.music.010", "queue_music",
                     {item("playlists", "ui.music.030", "queue_music_outlined")}),
             section("settings", "ui.settings.017", "settings_outlined",
                     {item("settings.source", "music.nav.sources", "folder_outlined"),
                      item("settings.app", "music.nav.appSettings", "tune"),
                      item("settings.client", "music.nav.cache", "devices")})},
            {"songs", "playlists", "favorites", "history", kMoreTab},
            {{"songs", "music.nav.songs"}, {"history", "music.nav.historyTab"}},
            {}};
}

// All five items are tabs, in menu order, so kMoreTab is not listed; an item added here without a
// tab would have no such entry to fall under.
AppNavSpec discoverSpec() {
    return {"discover",
            {section("explore", "discover.nav.explore", "travel_explore_outlined",
                     {item("discover", "ui.discover.006", "explore_outlined"),
                      item("pt", "discover.pt", "download_outlined"), item("rss", "discover.rss", "rss_feed")}),
             section("manage", "discover.nav.manage", "tune",
                     {item("tasks", "discover.tasks", "task_alt_outlined"),
                      item("settings", "discover.settings", "settings_outlined")})},
            {"discover", "pt", "rss", "tasks", "settings"},
            {},
            {}};
}

AppNavSpec videoSpec() {
    // Setting dynamicKey is what turns this into a placeholder; its label and icon stay unset. The
    // braces below copy it, so its fields must be filled before the return.
    NavItemSpec libraries{"lib"};
    libraries.dynamicKey = "video.libraries";
    libraries.idPrefix = "lib:";
    libraries.labelField = "name";
    libraries.kindField = "libType";
    // The "home" tab is labelled with the key of the whole libraries section and covers "lib".
    // That is the placeholder's own id, not the "lib:" prefix. The two jp items depend on the same
    // flag, "hasJpLibrary".
    return {"video",
            {section("libraries", "video.nav.libraries", "movie_outlined",
                     {item("home", "video.nav.home", "home_outlined"), libraries,
                      item("history", "video.nav.history", "history"),
                      item("favorites", "nav.favorites", "favorite_outline"),
                      item("jp_rank", "video.nav.jpRank", "leaderboard_outlined", "hasJpLibrary"),
                      item("jp_actor", "video.nav.jpActor", "people_outline", "hasJpLibrary"),
                      item("series", "video.nav.series", "video_library_outlined"),
                      item("browse", "video.browse.title", "photo_library_outlined")}),
             section("collections", "video.collection.group", "collections_bookmark_outlined",
                     {item("collections", "video.collection.title", "collections_bookmark_outlined"),
                      item("smartAlbums", "video.smart.title", "auto_awesome_outlined"),
                      item("duplicates", "video.duplicate.title", "content_copy_outlined")}),
             section("settings", "video.nav.settingsGroup", "settings_outlined",
                     {item("settings.library", "video.nav.librarySettings", "video_library_outlined"),
                      item("settings.app", "video.nav.appSettings", "tune"),
                      item("settings.client", "video.nav.clientSettings", "devices")})},
            {"home", "history", "collections", "favorites", kMoreTab},
            {{"home", "video.nav.libraries"}},
            {{"home", {"lib"}}}};
}

// The tabs start with "timeline" although "home" is the first menu item, and that tab takes the
// label key of the photos section, "ui.photo.041", in place of the item's "ui.photo.056". Of these
// items only "backup" depends on a flag.
AppNavSpec photoSpec() {
    return {"photo",
            {section("photos", "ui.photo.041", "photo_library_outlined",
                     {item("home", "photo.nav.home", "home_outlined"),
                      item("timeline", "ui.photo.056", "timeline_outlined"),
                      item("footprint", "ui.photo.021", "place_outlined"),
                      item("favorites", "nav.favorites", "favorite_outline"),
                      item("folders", "nav.filesView", "folder_outlined")}),
             section("memories", "ui.photo.026", "auto_stories_outlined",
                     {item("memory", "photo.nav.memory", "auto_stories_outlined"),
                      item("dayFrame", "photo.nav.dayFrame", "auto_awesome_mosaic_outlined"),
                      item("tickets", "photo.nav.tickets", "confirmation_number_outlined"),
                      item("year", "photo.nav.year", "bar_chart"),
                      item("timeContrast", "photo.nav.timeContrast", "history"),
                      item("journey", "photo.nav.journey", "travel_explore_outlined")}),
             section("albums", "ui.photo.053", "collections_bookmark_outlined",
                     {item("album", "ui.photo.053", "photo_album_outlined")}),
             section("ai", "photo.nav.ai", "auto_awesome_outlined",
                     {item("photoAiCenter", "photo.nav.aiCenter", "auto_awesome_outlined"),
                      item("assistant", "photo.nav.assistant", "help_outline"),
                      item("faces", "ui.photo.038", "face_retouching_natural_outlined"),
                      item("relations", "photo.relations.title", "hub_outlined"),
                      item("scenes", "ui.photo.036", "landscape_outlined"),
                      item("activities", "photo.nav.activities", "sports_handball_outlined"),
                      item("smartRules", "photo.smartRule.title", "rule"), item("search", "common.search", "search"),
                      item("gps", "photo.nav.gps", "gps_fixed_outlined"),
                      item("cleanup", "photo.nav.similarCleanup", "cleaning_services_outlined"),
                      item("duplicateInsight", "photo.nav.duplicateInsight", "content_copy_outlined")}),
             section("settings", "ui.settings.017", "settings_outlined",
                     {item("source", "photo.nav.source", "folder_special_outlined"),
                      item("preview", "photo.nav.preview", "photo_size_select_large_outlined"),
                      item("aiSettings", "photo.nav.aiSettings", "tag_faces_outlined"),
                      item("models", "photo.nav.models", "sparkles"),
                      item("trash", "photo.nav.trash", "delete_sweep_outlined"),
                      item("backup", "photo.nav.backup", "cloud_upload_outlined", "mobileApp")})},
            {"timeline", "footprint", "album", "photoAiCenter", kMoreTab},
            {{"timeline", "ui.photo.041"}},
            {}};
}

}  // namespace

// The static local is filled once, even when several threads make the first call together, and is
// const from then on. References to its specs, and pointers from itemById on them, therefore stay
// valid until the program's statics are destroyed.
const QHash<QString, AppNavSpec>& appNavSpecs() {
    static const QHash<QString, AppNavSpec> specs = [] {
        QHash<QString, AppNavSpec> map;
        for (AppNavSpec spec : {photoSpec(), videoSpec(), discoverSpec(), musicSpec(), blogSpec(), syncSpec()}) {
            // Each spec is stored under its own appId; if two builders gave the same one, the
            // later would replace the earlier.
            map.insert(spec.appId, std::move(spec));
        }
        return map;
    }();
    return specs;
}

// A registered app need not have a menu: "files" is in AppRegistry but has no builder here, so
// asking for it throws. The end check must come before the dereference.
const AppNavSpec& appNavSpec(const QString& appId) {
    const auto it = appNavSpecs().constFind(appId);
    if (it == appNavSpecs().constEnd()) throw std::out_of_range("no navigation spec for " + appId.toStdString());
    return *it;
}

}  // namespace nas
