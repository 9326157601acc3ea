// Switching the language while a page of the video, music or photo app is open: that very page (not a new one)
// shows the new language at once, and what the person typed there and where they had scrolled to stay.
#include "features/files/files_page.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/video/settings/video_app_settings_form.h"
#include "nas_core/app_nav_spec.h"
#include "nas_core/i18n.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/painted_text.h"
#include "testserver/data/music_compat_library.h"
#include "testserver/file_tree.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class PageLanguageSwitchTest : public AppWindowFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        AppWindowFixture::SetUp();
        // A notice of the music area (a failed request, in the language it was raised in) goes before the next step.
        music::ToastUtil::setDuration(100ms);
    }
    void TearDown() override {
        music::ToastUtil::setDuration(music::ToastUtil::kDuration);
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }

    AppShell* shell = nullptr;

    // The started window, signed in, with `appId` open: its area navigation, or null.
    AppNavShell* openArea(const QString& appId) {
        shell = startSignedIn(true);
        if (!shell) return nullptr;
        shell->open(appId);
        spinFor(150ms);
        return root->findChild<AppNavShell*>();
    }

    // Texts in Chinese script, but for the names of languages in their own script (the same in every language).
    static QStringList chineseIn(const QStringList& texts) {
        QStringList endonyms;
        for (const auto& [code, name] : videoLanguageChoices()) endonyms << name;
        QStringList found;
        for (const QString& text : texts)
            // A lone glyph is a cover's initial, drawn from a name the server sent (an album "城市之光" shows "城").
            if (test::holdsChinese(text) && !endonyms.contains(text) && text.trimmed().size() > 1) found << text;
        found.removeDuplicates();
        return found;
    }

    // The stand-in has answered all the page asked and nothing new came in a moment: a page that fills its fields from
    // an answer has filled them before a test types in them (a busy machine answers late).
    void waitForQuietServer() {
        std::uint64_t seen = server.requestsReceived() + 1;
        EXPECT_TRUE(spinUntil(
            [&] {
                const std::uint64_t now = server.requestsReceived();
                const bool quiet = now == seen && server.requestsUnderWay() == 0;
                seen = now;
                if (!quiet) spinFor(50ms);
                return quiet;
            },
            20s));
    }

    // The texts the window shows once what the last step replaced is gone.
    QStringList shownNow() {
        spinFor(150ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return test::shownTexts(root.get());
    }

    void switchTo(const QString& locale) {
        EXPECT_TRUE(spinUntil([] { return !music::ToastUtil::current(); }));
        runTask(setLocale(locale, settings.store));
    }

    // The navigation entries of `appId` that the signed-in user sees, in menu order.
    static QStringList entriesOf(const QString& appId) {
        QStringList ids;
        for (const NavSectionSpec& section : appNavSpec(appId).sections)
            for (const NavItemSpec& item : section.items)
                if (!item.isDynamic() && !item.requires_) ids << item.id;
        return ids;
    }
};

TEST_P(PageLanguageSwitchTest, EveryEntryRereadsItsTextsInPlaceAndKeepsWhatWasTyped) {
    const QString appId = QString::fromLatin1(GetParam());
    AppNavShell* nav = openArea(appId);
    ASSERT_TRUE(nav);

    for (const QString& entry : entriesOf(appId)) {
        SCOPED_TRACE(entry.toStdString());
        switchTo(QStringLiteral("zh-CN"));
        nav->select(entry);
        const QStringList chinese = chineseIn(shownNow());
        const QPointer<QWidget> page = nav->page();
        ASSERT_TRUE(page);
        // A search or name field of the page keeps what was typed in it, even where the page fills itself again.
        QLineEdit* field = nullptr;
        for (QLineEdit* candidate : page->findChildren<QLineEdit*>())
            if (candidate->isVisible() && candidate->isEnabled() && !candidate->isReadOnly() && candidate->echoMode() == QLineEdit::Normal)
                field = candidate;
        const QString fieldName = field ? field->objectName() : QString();
        if (field) {
            waitForQuietServer();
            QTest::keyClicks(field, QStringLiteral("Cedar"));
        }
        const QString typed = field ? field->text() : QString();
        // The page's longest scroll area is scrolled half-way down.
        QAbstractScrollArea* scrolled = nullptr;
        for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>())
            if (area->isVisible() && area->verticalScrollBar()->maximum() > (scrolled ? scrolled->verticalScrollBar()->maximum() : 0)) scrolled = area;
        const QString scrolledName = scrolled ? scrolled->objectName() : QString();
        const int place = scrolled ? scrolled->verticalScrollBar()->maximum() / 2 : 0;
        if (scrolled) scrolled->verticalScrollBar()->setValue(place);

        switchTo(QStringLiteral("en-US"));
        const QStringList left = chineseIn(shownNow());
        EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(nav->page(), page.data()) << "the page was built anew instead of re-reading its texts";
        if (scrolled) {
            // Where the page grew shorter in the new language, as far down as it now reaches.
            const auto placeKept = [&] {
                for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>(scrolledName)) {
                    const QScrollBar* bar = area->verticalScrollBar();
                    if (area->isVisible() && bar->value() == std::min(place, bar->maximum())) return true;
                }
                return false;
            };
            EXPECT_TRUE(spinUntil(placeKept)) << "the scroll place in " << scrolledName.toStdString() << " is lost";
        }
        if (field) {
            QLineEdit* after = page->findChild<QLineEdit*>(fieldName);
            ASSERT_TRUE(after) << "the field typed in is gone";
            EXPECT_EQ(after->text(), typed);
            after->clear();
        }

        // And back: the page shows Chinese again.
        switchTo(QStringLiteral("zh-CN"));
        if (!chinese.isEmpty()) {
            EXPECT_FALSE(chineseIn(shownNow()).isEmpty());
        }
    }
}

// The photo page shown when the language changes while another app is open (as when switching in the settings)
// shows the new language on return.
TEST_F(PageLanguageSwitchTest, EveryPhotoEntryShowsTheNewLanguageOnReturn) {
    const QString photo = QStringLiteral("photo");
    AppNavShell* nav = openArea(photo);
    ASSERT_TRUE(nav);

    for (const QString& entry : entriesOf(photo)) {
        SCOPED_TRACE(entry.toStdString());
        switchTo(QStringLiteral("zh-CN"));
        nav->select(entry);
        const QStringList chinese = chineseIn(shownNow());
        shell->open(AppPageTable::kHome);
        switchTo(QStringLiteral("en-US"));
        shell->open(photo);
        const QStringList left = chineseIn(shownNow());
        EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(nav->key(), entry) << "the same entry is shown";
        if (!chinese.isEmpty()) {
            switchTo(QStringLiteral("zh-CN"));
            EXPECT_FALSE(chineseIn(shownNow()).isEmpty()) << "and Chinese again after switching back";
        }
    }
}

// A music detail page builds its content again in a new language: its track list stays where it was scrolled to.
TEST_F(PageLanguageSwitchTest, AMusicDetailPageKeepsItsTrackListScrollPlace) {
    {
        std::lock_guard lock(server.state().mutex);
        auto& library = server.state().slot<testserver::MusicCompatLibrary>();
        library.bulkTracks = 300;
        library.bulkAlbums = 1;
    }
    ASSERT_TRUE(openArea(QStringLiteral("music")));
    switchTo(QStringLiteral("zh-CN"));
    music::MusicDetailRouter::instance()->open({music::MusicDetailKind::album, QStringLiteral("Album 0"), {}, 0});
    const auto table = [&]() -> ui::NasTileGrid* {
        for (auto* grid : root->findChildren<ui::NasTileGrid*>(QStringLiteral("musicDetailTrackTable")))
            if (grid->isVisible() && grid->model() && grid->model()->rowCount() == 300) return grid;
        return nullptr;
    };
    ASSERT_TRUE(spinUntil([&] { return table() && table()->verticalScrollBar()->maximum() > 0; }));
    waitForQuietServer();
    const QPointer<ui::NasTileGrid> before = table();
    const int place = before->verticalScrollBar()->maximum() / 2;
    before->verticalScrollBar()->setValue(place);

    switchTo(QStringLiteral("en-US"));
    EXPECT_TRUE(chineseIn(shownNow()).isEmpty());
    EXPECT_TRUE(spinUntil([&] { return table() && table()->verticalScrollBar()->value() == std::min(place, table()->verticalScrollBar()->maximum()); }))
        << "the track list is at " << (table() ? table()->verticalScrollBar()->value() : -1) << ", not " << place;
}

// The files page builds its views again in a new language: the folder shown stays where it was scrolled to.
TEST_F(PageLanguageSwitchTest, TheFilesPageKeepsItsScrollPlace) {
    {
        std::lock_guard lock(server.state().mutex);
        auto& tree = server.state().slot<testserver::FileTree>();
        for (int i = 0; i < 200; ++i) tree.writeFile("/share/many/note " + std::to_string(1000 + i) + ".txt", "x", 1'700'000'000'000);
    }
    shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("files"));
    QWidget* page = nullptr;
    FilesPage* files = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        page = shell->pageFor(QStringLiteral("files"));
        files = page ? (qobject_cast<FilesPage*>(page) ? qobject_cast<FilesPage*>(page) : page->findChild<FilesPage*>()) : nullptr;
        return files && !files->loading();
    }));
    files->_open(FilesListItem{.name = QStringLiteral("share"), .dir = true});
    ASSERT_TRUE(spinUntil([&] { return files->currentPath() == QStringLiteral("/share") && !files->loading(); }));
    files->_open(FilesListItem{.name = QStringLiteral("many"), .dir = true});
    const auto list = [&]() -> QAbstractScrollArea* {
        for (auto* area : page->findChildren<QAbstractScrollArea*>())
            if (area->isVisible() && area->objectName().startsWith(QStringLiteral("files")) && area->verticalScrollBar()->maximum() > 0) return area;
        return nullptr;
    };
    ASSERT_TRUE(spinUntil([&] { return files->currentPath() == QStringLiteral("/share/many") && !files->loading() && list(); }));
    waitForQuietServer();
    shownNow();
    const int place = list()->verticalScrollBar()->maximum() / 2;
    list()->verticalScrollBar()->setValue(place);

    switchTo(QStringLiteral("zh-CN"));
    EXPECT_FALSE(chineseIn(shownNow()).isEmpty());
    EXPECT_TRUE(spinUntil([&] { return list() && list()->verticalScrollBar()->value() == std::min(place, list()->verticalScrollBar()->maximum()); }))
        << "the folder is at " << (list() ? list()->verticalScrollBar()->value() : -1) << ", not " << place;
}

INSTANTIATE_TEST_SUITE_P(MediaApps, PageLanguageSwitchTest, ::testing::Values("video", "music", "photo"));

}  // namespace
}  // namespace nas::frame_test
