// The started window when the server restarts and forgets its sessions: the session signs in again by itself and
// nothing on screen is built anew, so every app keeps its page, what was set on it and its scroll place, wide and
// narrow, in either language; the pictures asked meanwhile show without a reload; and while the server is gone no
// reply is failed twice.
#include "accounts_window.h"
#include "features/accounts/user_list_model.h"
#include "nas_core/i18n.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/qt_message_watch.h"

#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class SessionRenewalWindowTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }

    // What a server restart does to the sessions it gave.
    void serverForgetsItsSessions() {
        std::lock_guard lock(server.state().mutex);
        server.state().tokens.clear();
    }

    // The started window on the photo timeline, its first screen of pictures shown and further rows to scroll to.
    struct Timeline {
        AppShell* shell = nullptr;
        ui::NasTileGrid* grid = nullptr;
        QScrollBar* bar = nullptr;
    };
    void startOnTimelineWithPictures(Timeline& timeline);

    void picturesThatFailedWhileAwayShowOnTheNextVisit(bool sessionsForgotten);
    // Stops the server, scrolls the timeline to its end and waits until every picture asked meanwhile has failed
    // (none is still under way when the server comes back).
    void stopTheServerUntilThePicturesAskedHaveFailed(const Timeline& timeline);
};

// Every widget on screen under `page`: a page built anew replaces them all.
std::vector<QPointer<QWidget>> shownWidgets(QWidget* page) {
    std::vector<QPointer<QWidget>> shown;
    for (QWidget* child : page->findChildren<QWidget*>())
        if (child->isVisible()) shown.emplace_back(child);
    return shown;
}

// Whether a loading sign shows under `page` (its first answers are still awaited).
bool loadingShown(QWidget* page) {
    for (QWidget* child : page->findChildren<QWidget*>())
        if (child->isVisible() && (child->inherits("nas::ui::NasLoading") || child->inherits("nas::ui::NasSpinner"))) return true;
    return false;
}

// Waits until what is on screen under `page` has stopped changing and shows no loading sign (its loads answered),
// and returns it.
std::vector<QPointer<QWidget>> settledWidgets(QWidget* page) {
    std::vector<QPointer<QWidget>> shown = shownWidgets(page);
    spinUntil([&] {
        spinFor(250ms);
        std::vector<QPointer<QWidget>> now = shownWidgets(page);
        const bool same = now == shown && !loadingShown(page);
        shown = std::move(now);
        return same;
    });
    return shown;
}

// The first vertical scroll bar on screen under `page` that can move.
QScrollBar* movableScrollBar(QWidget* page) {
    for (QScrollBar* bar : page->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->orientation() == Qt::Vertical && bar->maximum() > 0) return bar;
    return nullptr;
}

TEST_F(SessionRenewalWindowTest, EveryAppKeepsItsPageAndScrollPlaceWhenTheServerForgetsTheSession) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    const struct {
        int width;
        const char* locale;
    } passes[] = {{1200, "zh-CN"}, {420, "en-US"}};
    for (const auto& pass : passes) {
        runTask(setLocale(QLatin1String(pass.locale), settings.store));
        window->resize(pass.width, 800);
        for (const QString& app : AppShell::shellIds()) {
            SCOPED_TRACE(std::to_string(pass.width) + " " + pass.locale + " " + app.toStdString());
            shell->open(app);
            QPointer<QWidget> page = shell->pageFor(app);
            ASSERT_TRUE(page);
            settledWidgets(page);
            QPointer<QScrollBar> bar = movableScrollBar(page);
            const int place = bar ? bar->maximum() / 2 + 1 : 0;
            if (bar) bar->setValue(place);
            const std::vector<QPointer<QWidget>> before = settledWidgets(page);
            QStringList names;
            for (const QPointer<QWidget>& widget : before) names << QString::fromLatin1(widget->metaObject()->className()) + " " + widget->objectName();
            const QString token = session->token().value_or(QString());

            serverForgetsItsSessions();
            // Refused with the old token, then sent again once the session has signed in anew; the page's own
            // requests meanwhile go the same way.
            EXPECT_NO_THROW(runTask(session->client().tasksList()));
            EXPECT_NE(session->token().value_or(QString()), token);
            spinFor(300ms);

            EXPECT_EQ(root->home(), Home::signedIn);
            EXPECT_EQ(root->homePage(), shell) << "the window was built anew";
            EXPECT_EQ(shell->effectiveAppId(), app);
            EXPECT_EQ(shell->pageFor(app), page.data()) << "the app's page was built anew";
            QStringList gone;
            for (std::size_t i = 0; i < before.size(); ++i)
                if (!before[i] || !before[i]->isVisible()) gone << names[qsizetype(i)];
            EXPECT_TRUE(gone.isEmpty()) << "of " << before.size() << " widgets on screen: " << gone.join(", ").toStdString();
            if (bar) EXPECT_EQ(bar->value(), place);
        }
    }
}

// What the accounts page read before the server forgot the session is read again once the session has signed in anew:
// a user added meanwhile shows in the list, and the user selected stays selected.
TEST_F(SessionRenewalWindowTest, TheAccountsPageReadsItsUsersAgainAfterTheSessionIsRenewed) {
    server.createUser("tavi", "pw-tavi-123", false);
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    AccountsPage* page = openAccountsOnUser(*shell, "tavi");
    ASSERT_TRUE(page);
    const auto listed = [&](const char* name) {
        return std::any_of(page->users().begin(), page->users().end(), [&](const Json& u) { return u.value("username", "") == name; });
    };
    ASSERT_FALSE(listed("maruvel"));
    const std::optional<QString> selected = page->selectedId();
    const std::size_t shown = std::size_t(page->userModel().rowCount());

    {
        std::lock_guard lock(server.state().mutex);
        server.state().addUser(QStringLiteral("maruvel"), QStringLiteral("pass-maruvel-1"), false);
    }
    serverForgetsItsSessions();
    EXPECT_NO_THROW(runTask(session->client().tasksList()));
    ASSERT_TRUE(spinUntil([&] { return listed("maruvel"); })) << "the user list was not read again";
    EXPECT_EQ(std::size_t(page->userModel().rowCount()), shown + 1);
    EXPECT_EQ(page->selectedId(), selected);
    EXPECT_FALSE(page->usersLoading());
}

// The rows in view of `grid` that have a picture to show, and whether each shows it.
std::vector<std::pair<int, bool>> picturesInView(const ui::NasTileGrid& grid) {
    std::vector<std::pair<int, bool>> rows;
    const auto [first, last] = grid.visibleRows();
    for (int row = first; row <= last; ++row)
        if (!grid.model()->index(row, 0).data(ui::kNasTileThumbRole).toString().isEmpty())
            rows.emplace_back(row, grid.thumbnailLoaded(row));
    return rows;
}

bool allPicturesShown(const ui::NasTileGrid& grid) {
    const auto rows = picturesInView(grid);
    return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row.second; });
}

bool somePictureMissing(const ui::NasTileGrid& grid) {
    const auto rows = picturesInView(grid);
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return !row.second; });
}

// The photo timeline's grid in the started window, with its first screen of pictures shown.
ui::NasTileGrid* timelineWithPicturesShown(AppShell* shell) {
    shell->open(QStringLiteral("photo"));
    auto* nav = shell->pageFor(QStringLiteral("photo"))->findChild<AppNavShell*>();
    if (!nav) return nullptr;
    nav->select(QStringLiteral("timeline"));
    ui::NasTileGrid* grid = nullptr;
    spinUntil([&] {
        for (auto* shown : nav->page()->findChildren<ui::NasTileGrid*>())
            if (shown->isVisible() && shown->model() && allPicturesShown(*shown)) grid = shown;
        return grid != nullptr;
    });
    return grid;
}

void SessionRenewalWindowTest::startOnTimelineWithPictures(Timeline& timeline) {
    timeline.shell = startSignedIn(true);
    ASSERT_TRUE(timeline.shell);
    timeline.grid = timelineWithPicturesShown(timeline.shell);
    ASSERT_TRUE(timeline.grid);
    timeline.bar = timeline.grid->verticalScrollBar();
    ASSERT_GT(timeline.bar->maximum(), 0);
}

// Pictures asked after the server has restarted and before the session has signed in anew are refused; they
// show once it has, without the page being loaded again.
TEST_F(SessionRenewalWindowTest, PicturesAskedWhileTheServerRestartsShowOnceTheSessionIsRenewed) {
    Timeline timeline;
    ASSERT_NO_FATAL_FAILURE(startOnTimelineWithPictures(timeline));
    auto [shell, grid, bar] = timeline;

    const QString token = session->token().value_or(QString());
    serverForgetsItsSessions();
    ui::NasImageLoader::shared().clearCache();
    // Further down, the pictures are asked with the token the server no longer knows.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(spinUntil([&] { return ui::NasImageLoader::shared().running() == 0 && ui::NasImageLoader::shared().queued() == 0; }));
    // The session signs in anew at the next request the server refuses.
    EXPECT_NO_THROW(runTask(session->client().tasksList()));
    ASSERT_NE(session->token().value_or(QString()), token);
    EXPECT_TRUE(spinUntil([&] { return allPicturesShown(*grid); }));
}

void SessionRenewalWindowTest::stopTheServerUntilThePicturesAskedHaveFailed(const Timeline& timeline) {
    auto [shell, grid, bar] = timeline;
    server.stop();
    ui::NasImageLoader::shared().clearCache();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(spinUntil([&] { return ui::NasImageLoader::shared().running() == 0 && ui::NasImageLoader::shared().queued() == 0; }));
    ASSERT_TRUE(somePictureMissing(*grid));
    // Meanwhile they show as still to come, not as broken pictures.
    const auto [first, last] = grid->visibleRows();
    for (int row = first; row <= last; ++row) EXPECT_FALSE(grid->thumbnailFailed(row)) << "row " << row << " is marked broken while the server is away";
}

// A picture that failed while the server was away shows when its page is visited again once the server is back,
// whether it came back as a new process (its sessions forgotten) or was only out of reach.
void SessionRenewalWindowTest::picturesThatFailedWhileAwayShowOnTheNextVisit(bool sessionsForgotten) {
    Timeline timeline;
    ASSERT_NO_FATAL_FAILURE(startOnTimelineWithPictures(timeline));
    auto [shell, grid, bar] = timeline;

    ASSERT_NO_FATAL_FAILURE(stopTheServerUntilThePicturesAskedHaveFailed(timeline));
    shell->open(QStringLiteral("home"));
    if (sessionsForgotten) serverForgetsItsSessions();
    ASSERT_TRUE(server.restart());

    // The timeline shows every picture in view again (the page may have loaded itself again meanwhile: its next page
    // failed too while the server was away).
    EXPECT_TRUE(timelineWithPicturesShown(shell));
}

TEST_F(SessionRenewalWindowTest, PicturesThatFailedWhileTheServerWasAwayShowWhenThePageIsVisitedAgain) {
    picturesThatFailedWhileAwayShowOnTheNextVisit(true);
}

TEST_F(SessionRenewalWindowTest, PicturesThatFailedWhileTheServerWasOutOfReachShowWhenThePageIsVisitedAgain) {
    picturesThatFailedWhileAwayShowOnTheNextVisit(false);
}

// Pictures that got no answer while the server was out of reach show on the page left on screen as soon as the server
// answers a request again, without a visit elsewhere.
TEST_F(SessionRenewalWindowTest, PicturesThatFailedWhileTheServerWasOutOfReachShowOnceItAnswersAgain) {
    Timeline timeline;
    ASSERT_NO_FATAL_FAILURE(startOnTimelineWithPictures(timeline));
    auto [shell, grid, bar] = timeline;

    ASSERT_NO_FATAL_FAILURE(stopTheServerUntilThePicturesAskedHaveFailed(timeline));
    ASSERT_TRUE(server.restart());

    EXPECT_NO_THROW(runTask(session->client().tasksList()));
    EXPECT_TRUE(spinUntil([&] { return allPicturesShown(*grid); }));
    EXPECT_TRUE(grid->isVisible());
}

TEST_F(SessionRenewalWindowTest, AServerThatGoesAwayFailsNoReplyTwice) {
    test::QtMessageWatch failedTwice(test::kReplyFailedTwice);
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    const QStringList apps = AppShell::shellIds();
    for (const QString& app : apps) {
        shell->open(app);
        spinFor(150ms);
    }
    // The server restarts (its sessions forgotten) while the apps load, then goes away.
    serverForgetsItsSessions();
    for (const QString& app : apps) {
        shell->open(app);
        spinFor(100ms);
    }
    server.stop();
    for (int width : {1200, 420}) {
        window->resize(width, 800);
        for (const QString& app : apps) {
            shell->open(app);
            spinFor(200ms);
        }
    }
    EXPECT_EQ(failedTwice.count(), 0);
    EXPECT_EQ(root->homePage(), shell);
}

}  // namespace
}  // namespace nas::frame_test
