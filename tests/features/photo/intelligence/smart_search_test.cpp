// The search view: a blank query starts nothing, the note says what was recognised and what was not, a failed
// parse stops before the search, and back returns to the view with the query kept.
#include "features/photo/intelligence/photo_smart_page.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "shell/shell_back.h"
#include "../photo_page_fixture.h"
#include "support/server_words.h"

#include <QLabel>

namespace nas::test {
namespace {

// Runs queries through the page's search view and checks what it then shows. A query is first
// parsed and then searched, each by its own request; the label, tags, note and photos are read
// once _search has ended. Going back closes the result but keeps the query. The back scope is set
// up in open() so that the shell's back handler reaches this page.
class SmartSearchTest : public PhotoPageTest {
protected:
    PhotoSmartPage* open() {
        auto* page = host(new PhotoSmartPage(context(), settings.store, true, QStringLiteral("search")));
        ShellBackScope::install(window.get(), QStringLiteral("photo"));
        page->backScope()->resolveScope();
        EXPECT_TRUE(spinUntil([&] { return page->loadsRunning() == 0; }));
        return page;
    }
    // Puts the text straight into the field and runs the search to its end, so callers can check
    // the result at once.
    void search(PhotoSmartPage* page, const QString& query) {
        page->searchField()->setText(query);
        runTask(page->_search());
    }
};

// "Beach" is recognised as the tag beach, while the label keeps the spelling that was typed. Words
// that are not understood follow in the order of the query.
TEST_F(SmartSearchTest, TheNoteFollowsWhatTheServerRecognised) {
    PhotoSmartPage* page = open();
    struct Case {
        QString query;
        QString note;
        QStringList tags;
    };
    for (const Case& c : {Case{"Beach", "Recognised beach", {"beach"}}, Case{"beach unicorn moon", "Recognised beach; not understood: unicorn, moon", {"beach"}},
                          Case{"unicorn", "Recognised ; not understood: unicorn", {}}}) {
        search(page, c.query);
        EXPECT_EQ(page->openLabel(), "Search: " + c.query);
        EXPECT_EQ(page->searchTags(), c.tags) << c.query.toStdString();
        EXPECT_EQ(page->searchNote(), c.note) << c.query.toStdString();
        if (c.tags.isEmpty()) {
            EXPECT_TRUE(page->photoList().empty());
            EXPECT_TRUE(page->findChild<QLabel*>("smartNoPhotos")) << "no chips or note over an empty list";
        } else {
            EXPECT_FALSE(page->photoList().empty());
            EXPECT_EQ(page->findChild<QLabel*>("searchNote")->text(), c.note);
        }
        // Goes back after each query, so that the next one starts from the view and not from an
        // open result.
        page->_backToGrid();
        EXPECT_EQ(page->searchField()->text(), c.query) << "the query stays in the field";
        EXPECT_TRUE(page->searchNote().isEmpty());
    }
    // The parse still goes to the test server, which knows beach, but this search answer has no
    // tags. The expected note shows that it is built from the search answer.
    server.addKnob({.pathRegex = "/api/v1/photo/semantic/search", .method = "GET", .status = 200,
                    .body = R"({"normalized":"","tags":[],"unmatched":[],"items":[{"id":"1","path":"/a.jpg","takenAt":0,"score":1,"matched":[]}],"degraded":false,"reason":""})"});
    search(page, "beach");
    EXPECT_EQ(page->searchNote(), "Nothing in the sentence was recognised");
}

// Blank input is stopped on the page itself, before any request and without opening a label.
TEST_F(SmartSearchTest, ABlankQueryStartsNothingAndAFailedParseStopsTheSearch) {
    PhotoSmartPage* page = open();
    search(page, "   ");
    EXPECT_FALSE(page->openLabel());
    EXPECT_EQ(requestsTo("/api/v1/photo/semantic/parse"), 0);

    server.addKnob({.pathRegex = "/api/v1/photo/semantic/parse", .method = "GET", .status = 500, .body = R"({"message":"parser down"})"});
    search(page, "beach");
    // The first query sent nothing, so a count of zero covers both attempts.
    EXPECT_EQ(requestsTo("/api/v1/photo/semantic/search"), 0);
    EXPECT_TRUE(waitSnack("Search failed: " + toldByServer(500, "parser down"))) << snack().toStdString();
    EXPECT_EQ(page->openLabel(), "Search: beach") << "the label stays open";
    // Calls the handler registered for the photo app, the way the shell's back does, in place of
    // the page's own method.
    ShellBack::handlerFor(QStringLiteral("photo"))();
    EXPECT_FALSE(page->openLabel());
}

}  // namespace
}  // namespace nas::test
