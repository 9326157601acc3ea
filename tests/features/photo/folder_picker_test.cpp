// The server folder picker: walking the tree, the roots, single and multi choice, failed and stale listings.
#include "features/photo/shared/folder_picker.h"
#include "nas_ui/feedback/nas_states.h"
#include "photo_page_fixture.h"

#include <QCheckBox>
#include <QLabel>

namespace nas::test {
namespace {

class FolderPickerTest : public PhotoPageTest {
protected:
    void SetUp() override {
        PhotoPageTest::SetUp();
        host(new QWidget);
    }
    FolderPickerDialog* open(FolderPickerDialog::Params params) {
        // Owned by the window, so that what it chose can still be read after it closed.
        auto* dialog = new FolderPickerDialog(*session, std::move(params), window.get());
        dialog->open();
        // ASSERT_TRUE cannot stand in a function that returns a value, so a timeout is only
        // recorded here and the dialog still goes back to the test.
        EXPECT_TRUE(spinUntil([&] { return !dialog->loading(); }));
        return dialog;
    }
    static QStringList dirPaths(const FolderPickerDialog* d) {
        QStringList out;
        for (const auto& dir : d->dirs()) out << dir.path;
        return out;
    }
    void go(FolderPickerDialog* d, const QString& path) {
        d->load(path);
        // A failed ASSERT_TRUE leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_TRUE(spinUntil([&] { return !d->loading(); }));
    }
};

TEST_F(FolderPickerTest, WalksFromTheRootsAndPicksTheFolderShown) {
    FolderPickerDialog* d = open({});
    EXPECT_EQ(d->titleText(), "Choose a server folder");
    EXPECT_EQ(d->path(), "");
    EXPECT_EQ(dirPaths(d), (QStringList{"/data", "/photos"}));
    EXPECT_EQ(requestsMatching("/api/v1/photo/fs/list").back().target, "/api/v1/photo/fs/list") << "the roots are asked for without a path";
    EXPECT_FALSE(d->canPick());
    // At the roots there is no folder to choose and nowhere further up, so all three buttons are
    // off.
    for (const char* name : {"pickerRoots", "pickerUp", "pickerPick"}) EXPECT_FALSE(d->findChild<QAbstractButton*>(name)->isEnabled()) << name;

    go(d, "/photos");
    go(d, "/photos/family");
    EXPECT_EQ(d->findChild<QLabel*>("pickerPath")->text(), "/photos/family");
    EXPECT_EQ(d->pickLabel(), "Choose this folder");
    d->up();
    ASSERT_TRUE(spinUntil([&] { return !d->loading(); }));
    EXPECT_EQ(d->path(), "/photos");
    d->up();
    ASSERT_TRUE(spinUntil([&] { return !d->loading(); }));
    // The third up() starts at the roots already: /photos/family, /photos, the roots, and then the
    // roots again. Going up there must neither fail nor change the path.
    d->up();
    ASSERT_TRUE(spinUntil([&] { return !d->loading(); }));
    EXPECT_EQ(d->path(), "") << "above a top folder lie the roots";

    go(d, "/photos/phone");
    click(d, "pickerPick");
    EXPECT_EQ(d->chosen(), "/photos/phone");
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(FolderPickerTest, AFailedListingSaysWhyKeepsTheAskedPathAndRetries) {
    FolderPickerDialog* d = open({.initialPath = "/nowhere"});
    EXPECT_EQ(d->path(), "/nowhere");
    EXPECT_TRUE(d->dirs().empty());
    EXPECT_FALSE(d->parentPath());
    EXPECT_TRUE(d->canPick()) << "the asked path can still be submitted";
    // The list says why it is empty, and Retry asks for the same path again.
    ASSERT_TRUE(d->error());
    auto* state = d->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(state) << "an empty list for a listing that failed";
    EXPECT_EQ(state->message(), *d->error());
    // Counted before the click, so that the check below sees exactly the one request that Retry
    // adds.
    const int asked = requestsTo("/api/v1/photo/fs/list");
    state->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !d->loading(); }));
    EXPECT_EQ(requestsTo("/api/v1/photo/fs/list"), asked + 1);
    EXPECT_EQ(d->path(), "/nowhere");
    d->up();
    ASSERT_TRUE(spinUntil([&] { return !d->loading(); }));
    EXPECT_EQ(d->path(), "") << "without a parent, up leads to the roots";
}

TEST_F(FolderPickerTest, OnlyTheListingAskedForLastIsShown) {
    FolderPickerDialog* d = open({});
    // The delay holds only for requests that reach the server while the knob is set, here the one
    // for /data.
    server.addKnob({.pathRegex = "/api/v1/photo/fs/list", .latencyMs = 600});
    d->load("/data");
    // Gives the /data request time to arrive under the knob. Cleared too early, the knob would
    // delay nothing and the answers would come in the order they were asked for.
    spinFor(100ms);
    server.clearKnobs();
    d->load("/photos");
    ASSERT_TRUE(spinUntil([&] { return !d->loading(); }));
    EXPECT_EQ(d->path(), "/photos");
    // The slow answer for /data arrives after the newer one and changes nothing.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/fs/list?path=%2Fdata") == 1; }));
    // Longer than the 600 ms delay, so the late answer has come in before the last two checks.
    // Without this wait they would pass simply because nothing had arrived yet.
    spinFor(800ms);
    EXPECT_EQ(d->path(), "/photos");
    EXPECT_EQ(dirPaths(d), (QStringList{"/photos/family", "/photos/phone"}));
}

TEST_F(FolderPickerTest, MultiModeTicksAcrossFoldersInTickOrder) {
    FolderPickerDialog* d = open({.title = QStringLiteral("Music <i>folders</i>"), .multi = true});
    EXPECT_EQ(d->titleText(), "Music <i>folders</i>");
    EXPECT_EQ(d->findChild<QLabel*>("pickerTitle")->textFormat(), Qt::PlainText);
    EXPECT_EQ(d->pickLabel(), "OK (0)");
    // Each tick box carries its folder's path in its object name. This tick is set at the roots
    // and has to survive the move to /data.
    d->findChild<QCheckBox*>("pickerTick:/photos")->click();
    go(d, "/data");
    d->toggleTick("/data/Camera");
    d->toggleTick("/data/Pictures");
    // /photos was ticked first, so the list is /photos, Camera, Pictures by now. This call takes
    // /photos out and the next one appends it again, which puts it last.
    d->toggleTick("/photos");
    d->toggleTick("/photos");
    EXPECT_EQ(d->ticked(), (QStringList{"/data/Camera", "/data/Pictures", "/photos"})) << "ticked again, it moves to the end";
    EXPECT_EQ(d->pickLabel(), "OK (3)");
    // The tick was set through toggleTick(), so the box has to follow the dialog's list and not
    // only clicks.
    EXPECT_TRUE(d->findChild<QCheckBox*>("pickerTick:/data/Pictures")->isChecked());
    click(d, "pickerPick");
    EXPECT_EQ(d->chosenList(), (QStringList{"/data/Camera", "/data/Pictures", "/photos"}));
}

TEST_F(FolderPickerTest, TheEntryPointsCompleteWithTheChoiceOrNothing) {
    // The outer optional says whether the coroutine has ended, the inner one what it returned.
    // With a single optional, a cancelled dialog would look the same as one still open.
    std::optional<std::optional<QString>> single;
    // The coroutine reaches its captures through the lambda object after it resumes, so the lambda
    // needs a name and must outlive the wait.
    auto pick = [&]() -> QCoro::Task<void> { single = co_await showFolderPicker(window.get(), *session, QStringLiteral("/photos")); };
    auto running = pick();
    FolderPickerDialog* d = nullptr;
    // openDialog() is asked again on each turn and d is null until the dialog is up, so the null
    // check has to come before loading().
    ASSERT_TRUE(spinUntil([&] { return (d = openDialog<FolderPickerDialog>()) && !d->loading(); }));
    EXPECT_EQ(d->path(), "/photos");
    QTest::keyClick(d, Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return single.has_value(); }));
    EXPECT_EQ(*single, std::nullopt);

    std::optional<std::optional<QStringList>> multi;
    auto pickMany = [&]() -> QCoro::Task<void> { multi = co_await showFolderPickerMulti(window.get(), *session, QStringLiteral("Pick")); };
    auto runningMany = pickMany();
    ASSERT_TRUE(spinUntil([&] { return (d = openDialog<FolderPickerDialog>()) && !d->loading(); }));
    EXPECT_EQ(d->path(), "") << "multi mode always opens at the roots";
    d->toggleTick("/data");
    d->submit();
    ASSERT_TRUE(spinUntil([&] { return multi.has_value(); }));
    EXPECT_EQ(*multi, QStringList{"/data"});
}

}  // namespace
}  // namespace nas::test
