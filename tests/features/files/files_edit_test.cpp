/*
 * Drives the file browser's create, rename and delete actions through their dialogs, then checks
 * the requests recorded by the test server and the snack or listing that follows. Each test opens
 * the page, browses to a folder and starts an action, which returns while its dialog is still
 * open; the fixture then finds and answers that dialog. Results arrive through the event loop, so
 * they are awaited before being checked.
 */
#include "features/files/files_page_fixture.h"
#include "nas_core/api/json/json_parse.h"
#include "support/server_words.h"

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::spinFor;
using test::spinUntil;

using FilesEditTest = test::FilesPageTest;

// Parsing both sides keeps the comparison free of key order and spacing.
Json bodyOf(const testserver::RecordedRequest& request) { return parseJson(request.body); }

TEST_F(FilesEditTest, NewFolderIsCreatedInTheCurrentFolderAndListed) {
    openPage();
    browseTo("/share/docs");
    page->_mkdir();
    auto* prompt = waitDialog<FilesTextPrompt>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->windowTitle(), "New folder");
    EXPECT_TRUE(prompt->field()->text().isEmpty());
    answerPrompt("  plans  ");
    // The folder starts with two entries, so three means the new one has been listed.
    ASSERT_TRUE(spinUntil([&] { return page->entries().size() == 3 && !page->loading(); }));
    // The name arrives trimmed, and the path has no leading slash: "/share/docs" and "plans"
    // become "share/docs/plans".
    EXPECT_EQ(bodyOf(requestsOf("/api/v1/files/mkdir").at(0)), parseJson(R"({"path":"share/docs/plans"})"));
    EXPECT_TRUE(entry("plans").dir);
}

TEST_F(FilesEditTest, AtTheRootTheBareNameIsSent) {
    openPage();
    page->_mkdir();
    answerPrompt("top");
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/mkdir") == 1; }));
    // Joining with the root must add no slash: "top", not "/top".
    EXPECT_EQ(bodyOf(requestsOf("/api/v1/files/mkdir").at(0)), parseJson(R"({"path":"top"})"));
}

TEST_F(FilesEditTest, BlankCancelledAndUnchangedNamesSendNothing) {
    openPage();
    browseTo("/share/docs");
    page->_mkdir();
    answerPrompt("   ");
    page->_mkdir();
    auto* prompt = waitDialog<FilesTextPrompt>();
    closeWith(prompt, prompt->findChild<QWidget*>("filesPromptCancel"));
    page->_rename(entry("readme.txt"));
    // Equal to the old name once trimmed, so there is nothing to rename.
    answerPrompt(" readme.txt ");
    // Gives a request sent by mistake time to arrive; without the wait the zero counts below would
    // prove little.
    spinFor(100ms);
    EXPECT_EQ(requestsTo("/api/v1/files/mkdir"), 0);
    EXPECT_EQ(requestsTo("/api/v1/files/rename"), 0);
    // These cases end silently, unlike the refused names in the next test.
    EXPECT_FALSE(snacks->isShowing());
}

TEST_F(FilesEditTest, NamesThatAreNotOneEntryAreRefusedBeforeSending) {
    openPage();
    browseTo("/share/docs");
    // Covers the two dot names and both kinds of slash; the last one is a\b after C++ escaping.
    const QStringList bad{"..", ".", "../../etc", "a/b", "a\\b"};
    for (const QString& name : bad) {
        SCOPED_TRACE(name.toStdString());
        page->_mkdir();
        answerPrompt(name);
        page->_rename(entry("readme.txt"));
        answerPrompt(name);
    }
    // Five names tried in two actions make ten refusals: one snack showing and nine queued.
    EXPECT_EQ(nextSnack(), nas::tr("files.nameInvalid"));
    EXPECT_TRUE(snacks->currentOptions().error);
    // One refusal per attempt, and nothing reached the server.
    EXPECT_TRUE(spinUntil([&] { return 1 + snacks->queued() == size_t(2 * bad.size()); }));
    EXPECT_EQ(requestsTo("/api/v1/files/mkdir"), 0);
    EXPECT_EQ(requestsTo("/api/v1/files/rename"), 0);
}

TEST_F(FilesEditTest, RenameSendsTheRelativePathAndNewName) {
    openPage();
    browseTo("/share/docs");
    page->_rename(entry("readme.txt"));
    auto* prompt = waitDialog<FilesTextPrompt>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->field()->text(), "readme.txt");
    // Enter answers like the confirm button.
    prompt->field()->setText("read-me.txt ");
    QTest::keyClick(prompt->field(), Qt::Key_Return);
    // Waits for the fresh listing, not just the request, so the new name comes from the server.
    ASSERT_TRUE(spinUntil([&] { return shownNames().contains("read-me.txt") && !page->loading(); }));
    // The path names the old entry in full, while the name is the bare new one with its trailing
    // space gone.
    EXPECT_EQ(bodyOf(requestsOf("/api/v1/files/rename").at(0)),
              parseJson(R"({"path":"share/docs/readme.txt","name":"read-me.txt"})"));
}

TEST_F(FilesEditTest, ServerRefusalIsShownInTheServersWords) {
    openPage();
    browseTo("/share/docs");
    page->_rename(entry("readme.txt"));
    // This name already exists in the folder. The page does not stop it: the request goes out and
    // the server answers 409.
    answerPrompt("notes 2024.md");
    EXPECT_EQ(nextSnack(), toldByServer(409, "the name is taken: /share/docs/notes 2024.md"));
    EXPECT_TRUE(snacks->currentOptions().error);
}

TEST_F(FilesEditTest, DeleteAsksFirstAndMovesToTrash) {
    openPage();
    browseTo("/share/docs");
    page->_delete(entry("readme.txt"));
    auto* confirm = waitDialog<ui::NasConfirmDialog>();
    ASSERT_TRUE(confirm);
    // Cancelling must send nothing, which also makes the later confirmed delete the first recorded
    // request.
    answerConfirm(false);
    spinFor(50ms);
    EXPECT_EQ(requestsTo("/api/v1/files/delete"), 0);

    page->_delete(entry("readme.txt"));
    answerConfirm(true);
    EXPECT_EQ(nextSnack(), "Moved to the trash");
    ASSERT_TRUE(spinUntil([&] { return shownNames() == QStringList{"notes 2024.md"} && !page->loading(); }));
    // Even a single entry is sent as a list of paths.
    EXPECT_EQ(bodyOf(requestsOf("/api/v1/files/delete").at(0)), parseJson(R"({"paths":["share/docs/readme.txt"]})"));
}

TEST_F(FilesEditTest, DeleteWithPerPathFailureShowsItAndListsAgain) {
    openPage();
    browseTo("/share/docs");
    // The status is 200 although the delete failed, so the page has to read the "failed" list to
    // notice it.
    server.addKnob({.pathRegex = "/api/v1/files/delete", .method = "POST", .status = 200,
                    .body = R"({"done":[],"failed":[{"path":"share/docs/readme.txt","error":"locked"}]})"});
    // Counted before the delete, so that exactly one further listing shows the page reloading even
    // after a failure.
    const int listings = requestsTo("/api/v1/files/list");
    page->_delete(entry("readme.txt"));
    answerConfirm(true);
    EXPECT_EQ(nextSnack(), afterSentence(tr("error.serverDeclined"), tr("error.serverSaid", {{"words", "locked"}})));
    EXPECT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/list") == listings + 1; }));
}

}  // namespace
}  // namespace nas
