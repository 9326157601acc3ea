/*
 * Drives the remote folder picker through its widgets: a test opens it at some starting folder,
 * clicks rows, crumbs and buttons by object name, and compares the shown folder, the error and the
 * final answer. Loading is asynchronous, so a click that asks the server is followed by waitIdle
 * before anything is checked. Most tests browse the fixture server's file tree, while the one
 * about share and drive paths scripts the replies itself. The picker's result arrives in a member
 * of the fixture, which finish() waits for after the picker was told to close.
 */
#include "nas_core/api/models/files.h"
#include "support/fake_transport.h"
#include "support/language_switch.h"
#include "support/server_words.h"
#include "sync_wizard_fixture.h"

#include <QLabel>

namespace nas::test {
namespace {

class SyncPickerTest : public SyncWizardTest {
protected:
    // The outer optional tells whether the picker has ended, the inner one which folder was
    // chosen, with none for a cancelled picker.
    std::optional<std::optional<QString>> answer;

    // Returns once the first loading is over, so the caller sees either the roots, the starting
    // folder or an error. The result is collected in `answer` later, when the picker ends.
    SyncRemoteDirDialog* open(const QString& initial) {
        auto* picker = new SyncRemoteDirDialog([this] { return session->clientPtr(); }, initial, window.get());
        keepAnswer(runSyncRemoteDirPicker(picker), &answer);
        waitIdle(picker);
        return picker;
    }
    static QStringList names(const std::vector<FilesListItem>& dirs) {
        QStringList out;
        for (const auto& d : dirs) out << d.name;
        return out;
    }
    // A picker that never ends and a cancelled one both give std::nullopt here, so the expectation
    // on spinUntil is what tells them apart.
    std::optional<QString> finish() {
        EXPECT_TRUE(spinUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::nullopt);
    }
};

TEST_F(SyncPickerTest, BrowsesFromRootsThroughFoldersAndCrumbs) {
    tree().mkdirs(home() + "/photos/2024");
    tree().mkdirs(home() + "/music");
    tree().writeFile(home() + "/readme.txt", "x", 1600000000000);
    // A starting folder of blanks only counts as none: the picker shows the roots, has no current
    // folder and offers nothing to choose yet.
    SyncRemoteDirDialog* picker = open(QStringLiteral("  "));
    EXPECT_FALSE(picker->current().has_value());
    ASSERT_EQ(picker->roots().size(), 3u);
    EXPECT_FALSE(child(picker, "choose")->isEnabled());
    EXPECT_FALSE(child(picker, "crumb:computer")->isEnabled());

    click(picker, "row:Home");
    waitIdle(picker);
    EXPECT_EQ(picker->current(), QString::fromStdString(home()));
    EXPECT_EQ(names(picker->dirs()), QStringList({"music", "photos"}));  // files are left out
    click(picker, "row:photos");
    waitIdle(picker);
    click(picker, "row:2024");
    waitIdle(picker);
    EXPECT_EQ(picker->current(), QString::fromStdString(home() + "/photos/2024"));
    EXPECT_NE(picker->findChild<QLabel*>(), nullptr);
    EXPECT_TRUE(picker->dirs().empty());
    EXPECT_TRUE(child(picker, "choose")->isEnabled());  // an empty folder can still be chosen

    // Each crumb keeps the leading "/" and opens the folder it names.
    click(picker, "crumb:/home");
    waitIdle(picker);
    EXPECT_EQ(picker->current(), "/home");
    // No waitIdle follows, because the roots are already held and the current folder is cleared
    // during the click itself.
    click(picker, "crumb:computer");
    EXPECT_FALSE(picker->current().has_value());
    EXPECT_EQ(requestCount("/api/v1/files/roots"), 1);  // the roots come back without a call
    click(picker, "row:Share");
    waitIdle(picker);
    click(picker, "choose");
    EXPECT_EQ(finish(), "/share");
}

TEST_F(SyncPickerTest, StartsAtTheTypedFolderBelowHome) {
    tree().mkdirs(home() + "/photos/2024");
    // A leading "/" does not make the typed path absolute here: both spellings end at the home
    // folder plus "/photos/2024".
    for (const char* typed : {"photos/2024", "/photos/2024"}) {
        SCOPED_TRACE(typed);
        // Without the reset, finish() in the second pass would find the first pass's answer and
        // return before the new picker has ended.
        answer.reset();
        SyncRemoteDirDialog* picker = open(QString::fromLatin1(typed));
        EXPECT_EQ(picker->current(), QString::fromStdString(home() + "/photos/2024"));
        click(picker, "choose");
        EXPECT_EQ(finish(), QString::fromStdString(home() + "/photos/2024"));
    }
}

TEST_F(SyncPickerTest, UnlistableFolderShowsErrorAndRefreshTriesAgain) {
    // The folder does not exist yet, so the first listing fails with 404. With no folder shown
    // there is nothing to go back to, which is why the crumb, the choice and the refresh are all
    // unavailable.
    SyncRemoteDirDialog* picker = open(QStringLiteral("later"));
    EXPECT_EQ(picker->error(), "Could not load: " + toldByServer(404, "no such folder"));
    EXPECT_EQ(child<QLabel>(picker, "error")->text(), *picker->error());
    EXPECT_FALSE(picker->current().has_value());
    EXPECT_FALSE(child(picker, "crumb:computer")->isEnabled());
    EXPECT_FALSE(child(picker, "choose")->isEnabled());
    EXPECT_FALSE(child(picker, "refresh")->isVisible());

    tree().mkdirs(home() + "/later");
    click(picker, "retry");
    waitIdle(picker);
    EXPECT_FALSE(picker->error().has_value());
    EXPECT_EQ(picker->current(), QString::fromStdString(home() + "/later"));
    // The retry after a failed start asks for the roots again as well as for the folder, hence two
    // calls.
    EXPECT_EQ(requestCount("/api/v1/files/roots"), 2);

    // A failed listing below a shown folder keeps that folder and its choice.
    tree().mkdirs(home() + "/later/gone");
    click(picker, "refresh");
    waitIdle(picker);
    // The folder is removed after the refresh listed it, so its row is still there to click but
    // its listing fails.
    tree().remove(home() + "/later/gone");
    click(picker, "row:gone");
    waitIdle(picker);
    EXPECT_TRUE(picker->error().has_value());
    EXPECT_EQ(picker->current(), QString::fromStdString(home() + "/later"));
    EXPECT_TRUE(child(picker, "choose")->isEnabled());
    click(picker, "cancel");
    EXPECT_EQ(finish(), std::nullopt);
}

// The reason a folder could not be read is told in the language chosen while the picker is open, the server's own
// words kept.
TEST_F(SyncPickerTest, TheFailureFollowsTheLanguageWhileOpen) {
    useChinese();
    SyncRemoteDirDialog* picker = open(QStringLiteral("later"));
    ASSERT_TRUE(picker->error().has_value());
    EXPECT_TRUE(holdsChinese(child<QLabel>(picker, "error")->text()));
    switchToEnglish(settings.store);
    EXPECT_EQ(picker->error(), "Could not load: " + toldByServer(404, "no such folder"));
    EXPECT_EQ(child<QLabel>(picker, "error")->text(), *picker->error());
    EXPECT_EQ(chineseShown(picker), QStringList());
    // Rejecting the dialog directly gives the same empty answer as its cancel button.
    picker->reject();
    EXPECT_EQ(finish(), std::nullopt);
}

TEST_F(SyncPickerTest, FailedRootsCallShowsTheReason) {
    // The knob makes the very first call fail, before any folder is asked for; once the knobs are
    // cleared, the retry gets the three roots.
    server.addKnob({.pathRegex = "/api/v1/files/roots", .method = "GET", .status = 503, .body = R"({"code":"busy","message":"later"})"});
    SyncRemoteDirDialog* picker = open(QString());
    EXPECT_EQ(picker->error(), "Could not load: " + toldByServer(503, "later"));
    server.clearKnobs();
    click(picker, "retry");
    waitIdle(picker);
    EXPECT_EQ(picker->roots().size(), 3u);
    picker->reject();
    EXPECT_EQ(finish(), std::nullopt);
}

// Drive and share paths come from the server in its own form; a scripted server shows them.
TEST_F(SyncPickerTest, ShareAndDriveCrumbsAskForTheirFolders) {
    auto fake = std::make_shared<FakeClient>();
    // The aliasing constructor points at the client inside the fake but shares ownership of the
    // whole fake, so the transport behind `wire` lives as long as this pointer does.
    const std::shared_ptr<const ApiClient> client(fake, &fake->client);
    FakeTransport& wire = *fake->transport;
    // Replies are scripted in the order of the requests: the roots first, then the starting
    // folder. The second root has a number as its kind, which must not stop the roots from
    // loading.
    wire.respond(200, R"({"home":"D:/Users/ann","roots":[{"path":"//nas/public","label":"Public","kind":"share"},{"path":"E:/","label":"E","kind":7}]})");
    wire.respond(200, R"({"path":"\\\\nas\\public\\a\\","items":[{"name":"b","dir":true},{"name":"f.txt","dir":false}],"nextCursor":"more"})");
    auto* picker = new SyncRemoteDirDialog([client] { return client; }, QStringLiteral("\\\\nas\\public\\a"), window.get());
    keepAnswer(runSyncRemoteDirPicker(picker), &answer);
    waitIdle(picker);
    // The typed \\nas\public\a is sent with forward slashes, both leading ones kept and
    // percent-encoded. The server's own spelling, with backslashes and one at the end, is brought
    // to the same form for current().
    EXPECT_EQ(wire.last().target(), "/api/v1/files/list?path=%2F%2Fnas%2Fpublic%2Fa");
    EXPECT_EQ(picker->current(), "//nas/public/a");
    EXPECT_EQ(names(picker->dirs()), QStringList({"b"}));

    // Both share crumbs get the same scripted reply, since only the path they ask for is compared:
    // the double slash must survive even for the bare "//nas".
    const std::pair<const char*, const char*> crumbs[] = {{"crumb://nas/public", "%2F%2Fnas%2Fpublic"}, {"crumb://nas", "%2F%2Fnas"}};
    for (const auto& [crumb, query] : crumbs) {
        wire.respond(200, R"({"path":"//nas/public","items":[{"name":"a","dir":true}]})");
        click(picker, crumb);
        waitIdle(picker);
        EXPECT_EQ(wire.last().target(), QStringLiteral("/api/v1/files/list?path=") + query);
    }

    wire.respond(200, R"({"path":"D:/Data/photos","items":[]})");
    picker->openPath("D:/Data/photos");
    waitIdle(picker);
    EXPECT_NE(picker->findChild<QAbstractButton*>("crumb:D:/"), nullptr);
    wire.respond(200, R"({"path":"D:/Data","items":[{"name":"photos","dir":true}]})");
    click(picker, "crumb:D:/Data");
    waitIdle(picker);
    EXPECT_EQ(wire.last().target(), "/api/v1/files/list?path=D%3A%2FData");
    click(picker, "choose");
    EXPECT_EQ(finish(), "D:/Data");
    // The six calls are the roots, the starting folder, two share crumbs, openPath and the D:/Data
    // crumb. Following the "nextCursor" of the first listing would have made a seventh.
    EXPECT_EQ(wire.calls.size(), 6u);  // no page after the first was fetched
}

TEST_F(SyncPickerTest, RootRowsShowKindSubtitles) {
    SyncRemoteDirDialog* picker = open(QString());
    QStringList texts;
    // Hidden labels are left out, so a subtitle that exists but is not shown does not pass.
    for (QLabel* label : picker->findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text();
    for (const char* expected : {"Home", "Home folder", "Share", "/share", "USB", "Drive"}) EXPECT_TRUE(texts.contains(expected)) << expected;
    picker->reject();
    // The value does not matter here; the wait lets the picker's result arrive while the fixture
    // that receives it still exists.
    finish();
}

}  // namespace
}  // namespace nas::test
