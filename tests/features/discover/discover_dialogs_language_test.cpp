// The discover dialogs and the search results sheet follow a change of the interface language while open: no
// Chinese fixed text is left after switching to English, and what the user typed stays.
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_browse_tab.h"
#include "features/discover/pt_results_sheet.h"
#include "features/discover/rss/rss_tab.h"
#include "features/discover/tasks/tasks_tab.h"
#include "features/discover_core/discover_typed_answers.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "support/language_switch.h"
#include "support/page_fixture.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;

// Opens discover widgets in Chinese under one host window, switches to English while they are on
// show, and scans what they display for Chinese left behind. The controller is built first and
// handed to the widgets, and the fake server scripts the answers, including the failures of the
// second test. Each case sets the language back to Chinese, since the case before it left English.
// The window is destroyed before the language is reset and before the controller goes, so no
// widget outlives what it was built on.
class DiscoverDialogsLanguageTest : public ::testing::Test {
protected:
    DiscoverFakeClient fake;
    DiscoverController controller{std::make_shared<DiscoverApiService>()};
    TempSettings settings;
    std::unique_ptr<QWidget> window;

    void SetUp() override {
        useChinese();
        answerTypedRoutes(*fake.server);
        window = std::make_unique<QWidget>();
        window->resize(900, 800);
        window->show();
    }
    void TearDown() override {
        window.reset();
        I18n::instance().reset();
    }

    // The dialog named `name` once it shows, started by `open`.
    QWidget* shownDialog(const char* name, const std::function<void()>& open) {
        open();
        QWidget* dialog = nullptr;
        // The lookup runs again on each turn because the dialog may be created later than `open`
        // returns. The last result is kept in `dialog`, so the caller gets null when no child of
        // that name ever appeared.
        spinUntil([&] { return (dialog = window->findChild<QWidget*>(QString::fromLatin1(name))) && dialog->isVisible(); });
        return dialog;
    }
};

TEST_F(DiscoverDialogsLanguageTest, OpenDialogsFollowTheLanguage) {
    // Handed straight to confirmDelete, so the case needs no task list loaded from the server.
    const Json task = Json::parse(R"({"id": 5, "status": "paused", "title": "Quiet Harbor", "media_id": 41, "media_type": "tv"})");
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
    };
    const std::vector<Case> cases = {
        {"addFeedDialog", [&] { return shownDialog("addFeedDialog", [&] { (new AddFeedDialog(controller, window.get()))->show(); }); }},
        {"ledgerClearDialog", [&] {
             auto* tab = new RssTab(controller, window.get());
             // Started without waiting for its end: the question has to stay open while the test
             // switches the language under it.
             return shownDialog("ledgerClearDialog", [tab] { runDetached(tab->confirmClearLedger()); });
         }},
        {"taskDeleteDialog", [&] {
             auto* tab = new TasksTab(controller, window.get());
             return shownDialog("taskDeleteDialog", [tab, task] { runDetached(tab->confirmDelete(task)); });
         }},
        {"ptResultsSheet", [&] {
             // The results are set before the sheet is built, so it has a row to show.
             controller.ptResults.set(Json::parse(R"([{"title": "Quiet.Harbor.1080p", "site_name": "Lantern", "candidate_id": 7}])"));
             return shownDialog("ptResultsSheet", [&] { (new PtResultsSheet(controller, window.get()))->show(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useChinese();
        QWidget* dialog = c.open();
        ASSERT_NE(dialog, nullptr);
        // Without Chinese at the start, the check after the switch would pass without proving
        // anything.
        ASSERT_FALSE(chineseShown(dialog).isEmpty()) << "built in Chinese";
        // Null for a dialog without an input field; the check on typed text is then skipped.
        QLineEdit* typed = dialog->findChild<QLineEdit*>();
        if (typed) typed->setText(QStringLiteral("https://feeds.example/harbor"));

        switchToEnglish(settings.store);
        EXPECT_EQ(chineseShown(dialog), QStringList());
        EXPECT_FALSE(holdsChinese(dialog->windowTitle())) << dialog->windowTitle().toStdString();
        if (typed) {
            EXPECT_EQ(typed->text(), QStringLiteral("https://feeds.example/harbor")) << "what was typed stays";
        }
        dialog->close();
        // Deferred deletions run here at once, so a dialog that deletes itself on closing is gone
        // before the next case looks up its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A failure on show (a catalogue, a search or the browse list that got no answer, a send to the downloader that
// failed) is kept as what happened and told again in the language switched to.
TEST_F(DiscoverDialogsLanguageTest, FailuresOnShowFollowTheLanguage) {
    // A status without a message of the server's: the words are all ours.
    const auto failWithoutWords = [&](const char* key) {
        fake.server->on(key, [](const DiscoverCall&) { return DiscoverAnswer{500, Json::object(), 0}; });
    };
    struct Case {
        const char* name;
        std::function<void()> fail;
    };
    // The catalogue and the browse list share the catalog route, so two failing routes serve the
    // three cases.
    const std::vector<Case> cases = {
        {"catalogue", [&] { controller.openCatalog("today"); }},
        {"search", [&] { runTask(controller.searchMediaKeyword("quiet")); }},
        {"browse", [&] { runTask(controller.loadBrowse(true)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useChinese();
        // The routes fail before the tab exists, so a load that the tab starts by itself cannot
        // bring rows that would hide the message.
        failWithoutWords("GET /api/v1/discover/catalog");
        failWithoutWords("GET /api/v1/discover/search");
        auto* tab = new DiscoverTab(controller, window.get());
        tab->resize(900, 700);
        tab->show();
        c.fail();
        auto* empty = tab->findChild<QLabel*>("discoverEmpty");
        // The ordinary empty texts are Chinese too. Leaving them out makes the wait end on the
        // failure message and not on a plain "nothing here".
        ASSERT_TRUE(spinUntil([&] { return empty->isVisible() && holdsChinese(empty->text()) && empty->text() != dtr("discover_catalog_empty") &&
                                            empty->text() != dtr("discover_media_search_empty") && empty->text() != dtr("discover_no_more"); }))
            << empty->text().toStdString();
        switchToEnglish(settings.store);
        EXPECT_FALSE(holdsChinese(tab->emptyText())) << tab->emptyText().toStdString();
        // emptyText() gives the wording for the current language; the label must have been filled
        // again to match it.
        EXPECT_EQ(empty->text(), tab->emptyText()) << "the text on show is worded again";
        delete tab;
        // The controller is shared by the cases, so an open catalogue or a keyword left set would
        // change what the next tab shows.
        controller.closeCatalog();
        runTask(controller.searchMediaKeyword(QString()));
    }

    useChinese();
    failWithoutWords("POST /api/v1/pt/downloads/submit");
    controller.ptResults.set(Json::parse(R"([{"title": "Quiet.Harbor.1080p", "site_name": "Lantern", "candidate_id": 7}])"));
    auto* sheet = static_cast<PtResultsSheet*>(shownDialog("ptResultsSheet", [&] { (new PtResultsSheet(controller, window.get()))->show(); }));
    ASSERT_NE(sheet, nullptr);
    // Row 0 is the one result set above; its submit meets the 500 answer and the status line
    // reports it.
    sheet->submitRow(0);
    ASSERT_TRUE(spinUntil([&] { return sheet->statusLabel()->isVisible() && holdsChinese(sheet->statusLabel()->text()); }));
    switchToEnglish(settings.store);
    EXPECT_FALSE(holdsChinese(sheet->statusLabel()->text())) << sheet->statusLabel()->text().toStdString();
    // An empty label holds no Chinese either, so the check before this one needs a text to be
    // there.
    EXPECT_FALSE(sheet->statusLabel()->text().isEmpty());
}

}  // namespace
}  // namespace nas::test
