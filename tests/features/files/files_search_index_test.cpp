/*
 * Drives search and indexing from the page's own actions through prompt, request and answer to the
 * dialog or snack the user sees. The fixture's server normally answers by itself; a knob replaces
 * its answer where a test needs an odd or failing one. Messages are read with nextSnack, so each
 * action's message is taken before the next action starts.
 */
#include "features/files/files_page_fixture.h"

#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"
#include "support/server_words.h"

#include <QLabel>

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::spinFor;
using test::spinUntil;

using FilesSearchIndexTest = test::FilesPageTest;

// Flattens the rows into one list, the labels of a hit following one another, so a single
// comparison covers text, order and number of hits.
QStringList hitTexts(QWidget& dialog) {
    QStringList texts;
    for (QWidget* row : dialog.findChildren<QWidget*>("filesSearchHit"))
        for (QLabel* label : row->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST_F(FilesSearchIndexTest, SearchShowsPathsAndSizes) {
    openPage();
    page->_search();
    auto* prompt = waitDialog<FilesTextPrompt>();
    ASSERT_TRUE(prompt);
    // Enter does not submit the search term.
    prompt->field()->setText("  NOTES ");
    QTest::keyClick(prompt->field(), Qt::Key_Return);
    // Nothing signals that a prompt stayed open, so the event loop runs for a while to let a wrong
    // close happen.
    spinFor(50ms);
    EXPECT_TRUE(prompt->isVisible());
    click(prompt->findChild<QWidget*>("filesPromptConfirm"));

    auto* results = waitDialog<FilesSearchResultsDialog>();
    ASSERT_TRUE(results);
    EXPECT_EQ(results->windowTitle(), "NOTES");
    // The typed "  NOTES " is sent without its outer spaces and with its capitals.
    EXPECT_EQ(requestsOf("/api/v1/files/search").at(0).target, "/api/v1/files/search?q=NOTES");
    // The hit is in lower case although the term is not, so the match ignores case.
    EXPECT_EQ(hitTexts(*results), (QStringList{"/share/docs/notes 2024.md", ui::formatBytes(37)}));
    EXPECT_EQ(results->findChild<QWidget*>("filesSearchContent")->size(), QSize(520, 360));
    closeWith(results, results->findChild<QWidget*>("filesSearchClose"));
}

TEST_F(FilesSearchIndexTest, SearchAnswerWithoutItemsIsEmptyAndABadOneIsAnError) {
    openPage();
    // A valid object without "items" must show the empty text, not an error.
    server.addKnob({.pathRegex = "/api/v1/files/search", .status = 200, .body = R"({"q":"x"})"});
    page->_search();
    answerPrompt("x");
    auto* results = waitDialog<FilesSearchResultsDialog>();
    ASSERT_TRUE(results);
    EXPECT_EQ(qobject_cast<QLabel*>(results->findChild<QWidget*>("filesSearchContent"))->text(), "Nothing here");
    closeWith(results, results->findChild<QWidget*>("filesSearchClose"));

    // Both knobs match the same path, so the first is removed before the second is added.
    server.clearKnobs();
    server.addKnob({.pathRegex = "/api/v1/files/search", .status = 200, .body = R"({"items":"none"})"});
    page->_search();
    answerPrompt("x");
    EXPECT_EQ(nextSnack(), "Error\uFF1A" + tr("error.badAnswer"));
}

TEST_F(FilesSearchIndexTest, IndexSaysItStartedOrThatOneIsRunning) {
    openPage();
    page->_index();
    const QString started = nextSnack();
    EXPECT_EQ(started, "Indexing started");  // the task id is the server's handle, nothing to read

    // A fresh page (and snack host) per answer: snacks show one at a time.
    openPage();
    // The server is still the one that took the first request, so it reports that run instead of
    // starting another.
    page->_index();
    EXPECT_EQ(nextSnack(), "Indexing is already running");

    openPage();
    // The server's own message, "down", has to reach the snack along with the status.
    server.addKnob({.pathRegex = "/api/v1/files/index", .status = 500, .body = R"({"code":"x","message":"down"})"});
    page->_index();
    EXPECT_EQ(nextSnack(), "Error\uFF1A" + toldByServer(500, "down"));
}

}  // namespace
}  // namespace nas
