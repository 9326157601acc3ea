/*
 * Checks the navigation data of six app areas and the steps that turn it into what the sidebar
 * shows. A spec found by app id holds sections of items, and buildNavGroups turns these into
 * groups of labelled entries, given a set of feature flags and the dynamic entries to fill in. The
 * tests look at the raw specs first, then at single lookups and labels, then at whole built
 * groups, and last at the selection object that signals a changed id.
 */
#include "nas_core/app_nav_spec.h"
#include "nas_core/i18n.h"
#include "shell/app_visuals.h"
#include "shell/nav_spec_adapter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace nas {
namespace {

// Reads the group with at(), so a missing group throws and fails the test instead of reading past
// the end.
QStringList entryIds(const std::vector<ui::NasNavGroup>& groups, size_t group) {
    QStringList ids;
    for (const ui::NasNavEntry& e : groups.at(group).entries) ids << e.id;
    return ids;
}

TEST(NavSpecs, EveryAreaHasASpecWhoseTabsAreItsItems) {
    // Compared as whole sets, so adding or dropping an area fails here until the list is updated.
    EXPECT_EQ(QSet<QString>(appNavSpecs().keyBegin(), appNavSpecs().keyEnd()),
              (QSet<QString>{"photo", "video", "discover", "music", "blog", "sync"}));
    for (const AppNavSpec& spec : appNavSpecs()) {
        for (const QString& tab : spec.compactTabs) {
            // kMoreTab is the one tab allowed to have no item behind it.
            if (tab != kMoreTab) {
                EXPECT_TRUE(spec.itemById(tab)) << spec.appId.toStdString() << "/" << tab.toStdString();
            }
        }
        for (const NavSectionSpec& section : spec.sections) {
            for (const NavItemSpec& item : section.items) {
                if (item.icon) {
                    EXPECT_TRUE(AppVisuals::iconOrNull(*item.icon)) << item.icon->toStdString();
                }
            }
        }
    }
    // An id without a spec throws; callers get no empty spec back.
    EXPECT_THROW(appNavSpec("files"), std::out_of_range);
}

TEST(NavSpecs, LookupsSkipTheDynamicPlaceholder) {
    const AppNavSpec& video = appNavSpec("video");
    EXPECT_EQ(video.itemById("lib"), nullptr);
    EXPECT_EQ(video.itemById("lib:1"), nullptr);
    struct Case {
        const char* id;
        std::optional<QString> fallback;
        QString expected;
    };
    // The label is the translated item text if the id is found, else the fallback, else the id
    // itself: "lib:7" gives "Films", "nowhere" stays "nowhere".
    const Case cases[] = {
        {"history", std::nullopt, tr("video.nav.history")},
        {"lib", std::nullopt, "lib"},
        {"lib:7", QString("Films"), "Films"},
        {"nowhere", std::nullopt, "nowhere"},
    };
    for (const Case& c : cases) EXPECT_EQ(navItemLabel(video, c.id, c.fallback), c.expected) << c.id;
}

TEST(BuildNavGroups, ExpandsDynamicEntriesAndHonoursFeatureFlags) {
    // The key names the source of the entries; each one has an id, a label and an icon key.
    const NavDynamicEntries libraries = {
        {"video.libraries",
         {{"1", "Films", "movie_outlined"}, {"2", "Shows", "live_tv_outlined"}, {"3", "Odd", "no_such_icon"}}}};
    const auto plain = buildNavGroups(appNavSpec("video"), {}, libraries);
    // The entries take the placeholder's place between home and history, and id "1" becomes
    // "lib:1".
    EXPECT_EQ(entryIds(plain, 0), (QStringList{"home", "lib:1", "lib:2", "lib:3", "history", "favorites", "series", "browse"}));
    EXPECT_EQ(plain[0].entries[1].label, "Films");  // untranslated
    // Entry 3 is lib:3, whose icon key is unknown, so it gets the circle outline.
    EXPECT_EQ(plain[0].entries[3].icon, AppVisuals::kCircleOutline);
    EXPECT_EQ(plain[0].title, tr("video.nav.libraries"));

    const auto withJp = buildNavGroups(appNavSpec("video"), {"hasJpLibrary"}, {});
    // Without dynamic entries the placeholder vanishes, while the flag lets in the two jp items at
    // their place in the spec.
    EXPECT_EQ(entryIds(withJp, 0), (QStringList{"home", "history", "favorites", "jp_rank", "jp_actor", "series", "browse"}));

    const auto photo = buildNavGroups(appNavSpec("photo"), {}, {});
    ASSERT_EQ(photo.size(), 5u);
    EXPECT_EQ(entryIds(photo, 4), (QStringList{"source", "preview", "aiSettings", "models", "trash"}));
    EXPECT_EQ(entryIds(buildNavGroups(appNavSpec("photo"), {"mobileApp"}, {}), 4).last(), "backup");
}

TEST(BuildNavGroups, AnEmptySectionIsLeftOut) {
    // The section's only item needs "flag"; without it no entry remains and the group goes too.
    AppNavSpec spec{"x", {{"only", "k", "sync", {NavItemSpec{"gated", "k", "sync", {}, {}, {}, {}, "flag"}}}}, {}, {}, {}};
    EXPECT_TRUE(buildNavGroups(spec, {}, {}).empty());
    EXPECT_EQ(buildNavGroups(spec, {"flag"}, {}).size(), 1u);
}

TEST(NavSelection, NotifiesOnlyOnChange) {
    NavSelection selection(QString("home"));
    QSignalSpy spy(&selection, &NavSelection::changed);
    selection.select("home");
    EXPECT_EQ(spy.count(), 0);
    selection.select("album");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(selection.value(), "album");
}

}  // namespace
}  // namespace nas
