/*
 * Checks the text rules behind the sync wizard and its folder picker without opening a window.
 * Tables pair what a user types with the expected result for stored folders, pattern lists,
 * numbers, start folders and crumbs. Tests of translated texts use the fixture, which loads
 * English first; the others need no language. Failure texts are checked for server replies,
 * connection errors and unknown exceptions.
 */
#include "features/sync/sync_remote_paths.h"
#include "features/sync/sync_wizard_rules.h"
#include "nas_core/api/api_error.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"
#include "support/server_words.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

class SyncWizardRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader must be set before load, which reads the language through it.
        I18n::instance().setLoader(loadLocaleAsset);
        test::runTask(I18n::instance().load(QStringLiteral("en-US")));
    }
    // I18n is one shared instance, so the language is dropped again for the tests that follow.
    void TearDown() override { I18n::instance().reset(); }
};

TEST(SyncWizardText, RemoteFolderAsStored) {
    // A path with a drive and separator, or with two leading separators, is absolute and gets
    // forward slashes. Anything else loses a leading slash but keeps its backslashes and a
    // trailing slash: "/a/b/" becomes "a/b/".
    const std::pair<const char*, const char*> cases[] = {
        {"  /photos/2024  ", "photos/2024"},
        {"/a/b/", "a/b/"},
        {"D:\\Backup\\pc", "D:/Backup/pc"},
        {"d:/x", "d:/x"},
        {"\\\\host\\share", "//host/share"},
        {"//host/share\\x", "//host/share/x"},
        {"photos\\2024", "photos\\2024"},  // relative: kept as typed
        {"C:", "C:"},                       // no separator after the colon: relative
        {"   ", ""},
    };
    for (const auto& [typed, stored] : cases) EXPECT_EQ(normalizeSyncRemoteDir(typed), stored) << typed;
}

TEST(SyncWizardText, PatternLinesAndPresets) {
    // Lines are trimmed, including the carriage return, and blank ones dropped; order and
    // duplicates stay.
    EXPECT_EQ(syncPatternLines("a\n\n  b  \r\na"), QStringList({"a", "b", "a"}));
    EXPECT_TRUE(syncPatternLines(" \n ").isEmpty());
    const std::tuple<const char*, const char*, const char*> presets[] = {
        {"", ".git", ".git"},
        {"x\n\n", ".git", "x\n.git"},
        {" x \n.git", ".git", " x \n.git"},  // already there: the text stays as typed
        {"a\n *.tmp ", "*.tmp", "a\n *.tmp "},
    };
    // Blank lines are removed only when the preset is really added; a line that matches after
    // trimming leaves the text untouched.
    for (const auto& [before, preset, after] : presets) EXPECT_EQ(withSyncPreset(before, preset), after) << before;
    EXPECT_EQ(syncExcludePresets(), QStringList({"node_modules", "*.tmp", "*.log", ".git", ".DS_Store", "Thumbs.db", "@eaDir"}));
}

TEST(SyncWizardText, TypedNumbersAndExtensions) {
    // Text that is no whole number gives 0, as "1.5" does, while a negative number passes through
    // unchanged.
    const std::pair<const char*, qint64> numbers[] = {{"15", 15}, {" 7 ", 7}, {"", 0}, {"abc", 0}, {"1.5", 0}, {"-3", -3}};
    for (const auto& [typed, value] : numbers) EXPECT_EQ(parseSyncWholeNumber(typed), value) << typed;
    // Only one leading dot is removed, so "..x" becomes ".x".
    EXPECT_EQ(parseSyncExtensions(" .JPG, png, , .tmp ,..x"), QStringList({"JPG", "png", "tmp", ".x"}));
    EXPECT_TRUE(parseSyncExtensions(" , ").isEmpty());
}

TEST_F(SyncWizardRules, FilterSummaryShowsOnlyActiveParts) {
    const SyncFilterConfig none;
    // A part is shown only if its switch is on and it has a value: a size other than 0, or at
    // least one extension.
    const std::pair<SyncFilterConfig, const char*> cases[] = {
        {none, "No file filter"},
        {none.copyWith({.excludeSmallEnabled = true}), "No file filter"},  // on with size 0: saved, not shown
        {none.copyWith({.excludeSmallEnabled = false, .excludeSmallSize = 4}), "No file filter"},
        {none.copyWith({.excludeExtensionEnabled = true}), "No file filter"},
        {none.copyWith({.excludeSmallEnabled = true, .excludeSmallSize = 4, .excludeLargeEnabled = true, .excludeLargeSize = 2,
                        .excludeLargeUnit = "GB", .excludeHidden = true, .excludeExtensionEnabled = true,
                        .excludeExtensions = QStringList{"jpg", "tmp"}}),
         "Filter: Skip files smaller than 4 KB · Skip files larger than 2 GB · Skip hidden files · Skip extensions jpg, tmp"},
    };
    for (const auto& [filter, text] : cases) EXPECT_EQ(syncFilterSummary(filter), text);
}

TEST_F(SyncWizardRules, PathSummary) {
    // " / " is empty once trimmed and stripped of its slash, so both sides count as missing; a
    // single missing side shows a dash.
    EXPECT_EQ(syncPathSummary(" ", " / "), "Choose both folders");
    EXPECT_EQ(syncPathSummary(" D:\\a ", ""), "D:\\a  →  NAS: —");
    EXPECT_EQ(syncPathSummary("", "\\\\nas\\x"), "—  →  NAS: //nas/x");
}

TEST(SyncPickerPaths, AbsoluteFormsAndPosix) {
    for (const char* p : {"D:\\x", "d:/", "//host", "\\\\host\\s", "  C:/a"}) EXPECT_TRUE(isAbsoluteSyncRemotePath(p)) << p;
    // "1:/x" fails because a drive must be a letter, and "C:" because no separator follows.
    for (const char* p : {"/home/a", "C:", "photos", "", "1:/x"}) EXPECT_FALSE(isAbsoluteSyncRemotePath(p)) << p;
    // Trailing slashes are cut here, except at a drive root: "c:" even gains one, while a lone "/"
    // becomes empty.
    const std::pair<const char*, const char*> posix[] = {
        {"D:\\Data\\", "D:/Data"}, {"C:\\", "C:/"}, {"c:", "c:/"}, {"\\\\host\\share", "//host/share"}, {" /a/b// ", "/a/b"}, {"/", ""},
    };
    for (const auto& [in, out] : posix) EXPECT_EQ(syncRemoteToPosix(in), out) << in;
    EXPECT_EQ(joinSyncRemote("D:/", "x"), "D:/x");
    EXPECT_EQ(joinSyncRemote("", "x"), "x");
    // A parent made only of slashes counts as none, so no slash is put before the name.
    EXPECT_EQ(joinSyncRemote("//", "x"), "x");
}

TEST(SyncPickerPaths, StartFolder) {
    // Absolute paths open as they are. The rest goes below the home folder, even with a leading
    // slash, and the slash ending "/home/ann/" is not doubled.
    const std::pair<const char*, const char*> cases[] = {
        {"photos/2024", "/home/ann/photos/2024"},
        {"//photos/2024", "//photos/2024"},  // a share path
        {"/photos/2024", "/home/ann/photos/2024"},
        {"D:\\Backup\\", "D:/Backup"},
        {"C:", "/home/ann/C:"},
    };
    for (const auto& [typed, start] : cases) EXPECT_EQ(syncPickerStartFolder(typed, "/home/ann/"), start) << typed;
}

TEST(SyncPickerPaths, CrumbsOpenTheFolderTheyName) {
    using Crumbs = std::vector<SyncPickerCrumb>;
    // Each crumb pairs a label with the path it opens. The first one of a path without a leading
    // slash keeps a slash at its end, as in "D:/" and "docs/".
    const std::pair<const char*, Crumbs> cases[] = {
        {"D:/Data/photos", {{"D:", "D:/"}, {"Data", "D:/Data"}, {"photos", "D:/Data/photos"}}},
        {"C:/", {{"C:", "C:/"}}},
        {"//host/share/a", {{"host", "//host"}, {"share", "//host/share"}, {"a", "//host/share/a"}}},
        {"/home/ann", {{"home", "/home"}, {"ann", "/home/ann"}}},
        {"docs/x", {{"docs", "docs/"}, {"x", "docs/x"}}},
        {"", {}},
    };
    for (const auto& [current, crumbs] : cases) EXPECT_EQ(syncPickerCrumbs(current), crumbs) << current;
}

TEST_F(SyncWizardRules, FailureTexts) {
    const ApiError server(404, "not_found", "no such folder");
    EXPECT_EQ(syncFailureText(server), toldByServer(404, "no such folder"));
    EXPECT_EQ(describeSyncPickerFailure(server), "Could not load: " + toldByServer(404, "no such folder"));
    // The transport's own "connection refused" must not appear; the translated text replaces it.
    EXPECT_EQ(describeSyncPickerFailure(TransportError(TransportError::Kind::ConnectionFailed, "connection refused")),
              "Could not load: " + tr("error.cannotConnect"));
    // A library's own words are for the log.
    EXPECT_EQ(describeSyncPickerFailure(std::runtime_error("boom")), "Could not load: " + tr("error.unexpected"));
}

}  // namespace
}  // namespace nas
