// The photo shell: every navigation id reaches its page (or the pending pane), the home page's links switch the
// area, and the backup page is routed although the navigation does not list it.
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_tab.h"
#include "features/photo/maps/footprint_map_page.h"
#include "features/photo/maps/photo_geo_page.h"
#include "features/photo/maps/photo_journey_page.h"
#include "features/photo/intelligence/photo_ai_center_page.h"
#include "features/photo/intelligence/photo_assistant_page.h"
#include "features/photo/intelligence/photo_cleanup_page.h"
#include "features/photo/intelligence/photo_duplicate_insight_page.h"
#include "features/photo/intelligence/photo_face_relations_page.h"
#include "features/photo/intelligence/photo_models_page.h"
#include "features/photo/intelligence/photo_smart_page.h"
#include "features/photo/memories/annual/photo_annual_report.h"
#include "features/photo/memories/photo_day_frame_page.h"
#include "features/photo/memories/photo_memory_page.h"
#include "features/photo/memories/photo_on_this_day_page.h"
#include "features/photo/memories/photo_tickets_page.h"
#include "features/photo/memories/photo_time_contrast_page.h"
#include "features/photo/photo_folders_page.h"
#include "features/photo/photo_home_page.h"
#include "features/photo/photo_panel.h"
#include "features/photo/photo_preview_settings_page.h"
#include "features/photo/backup/photo_backup_page.h"
#include "features/photo/photo_shell_page.h"
#include "features/photo/intelligence/settings/photo_ai_settings_page.h"
#include "features/photo/photo_source_page.h"
#include "features/photo/photo_trash_page.h"
#include "features/photo/shared/photo_links.h"
#include "features/photo/shared/photo_pending_pane.h"
#include "nas_core/app_nav_spec.h"
#include "photo_page_fixture.h"
#include "shell/app_nav_shell.h"
#include "shell/full_window_route.h"
#include "shell/nav_spec_adapter.h"

#include <QLabel>

namespace nas::test {
namespace {

// Checks which widget the photo shell gives for a navigation id and how its navigation moves
// between them. Some tests call _content() directly and own the widget it returns; others go
// through the shell's selection and wait until its navigation has followed. The link tests replace
// a function slot that outlives a single test, so they clear it before and after use. The last
// test looks at the panel's head row by itself, without a shell.
class PhotoShellTest : public PhotoPageTest {
protected:
    PhotoShellPage* open() { return host(new PhotoShellPage(context(), settings.store)); }
};

// A null widget gives false and a subclass of Page gives true, as with qobject_cast. Each instance
// is a plain function, so it fits into the table of checks below.
template <class Page>
bool is(QWidget* w) {
    return qobject_cast<Page*>(w) != nullptr;
}

TEST_F(PhotoShellTest, EveryIdOfTheTableGivesItsPage) {
    PhotoShellPage* shell = open();
    // Maps an id to the check its page must pass. Favorites and album share the PhotoPage class,
    // so their checks also read the page's parameters; five ids share PhotoSmartPage and are
    // checked by class alone. The lambdas capture nothing, which lets them convert to the function
    // pointer type.
    const std::map<QString, bool (*)(QWidget*)> built = {
        {"home", is<PhotoHomePage>},   {"trash", is<PhotoTrashPage>},     {"source", is<PhotoSourcePage>},
        {"folders", is<PhotoFoldersPage>}, {"preview", is<PhotoPreviewSettingsPage>},
        {"timeline", is<PhotoTimelineTab>}, {"favorites", [](QWidget* w) { return is<PhotoPage>(w) && qobject_cast<PhotoPage*>(w)->params().favoritesOnly; }},
        {"footprint", is<FootprintMapPage>}, {"journey", is<PhotoJourneyPage>}, {"gps", is<PhotoGeoPage>},
        {"faces", is<PhotoSmartPage>}, {"scenes", is<PhotoSmartPage>}, {"activities", is<PhotoSmartPage>},
        {"smartRules", is<PhotoSmartPage>}, {"search", is<PhotoSmartPage>},
        {"relations", is<PhotoFaceRelationsPage>}, {"assistant", is<PhotoAssistantPage>},
        {"cleanup", is<PhotoCleanupPage>}, {"duplicateInsight", is<PhotoDuplicateInsightPage>},
        {"models", is<PhotoModelsPage>}, {"photoAiCenter", is<PhotoAiCenterPage>},
        {"memory", is<PhotoMemoryPage>}, {"onThisDay", is<PhotoOnThisDayPage>}, {"timeContrast", is<PhotoTimeContrastPage>},
        {"dayFrame", is<PhotoDayFramePage>}, {"tickets", is<PhotoTicketsPage>}, {"year", is<PhotoAnnualPage>},
        {"backup", is<PhotoBackupPage>},
        {"album", [](QWidget* w) { return is<PhotoPage>(w) && qobject_cast<PhotoPage*>(w)->params().view == PhotoPageView::album; }},
        {"aiSettings", is<PhotoAiSettingsPage>},
    };
    const QStringList ids = PhotoShellPage::routedIds();
    // The table above has 30 entries too. A newly routed id changes this number, which is the
    // reminder to give it an entry there.
    EXPECT_EQ(ids.size(), 30);
    for (const QString& id : ids) {
        // The returned page belongs to the caller here, so it is deleted before the next id is
        // tried.
        std::unique_ptr<QWidget> page(shell->_content(id));
        const auto it = built.find(id);
        // An id without an entry in the table must give the pending pane, so a page that gets
        // built has to be entered above.
        if (it != built.end()) EXPECT_TRUE(it->second(page.get())) << id.toStdString();
        else EXPECT_TRUE(is<PhotoPendingPane>(page.get())) << id.toStdString() << " stays pending until its page is built";
    }
    // An id that the shell does not know gives the pending pane with its two labels rather than a
    // null pointer.
    std::unique_ptr<QWidget> unknown(shell->_content("somethingNew"));
    EXPECT_TRUE(is<PhotoPendingPane>(unknown.get()));
    EXPECT_EQ(unknown->findChildren<QLabel*>().size(), 2);

    // Every item of the area's navigation is routed.
    for (const NavSectionSpec& section : appNavSpec("photo").sections)
        for (const NavItemSpec& item : section.items) EXPECT_TRUE(ids.contains(item.id)) << item.id.toStdString();
}

TEST_F(PhotoShellTest, StartsAtHomeAndTheHomeLinksSwitchTheArea) {
    PhotoShellPage* shell = open();
    EXPECT_EQ(shell->nav()->key(), "home");
    auto* home = qobject_cast<PhotoHomePage*>(shell->nav()->page());
    ASSERT_TRUE(home);
    // Home finishes loading before the area is switched, so its requests do not overlap with the
    // change of page.
    ASSERT_TRUE(spinUntil([&] { return !home->loading(); }));
    // "onThisDay" is in no section of the navigation, yet a link of the home page reaches it.
    shell->selection()->select(QStringLiteral("onThisDay"));
    // The navigation follows the selection through the event loop, so the new key is waited for
    // rather than read at once.
    ASSERT_TRUE(spinUntil([&] { return shell->nav()->key() == "onThisDay"; }));
    EXPECT_TRUE(is<PhotoOnThisDayPage>(shell->nav()->page()));
    shell->selection()->select(QStringLiteral("trash"));
    ASSERT_TRUE(spinUntil([&] { return is<PhotoTrashPage>(shell->nav()->page()); }));
}

TEST_F(PhotoShellTest, BackupIsRoutedButNotListedOnTheDesktop) {
    PhotoShellPage* shell = open();
    QStringList listed;
    // Flattens the groups of the navigation into their ids. Finding "trash" among them shows that
    // the list was really filled, without which the absence of "backup" would prove nothing.
    for (const auto& group : buildNavGroups(appNavSpec("photo"), {}, {}))
        for (const auto& entry : group.entries) listed << entry.id;
    EXPECT_FALSE(listed.contains("backup"));
    EXPECT_TRUE(listed.contains("trash"));
    // Although it is not listed, the id still yields a page when it is asked for directly.
    std::unique_ptr<QWidget> backup(shell->_content("backup"));
    EXPECT_TRUE(backup);
}

TEST_F(PhotoShellTest, TheSimilarPhotosLinkOpensThePendingPaneUntilItsPageIsThere) {
    // similarPage() returns a reference to a shared function, and assigning {} empties it. The
    // link then has no page to build and falls back to the pending pane.
    PhotoLinks::similarPage() = {};  // the shell of an earlier test filled it
    host(new QWidget);
    openPhotoSimilarPage(window.get(), *session, "p1", "IMG_1.jpg");
    auto* route = window->findChild<FullWindowRoute*>();
    ASSERT_TRUE(route);
    EXPECT_TRUE(is<PhotoPendingPane>(route->page()));
    // The first route is dismissed before the link is opened again.
    route->dismiss();

    QString opened;
    // The slot is called while the link opens, so the string can be compared right afterwards
    // without waiting. The lambda holds a reference to the local string, which is why the slot
    // must be emptied before this test returns.
    PhotoLinks::similarPage() = [&opened](ApiSession&, const QString& id, const QString& title) -> QWidget* {
        opened = id + "|" + title;
        return new QWidget;
    };
    openPhotoSimilarPage(window.get(), *session, "p2", "IMG_2.jpg");
    EXPECT_EQ(opened, "p2|IMG_2.jpg");
    PhotoLinks::similarPage() = {};
    // Nobody answers a dialog here, so the task has to finish by itself, with no place chosen.
    EXPECT_EQ(runTask(showPhotoPlacePicker(window.get(), std::nullopt)), std::nullopt);
}

TEST_F(PhotoShellTest, ThePanelShowsItsTitleAsPlainTextAndItsTrailingView) {
    auto* trailing = new QLabel("more");
    // The tags in the title must show as typed: "<b>Duplicates</b>" keeps its angle brackets and
    // does not turn bold.
    auto* panel = host(new PhotoPanel("<b>Duplicates</b>", new QLabel("body"), trailing));
    auto* title = panel->findChild<QLabel*>("photoPanelTitle");
    EXPECT_EQ(title->text(), "<b>Duplicates</b>");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    // The trailing view becomes a direct child of the panel, which from then on deletes it.
    EXPECT_EQ(trailing->parentWidget(), panel);

    // Without a title or trailing view there is no empty head row above the content.
    auto* body = new QLabel("only body");
    auto* bare = host(new PhotoPanel(QString(), body));
    EXPECT_FALSE(bare->findChild<QLabel*>("photoPanelTitle"));
    // The content may start no lower than the top margin. With a margin of 12, a y of 12 passes,
    // while an empty head row or its spacing would push y beyond that.
    EXPECT_LE(body->y(), bare->layout()->contentsMargins().top());
}

}  // namespace
}  // namespace nas::test
