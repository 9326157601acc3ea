/*
 * Checks lookup and comparison rules mostly through tables of inputs and expected answers: which
 * kind a file name has, which tab a location belongs to, when two bulk specs count as equal, and
 * when two URLs share an origin. Each table row prints its input on failure, so one bad row can be
 * found without a debugger. The bulk controller is the exception, as it holds state: its test is
 * one sequence in which each count builds on the calls before it.
 */
#include "core/url_origin.h"
#include "nas_ui/files/nas_file_kind.h"
#include "nas_ui/mobile/nas_bulk.h"
#include "nas_ui/mobile/nas_tab_bar.h"
#include "nas_ui/paint/color_math.h"

#include <gtest/gtest.h>

using namespace nas::ui;

// The directory flag wins over the extension, so "music.mp3" as a directory is a folder. Otherwise
// the text after the last dot decides, ignoring case: "backup.tar.gz" is judged by "gz". A name
// with nothing after its dot, or with its sole dot in front as in ".bashrc", has no known kind.
TEST(FileKind, LastExtensionDecides) {
    struct Case { const char* name; bool dir; NasFileKind kind; };
    const std::vector<Case> cases = {
        {"Photo.JPG", false, NasFileKind::image},     {"movie.ts", false, NasFileKind::video},
        {"backup.tar.gz", false, NasFileKind::archive}, {"README", false, NasFileKind::other},
        {"trailing.", false, NasFileKind::other},     {".bashrc", false, NasFileKind::other},
        {"report.xls", false, NasFileKind::other},    {"slides.pptx", false, NasFileKind::other},
        {"slides.ppt", false, NasFileKind::doc},      {"music.mp3", true, NasFileKind::folder},
        {"song.FLAC", false, NasFileKind::audio},     {"main.rs", false, NasFileKind::code},
        {"config.yaml", false, NasFileKind::code},    {"book.epub", false, NasFileKind::doc},
        {"", false, NasFileKind::other},
    };
    for (const auto& c : cases) EXPECT_EQ(nasFileKindOf(c.name, c.dir), c.kind) << c.name;
    EXPECT_EQ(nasFileKindBadge(NasFileKind::folder).color, argb(0xFFF59E0B));
    EXPECT_EQ(nasFileKindBadge(NasFileKind::other).icon, NasIcon::blankFile);
}

TEST(TabMatching, ExactPrefixAndAliases) {
    // Aliases belong to one tab: "lib:42" selects "home" through "lib", while "history" gets no
    // match from "lib:1". The id must be the whole text or end at a colon, which is why "homework"
    // and "library" fail.
    const NasTabAliases aliases = {{"home", {"lib", "recent"}}};
    struct Case { const char* tab; const char* current; bool match; };
    const std::vector<Case> cases = {
        {"home", "home", true},       {"home", "home:3", true},     {"home", "homework", false},
        {"home", "lib:42", true},     {"home", "lib", true},        {"home", "library", false},
        {"home", "recent:x", true},   {"history", "lib:1", false},  {"history", "history", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NasBottomTabBar::matches(c.tab, c.current, aliases), c.match) << c.tab << " / " << c.current;
    }
}

TEST(TabMatching, SelectedIndexPrefersActiveTabThenFirstMatchThenLast) {
    const std::vector<NasTabItem> tabs = {{"home", "Home", NasIcon::home}, {"history", "History", NasIcon::star},
                                          {"@more", "More", NasIcon::moreHoriz}};
    const NasTabAliases aliases = {{"home", {"lib"}}};
    // The optional last argument wins when it names a tab in the list. If it is absent from the
    // list, as in the "absent" case, matching by location decides as usual. With no match the last
    // index is the answer: 2 for three tabs, 1 for two.
    EXPECT_EQ(NasBottomTabBar::selectedIndex(tabs, "lib:7", aliases, std::nullopt), 0);
    EXPECT_EQ(NasBottomTabBar::selectedIndex(tabs, "history", aliases, std::nullopt), 1);
    EXPECT_EQ(NasBottomTabBar::selectedIndex(tabs, "home", aliases, QString("@more")), 2);
    EXPECT_EQ(NasBottomTabBar::selectedIndex(tabs, "settings", aliases, std::nullopt), 2);
    EXPECT_EQ(NasBottomTabBar::selectedIndex(tabs, "home", aliases, QString("absent")), 0);
    const std::vector<NasTabItem> noMore(tabs.begin(), tabs.begin() + 2);
    EXPECT_EQ(NasBottomTabBar::selectedIndex(noMore, "nowhere", aliases, std::nullopt), 1);
}

TEST(BulkSpec, SignatureIgnoresLabelsAndCallbacks) {
    NasBulkSpec spec{"3 selected", {{NasIcon::deleteIcon, "Delete", [] {}, true}, {NasIcon::share, "Share", {}, false}}, {}};
    // The icon numbers are put in as decimals, giving "3 selected|59506:true,59405:false". Title,
    // icon and enabled state are thus what makes two specs differ.
    const QString expected = QString("3 selected|%1:true,%2:false").arg(0xe872).arg(0xe80d);
    EXPECT_EQ(spec.signature(), expected);
    NasBulkSpec relabelled = spec;
    relabelled.actions[0].label = "Remove";
    EXPECT_EQ(relabelled.signature(), spec.signature());
    const NasBulkSpec empty{"none", {}, {}};
    // The separator stays even when there are no actions.
    EXPECT_EQ(empty.signature(), "none|");
}

TEST(BulkController, NotifiesOnlyOnRealChanges) {
    NasBulkController controller;
    int notified = 0;
    QObject::connect(&controller, &NasBulkController::changed, [&] { ++notified; });
    int firstCalls = 0;
    int secondCalls = 0;
    auto spec = [](std::function<void()> onDelete, bool enabled) {
        return NasBulkSpec{"2 selected", {{NasIcon::deleteIcon, "Delete", std::move(onDelete), enabled}}, {}};
    };
    controller.show(spec([&] { ++firstCalls; }, true));
    EXPECT_EQ(notified, 1);
    // Same signature with new callbacks: the old spec and its callbacks stay.
    controller.show(spec([&] { ++secondCalls; }, true));
    EXPECT_EQ(notified, 1);
    controller.spec()->actions[0].onPressed();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    // Title and icon are unchanged here; the enabled flag alone alters the signature, so this spec
    // replaces the old one.
    controller.show(spec([] {}, false));
    EXPECT_EQ(notified, 2);
    controller.hide();
    // The second hide finds nothing to remove and must stay silent, so the count goes from 2 to 3
    // and not to 4.
    controller.hide();
    EXPECT_EQ(notified, 3);
    EXPECT_FALSE(controller.spec().has_value());
}

TEST(ImageOrigin, SchemeHostCaseAndDefaultPorts) {
    struct Case { const char* a; const char* b; bool same; };
    const std::vector<Case> cases = {
        {"http://NAS.local/x.jpg", "http://nas.local", true},
        {"HTTP://nas.local:80/x", "http://nas.local", true},
        {"https://nas.local/x", "https://nas.local:443", true},
        {"https://nas.local/x", "http://nas.local", false},
        {"http://nas.local:8080/x", "http://nas.local", false},
        {"http://evil.example/x", "http://nas.local", false},
        {"http://nas.local.evil.example/x", "http://nas.local", false},
        {"/relative/path", "http://nas.local", false},
        {"http://nas.local/x", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(nas::sameOrigin(QUrl(c.a), QUrl(c.b)), c.same) << c.a << " vs " << c.b;
}
