/*
 * Checks the fixed tables that describe the apps: which apps are registered, where each is
 * offered, how it looks and what it can do on each kind of client. The tests read static lookups
 * and build no widgets, so they need no fixture and no order of calls. The registry is the common
 * thread: its ids lead to routes and name keys, its icon names must be found in the icon table,
 * and capability rows are looked up by app id. Lookups answer an unknown key in two ways, with a
 * null pointer or with a fallback value, and both are pinned here.
 */
#include "core/app_visibility.h"
#include "nas_core/app_registry.h"
#include "nas_core/capability_matrix.h"
#include "shell/app_visuals.h"

#include <QSet>
#include <gtest/gtest.h>

namespace nas {
namespace {

QStringList idsOf(const std::vector<AppDescriptor>& apps) {
    QStringList ids;
    for (const AppDescriptor& d : apps) ids << d.id;
    return ids;
}

// The order is part of the contract, since the lists are compared element by element. Keys and
// routes must follow from the id: "photo" gives "app.photo" and "/photo". A new app therefore
// needs a place in the expected list.
TEST(AppRegistry, ListsTheFourteenAppsInOrderWithDerivedKeysAndRoutes) {
    const QStringList expected = {"photo", "files", "video", "discover", "music", "blog", "ai",
                                  "monitor", "sync", "transfer", "transmission", "accounts", "terminal", "settings"};
    EXPECT_EQ(idsOf(AppRegistry::all()), expected);
    for (const AppDescriptor& d : AppRegistry::all()) {
        EXPECT_EQ(d.nameKey, "app." + d.id);
        EXPECT_EQ(d.route, "/" + d.id);
        EXPECT_TRUE(d.supports(ClientEndpoint::desktop)) << d.id.toStdString();
        EXPECT_EQ(d.visible, d.id != "ai");
    }
}

TEST(AppRegistry, LookupIsExactAndFindsTheHiddenApp) {
    ASSERT_NE(AppRegistry::byId("ai"), nullptr);
    EXPECT_FALSE(AppRegistry::byId("ai")->visible);
    // Case counts: "Photo" does not find "photo". A miss gives null, so callers must check before
    // using the result.
    EXPECT_EQ(AppRegistry::byId("Photo"), nullptr);
    EXPECT_EQ(AppRegistry::byId(""), nullptr);
    // Visibility on this client does not look at the visible flag.
    EXPECT_EQ(visibleAppsOnThisClient(AppRegistry::all()).size(), AppRegistry::all().size());
    EXPECT_FALSE(isMobileApp());
}

TEST(AppRegistry, EndpointsDecideWhereAnAppIsOffered) {
    struct Case {
        const char* id;
        ClientEndpoint endpoint;
        bool offered;
    };
    const Case cases[] = {
        {"photo", ClientEndpoint::appleTv, true},  {"discover", ClientEndpoint::tv, false},
        {"discover", ClientEndpoint::web, true},   {"sync", ClientEndpoint::tablet, false},
        {"terminal", ClientEndpoint::web, false},  {"accounts", ClientEndpoint::mobile, false},
        {"settings", ClientEndpoint::tv, true},
    };
    // The result of byId is used without a null check, so an id added to this table must be
    // registered.
    for (const Case& c : cases) EXPECT_EQ(AppRegistry::byId(c.id)->supports(c.endpoint), c.offered) << c.id;
}

TEST(AppVisuals, GroupsAndAccentsFallBackForUnknownIds) {
    EXPECT_EQ(AppVisuals::groupOf("photo"), AppGroup::media);
    EXPECT_EQ(AppVisuals::groupOf("files"), AppGroup::data);
    EXPECT_EQ(AppVisuals::groupOf("home"), AppGroup::system);
    EXPECT_EQ(AppVisuals::groupOf("nope"), AppGroup::system);
    EXPECT_EQ(appGroupI18nKey(AppGroup::service), "nav.group.service");

    const auto settings = AppVisuals::accentFor("settings");
    EXPECT_EQ(settings.first.rgba(), 0xFF94A3B8u);
    EXPECT_EQ(settings.second.rgba(), 0xFF64748Bu);
    const auto unknown = AppVisuals::accentFor("home");
    // The fallback pair starts with the colour that ends the settings pair, 0xFF64748B, so
    // comparing one colour alone could not tell the two apart.
    EXPECT_EQ(unknown.first.rgba(), 0xFF64748Bu);
    EXPECT_EQ(unknown.second.rgba(), 0xFF475569u);
}

TEST(AppVisuals, IconTableHasEveryKeyOnceAndAliasesShareTheirPartnersGlyph) {
    const QStringList keys = AppVisuals::iconKeys();
    EXPECT_EQ(keys.size(), 71);
    // A set drops duplicates, so equal sizes prove that no key is listed twice.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    for (const AppDescriptor& d : AppRegistry::all()) EXPECT_TRUE(AppVisuals::iconOrNull(d.icon)) << d.icon.toStdString();

    const std::pair<const char*, const char*> aliases[] = {
        {"download", "download_outlined"}, {"folder", "folder_outlined"},     {"gear", "settings_outlined"},
        {"movie", "movie_outlined"},       {"music", "library_music_outlined"}, {"photo", "photo_library_outlined"},
        {"sparkles", "auto_awesome_outlined"},
    };
    for (const auto& [alias, partner] : aliases) EXPECT_EQ(AppVisuals::iconFor(alias), AppVisuals::iconFor(partner)) << alias;
    EXPECT_NE(AppVisuals::iconFor("home"), AppVisuals::iconFor("home_outlined"));

    // iconOrNull reports a miss, while iconFor hides it behind the apps grid. Registry icons are
    // checked with iconOrNull above, because iconFor would let a misspelt name pass.
    EXPECT_FALSE(AppVisuals::iconOrNull(""));
    EXPECT_EQ(AppVisuals::iconFor(""), AppVisuals::kAppsGrid);
    EXPECT_EQ(AppVisuals::iconFor("not_an_icon"), AppVisuals::kAppsGrid);
}

// Rows are found by the apps they cover and not by their own id: "monitor" leads to the row
// "system". An app without a row, such as "sync", gives null.
TEST(CapabilityMatrix, RowsCoverTheirAppsAndMissingLevelsAreNone) {
    ASSERT_NE(CapabilityMatrix::forApp("monitor"), nullptr);
    EXPECT_EQ(CapabilityMatrix::forApp("monitor")->id, "system");
    EXPECT_EQ(CapabilityMatrix::forApp("monitor")->nameKey, "app.settings");
    EXPECT_EQ(CapabilityMatrix::forApp("sync"), nullptr);
    EXPECT_EQ(CapabilityMatrix::forApp("files")->levelOn(CapabilityEndpoint::web), CapabilityLevel::limited);
    EXPECT_EQ(CapabilityMatrix::forApp("terminal")->levelOn(CapabilityEndpoint::mobile), CapabilityLevel::none);
    for (const CapabilityEntry& e : CapabilityMatrix::entries()) {
        EXPECT_EQ(e.levelOn(CapabilityEndpoint::desktop), CapabilityLevel::full) << e.id.toStdString();
    }
    // This row names a level for web only, so asking for desktop must give none and not the web
    // level.
    const CapabilityEntry partial{"x", "app.x", {"x"}, {{CapabilityEndpoint::web, CapabilityLevel::full}}};
    EXPECT_EQ(partial.levelOn(CapabilityEndpoint::desktop), CapabilityLevel::none);
}

}  // namespace
}  // namespace nas
