// Switching the language while the real window runs: every app's page shows the new language at once.
#include "features/feature_pages.h"
#include "core/display_labels.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "shell/app_nav_shell.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/painted_text.h"
#include "testserver/data/film_catalogue.h"
#include "testserver/data/news_podcast.h"
#include "testserver/data/photo_album_seed.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class LanguageSwitchTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }

    // Text the stand-in sent: its episode titles are Chinese whatever the interface's language, and its film genres
    // are named in the language of the discover area's own setting.
    bool fromTheServer(const QString& text) {
        for (const char* media : {"movie", "tv"})
            for (const testserver::FilmGenre& genre : testserver::FilmCatalogue::genres(media))
                if (QString::fromUtf8(genre.name) == text.trimmed()) return true;
        std::lock_guard lock(server.state().mutex);
        for (const auto& e : server.state().slot<testserver::NewsPodcast>().episodes)
            if (QString::fromStdString(e.title).contains(text.trimmed())) return true;
        return false;
    }

    // A view that is shown and laid out: it paints its words (a busy machine lays a new view out a few turns later).
    static bool paintsText(QWidget* view) { return view && !test::shownTexts(view).isEmpty(); }

    // The texts of the old language that the window shows with `appId` open.
    QStringList chineseShownWith(AppShell* shell, const QString& appId) {
        shell->open(appId);
        spinFor(150ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // what was replaced is gone, as after a turn of the loop
        QStringList found;
        for (const QString& text : test::chineseShown(root.get()))
            if (!fromTheServer(text)) found << text;
        return found;
    }
};

TEST_F(LanguageSwitchTest, EveryOpenAppShowsEnglishRightAfterTheSwitch) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    const QStringList apps = AppShell::shellIds();
    // Every page is built in Chinese first, as by a person who had visited each app before switching.
    for (const QString& app : apps) {
        shell->open(app);
        spinFor(100ms);
    }
    ASSERT_FALSE(chineseShownWith(shell, AppPageTable::kHome).isEmpty());  // the check sees Chinese when it is there

    runTask(setLocale(QStringLiteral("en-US"), settings.store));
    for (const QString& app : apps) {
        const QStringList old = chineseShownWith(shell, app);
        EXPECT_TRUE(old.isEmpty()) << app.toStdString() << ": " << old.join(QStringLiteral(" | ")).toStdString();
    }
}

// A page whose load failed tells the failure in the language on screen, also after a switch while it shows it (the
// page keeps the failure and words it when it draws itself again, not the words of the moment it failed).
TEST_F(LanguageSwitchTest, AFailedPageTellsItsFailureInTheNewLanguage) {
    struct Case {
        const char* app;
        const char* entry;  // empty: the app's first page
        const char* failing;
    };
    const Case cases[] = {
        {"photo", "", "/api/v1/photo/home/summary"},
        {"photo", "tickets", "/api/v1/photo/memories/tickets"},
        {"photo", "journey", "/api/v1/photo/map/journey"},
        {"video", "favorites", "/api/v1/video/favorites"},
        {"files", "", "/api/v1/files/list"},
        {"transmission", "", "/api/v1/pt/torrents"},
    };
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    // A bare server failure: the words for it are ours, in the interface's language.
    for (const Case& c : cases) server.addKnob({.pathRegex = c.failing, .status = 500, .body = ""});
    // The texts of the old language in the page's error view.
    const auto chineseInErrorView = [&](const Case& c) {
        shell->open(QLatin1String(c.app));
        QWidget* page = shell->pageFor(QLatin1String(c.app));
        if (*c.entry) {
            AppNavShell* nav = page->findChild<AppNavShell*>();
            EXPECT_TRUE(nav) << c.app;
            if (nav) nav->select(QLatin1String(c.entry));
        }
        const auto errorView = [page]() -> QWidget* {
            for (ui::NasErrorState* view : page->findChildren<ui::NasErrorState*>())
                if (view->isVisible()) return view;
            return nullptr;
        };
        EXPECT_TRUE(spinUntil([&] { return paintsText(errorView()); })) << c.app << "/" << c.entry << ": no error view";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* view = errorView();
        return view ? test::chineseShown(view) : QStringList();
    };
    for (const Case& c : cases) EXPECT_FALSE(chineseInErrorView(c).isEmpty()) << c.app << "/" << c.entry << ": the check sees the Chinese failure";

    runTask(setLocale(QStringLiteral("en-US"), settings.store));
    for (const Case& c : cases) {
        const QStringList old = chineseInErrorView(c);
        EXPECT_TRUE(old.isEmpty()) << c.app << "/" << c.entry << ": " << old.join(QStringLiteral(" | ")).toStdString();
    }
}

// A failure told where the user acts reads in the new language when the language changes while it shows: the album
// list's error in the photo app, and the snack of a failed change (both keep the failure, not its words of the moment).
TEST_F(LanguageSwitchTest, AFailureOnShowInAPaneOrASnackFollowsTheSwitch) {
    {
        std::lock_guard lock(server.state().mutex);
        testserver::seedPhotoAlbums(server.state().slot<testserver::photo::PhotoState>(), server.state().slot<testserver::PhotoLibrary>());
    }
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    server.addKnob({.pathRegex = "/api/v1/photo/albums$", .method = "GET", .status = 500, .body = ""});
    shell->open(QStringLiteral("photo"));
    QWidget* page = shell->pageFor(QStringLiteral("photo"));
    AppNavShell* nav = page->findChild<AppNavShell*>();
    ASSERT_TRUE(nav);
    nav->select(QStringLiteral("album"));
    const auto albumError = [page]() -> QWidget* {
        for (QWidget* view : page->findChildren<QWidget*>(QStringLiteral("albumError")))
            if (view->isVisible()) return view;
        return nullptr;
    };
    // The texts of the old language in the album list's error, once it is laid out and what it replaced is gone.
    const auto chineseInAlbumError = [&] {
        EXPECT_TRUE(spinUntil([&] { return paintsText(albumError()); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* view = albumError();
        return view ? test::chineseShown(view) : QStringList();
    };
    EXPECT_FALSE(chineseInAlbumError().isEmpty()) << "the check sees the Chinese failure";

    runTask(setLocale(QStringLiteral("en-US"), settings.store));
    EXPECT_EQ(chineseInAlbumError(), QStringList());

    // The list comes back; moving an album then fails, and the snack says so in English.
    server.clearKnobs();
    server.addKnob({.pathRegex = "/api/v1/photo/albums/update", .method = "POST", .status = 500, .body = ""});
    QAbstractButton* retry = albumError()->findChild<QAbstractButton*>();
    ASSERT_TRUE(retry);
    retry->click();
    const auto down = [page]() -> QWidget* {
        for (QWidget* button : page->findChildren<QWidget*>(QStringLiteral("albumDown")))
            if (button->isVisible() && button->isEnabled()) return button;
        return nullptr;
    };
    ASSERT_TRUE(spinUntil([&] { return down() != nullptr; }));
    ui::NasSnackHost* snacks = ui::NasSnackHost::of(page);
    ASSERT_TRUE(snacks);
    QTest::mouseClick(down(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return snacks->isShowing(); }));
    const QString english = snacks->currentText();
    EXPECT_FALSE(english.isEmpty());
    EXPECT_FALSE(test::holdsChinese(english)) << english.toStdString();

    runTask(setLocale(QStringLiteral("zh-CN"), settings.store));
    ASSERT_TRUE(snacks->isShowing()) << "the snack went before the check";
    // "保存失败：<the failure>": the failure after the colon is worded again too, not only the sentence around it.
    const QString shown = snacks->currentText();
    EXPECT_TRUE(test::holdsChinese(shown.section(QChar(0xFF1A), 1))) << shown.toStdString();
}

// Qt's own texts (the standard buttons of its dialogs, a text field's menu) are in the interface's language from the
// start, and follow a switch while the window runs, both ways.
TEST_F(LanguageSwitchTest, QtsOwnTextsFollowTheInterfaceLanguage) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    const auto cancel = [&] { return buttons.button(QDialogButtonBox::Cancel)->text(); };
    const auto menuTexts = [&] {
        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        return texts.join(u'|');
    };
    ASSERT_EQ(I18n::instance().locale(), "zh-CN");
    EXPECT_EQ(cancel(), QStringLiteral("取消"));
    EXPECT_TRUE(test::holdsChinese(menuTexts())) << menuTexts().toStdString();

    runTask(setLocale(QStringLiteral("en-US"), settings.store));
    spinFor(20ms);
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    EXPECT_FALSE(test::holdsChinese(menuTexts())) << menuTexts().toStdString();

    runTask(setLocale(QStringLiteral("zh-CN"), settings.store));
    spinFor(20ms);
    EXPECT_EQ(cancel(), QStringLiteral("取消"));
}

// The server's own words in a failure come after the client's sentence, marked as the server's, in the language on
// screen and as plain text (words that look like markup show as typed); a switch words the failure anew.
TEST_F(LanguageSwitchTest, TheServersOwnWordsFollowTheClientsSentenceAsPlainText) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    const QString words = QStringLiteral("disk <b>asleep</b>");
    server.addKnob({.pathRegex = "/api/v1/files/list", .status = 500, .body = R"({"code":"x","message":"disk <b>asleep</b>"})"});
    shell->open(QStringLiteral("files"));
    QWidget* page = shell->pageFor(QStringLiteral("files"));
    ASSERT_TRUE(page);
    const auto shown = [page]() -> QLabel* {
        for (ui::NasErrorState* view : page->findChildren<ui::NasErrorState*>())
            if (view->isVisible())
                for (QLabel* label : view->findChildren<QLabel*>())
                    if (label->isVisible() && label->text() == view->message()) return label;
        return nullptr;
    };
    const auto told = [&] { return afterSentence(tr(QStringLiteral("error.server"), {{QStringLiteral("status"), QStringLiteral("500")}}),
                                                 tr(QStringLiteral("error.serverSaid"), {{QStringLiteral("words"), words}})); };
    ASSERT_TRUE(spinUntil([&] { return shown() && shown()->text() == told(); })) << (shown() ? shown()->text().toStdString() : "no error view");
    EXPECT_TRUE(shown()->text().startsWith(QString::fromUtf8("服务器返回了错误（HTTP 500）。服务器原话："))) << shown()->text().toStdString();
    EXPECT_EQ(shown()->textFormat(), Qt::PlainText);
    runTask(setLocale(QStringLiteral("en-US"), settings.store));
    ASSERT_TRUE(spinUntil([&] { return shown() && shown()->text() == told(); })) << (shown() ? shown()->text().toStdString() : "no error view");
    EXPECT_EQ(shown()->text(), QStringLiteral("The server answered with an error (HTTP 500). The server said: disk <b>asleep</b>"));
    EXPECT_EQ(shown()->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace nas::frame_test
