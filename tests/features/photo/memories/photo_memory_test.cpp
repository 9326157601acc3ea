// Memories: tab counts and landing on pending, paging to the end, actions with their bodies and reloads,
// overlapping loads that must end with the tab's own list once, and a server that ignores the offset.
#include "../photo_page_fixture.h"
#include "features/photo/memories/photo_memory_page.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "nas_ui/feedback/nas_states.h"
#include "testserver/data/photo_event_days.h"
#include "testserver/routes/photo_ai_state.h"
#include "support/server_words.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

namespace nas::test {
namespace {

// A memory as the server writes it.
std::string memoryJson(const std::string& date) {
    // The date is spliced in as it stands, so it must be text that needs no JSON escaping. It need
    // not be a real calendar day, which one test below makes use of.
    return R"({"date":")" + date +
           R"(","photoCount":12,"coverPath":"","place":"","scenes":[],"activities":[],"people":[],"note":"","status":"candidate","updatedAt":0})";
}

// Each test gets a library of event days before its page opens. The helpers work from both ends:
// settle and pageToEnd drive the page, mark changes the server's state behind it, and
// memoryTargets shows what the page asked for.
class PhotoMemoryTest : public PhotoPageTest {
protected:
    void SetUp() override {
        PhotoPageTest::SetUp();
        library([](testserver::PhotoLibrary& lib) { testserver::addPhotoEventDays(lib); });
    }
    // An empty function for today is handed on as it is; a test that needs a fixed day passes its
    // own. The page comes back settled, so callers can read its answer and list straight away.
    PhotoMemoryPage* open(std::function<QDate()> today = {}) {
        auto* page = host(new PhotoMemoryPage(context(), true, std::move(today)));
        settle(page);
        return page;
    }
    // One load can follow another, as when a reload was asked for while a further page was
    // loading. The pause between the two waits gives such a follow-up time to start, so a short
    // gap between loads is not taken for the end.
    void settle(PhotoMemoryPage* page) {
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->loadingMore(); }));
        spinFor(30ms);
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->loadingMore(); }));
    }
    // Marks the first `n` event days of the stand-in as saved or ignored.
    void mark(const std::string& status, int n) {
        // The lock covers the whole walk, because both the library items read and the memories
        // written belong to the server's shared state.
        std::lock_guard lock(server.state().mutex);
        auto& ai = testserver::photo_ai::photoAi(server.state());
        for (const auto& e : testserver::photo_ai::library(server.state()).items) {
            if (e.id.rfind("ev-", 0) != 0) continue;
            // The day is cut out of the id by position: "ev-20240307..." gives "2024", "03" and
            // "07", joined to "2024-03-07".
            const std::string day = e.id.substr(3, 4) + "-" + e.id.substr(7, 2) + "-" + e.id.substr(9, 2);
            // Several photos can share a day. Skipping days already in the map makes n count days
            // and not photos, and leaves the status of an earlier mark alone.
            if (ai.memories.count(day)) continue;
            ai.memories[day].status = status;
            // n must be at least 1: starting from 0 the count goes to -1, never meets zero again,
            // and every event day left would be marked. With fewer days than n, the loop just runs
            // out.
            if (--n == 0) return;
        }
    }
    // The tabs are numbered 0 for mine, 1 for pending and 2 for ignored. The tab must exist, as
    // the pointer is used unchecked.
    QString tabText(PhotoMemoryPage* page, int tab) { return page->findChild<PhotoUnderlineTab*>(QStringLiteral("memoryTab%1").arg(tab))->text(); }
    // The set folds equal dates together, so its size matches the size of shown() only when no
    // memory is listed twice.
    static QSet<QString> datesOf(const PhotoMemoryPage* page) {
        QSet<QString> dates;
        for (const auto& m : page->shown()) dates.insert(m.date);
        return dates;
    }
    // Scrolls to the end until the page stops asking for more.
    void pageToEnd(PhotoMemoryPage* page) {
        // The cap of 200 rounds turns a page that keeps claiming more into a failed check in the
        // test instead of an endless loop.
        for (int i = 0; i < 200 && page->more(); ++i) {
            // There is no list to scroll when the page shows something else in its place.
            if (!page->list()) break;
            // A scroll bar only signals a changed value. This works round after round because
            // added cards raise the maximum, so the end is a new value again.
            page->list()->verticalScrollBar()->setValue(page->list()->verticalScrollBar()->maximum());
            spinUntil([&] { return !page->loadingMore(); });
            // The new cards need a turn of the event loop to be laid out before the scroll bar's
            // maximum is read again.
            spinFor(10ms);
        }
    }
    // The targets keep their query strings, so tests can check offsets; they read the front as the
    // first load and the back as the latest.
    std::vector<std::string> memoryTargets() {
        std::vector<std::string> out;
        for (const auto& r : requestsMatching("/api/v1/photo/memories?")) out.push_back(r.target);
        return out;
    }
};

TEST_F(PhotoMemoryTest, WithoutOwnMemoriesTheFirstLoadLandsOnPendingAndTheTabsCount) {
    PhotoMemoryPage* page = open();
    EXPECT_EQ(page->tab(), PhotoMemoryPage::pending);
    ASSERT_TRUE(page->lastAnswer());
    // The total is optional in an answer, so this line relies on the server sending one for
    // candidates.
    const qint64 candidates = *page->lastAnswer()->totalCandidates;
    // There must be more than one page of ten, or the count of 10 below would not show that the
    // first load stops at its limit.
    EXPECT_GT(candidates, 10);
    EXPECT_EQ(page->shown().size(), 10u);
    EXPECT_EQ(tabText(page, 0), "Mine  0");
    EXPECT_EQ(tabText(page, 1), QStringLiteral("Pending  %1").arg(candidates));
    EXPECT_EQ(tabText(page, 2), "Ignored  0");
    EXPECT_TRUE(page->findChild<PhotoUnderlineTab*>("memoryTab1")->selected());
    // No request came before this one: landing on pending is done from the first answer, which was
    // asked for with offset 0.
    EXPECT_EQ(memoryTargets().front(), "/api/v1/photo/memories?days=3650&minPhotos=12&limit=10&offset=0");
    // Pending cards carry keep and ignore, and no remove or restore.
    auto* card = page->findChild<_MemoryCard*>();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->findChild<QWidget*>("memorySave"));
    EXPECT_TRUE(card->findChild<QWidget*>("memoryIgnore"));
    EXPECT_FALSE(card->findChild<QWidget*>("memoryRemove"));
    EXPECT_TRUE(page->findChild<QWidget*>("chapterCard:2025"));
}

TEST_F(PhotoMemoryTest, ScrollingPagesToTheEndWithEachMemoryOnce) {
    PhotoMemoryPage* page = open();
    // The total is read before any paging, so the final list is held against what the first answer
    // promised.
    const qint64 total = *page->lastAnswer()->totalCandidates;
    pageToEnd(page);
    EXPECT_FALSE(page->more());
    EXPECT_EQ(qint64(page->shown().size()), total);
    // Together with the line above this rules out both gaps and repeats: a repeated memory would
    // raise the list's size but not the number of dates.
    EXPECT_EQ(qint64(datesOf(page).size()), total);
    // Adding 9 rounds the division up: 23 memories make (23 + 9) / 10 = 3 pages, while 20 make 2.
    EXPECT_EQ(page->pageCounter(), int((total + 9) / 10));
    const auto targets = memoryTargets();
    EXPECT_EQ(targets[1], "/api/v1/photo/memories?days=3650&minPhotos=12&limit=10&offset=10");
    EXPECT_EQ(int(targets.size()), page->pageCounter()) << "no request past the end";
    // Shown memories all have a card widget of their own at the end, including those scrolled out
    // of view.
    EXPECT_EQ(page->findChildren<_MemoryCard*>().size(), size_t(total));
}

TEST_F(PhotoMemoryTest, AServerThatIgnoresTheOffsetOrOverstatesTheTotalCannotGrowTheList) {
    std::string body = R"({"memories":[],"ignored":[],"chapters":[],"totalCandidates":500,"candidates":[)";
    // The dates run from 2024-03-00 to 2024-03-09. The first is no calendar day, but they only
    // have to differ from one another.
    for (int i = 0; i < 10; ++i) body += (i ? "," : "") + memoryJson("2024-03-0" + std::to_string(i));
    body += "]}";
    // Without a limit on its uses the knob gives the same ten candidates for offset 0 and offset
    // 10 alike.
    server.addKnob({.pathRegex = "/api/v1/photo/memories$", .method = "GET", .status = 200, .body = body});
    PhotoMemoryPage* page = open();
    pageToEnd(page);
    EXPECT_EQ(page->shown().size(), 10u);
    EXPECT_FALSE(page->more());
    // The first request brings the ten memories and the second brings the same ten again. As
    // nothing new came, the page stops there, although 500 were promised.
    EXPECT_EQ(memoryTargets().size(), 2u) << "the page that added nothing ends paging";
}

TEST_F(PhotoMemoryTest, AnAnswerWithoutTheTabsTotalLoadsOnePageAndCountsItsList) {
    // Neither total is in this body, only the lists, so the tab's count has to come from the two
    // memories themselves.
    server.addKnob({.pathRegex = "/api/v1/photo/memories$", .method = "GET", .status = 200,
                    .body = R"({"memories":[)" + memoryJson("2023-01-01") + "," + memoryJson("2023-02-02") + R"(],"candidates":[],"ignored":[],"chapters":[]})"});
    PhotoMemoryPage* page = open();
    // With memories of one's own in the answer the page stays on mine, unlike the landing on
    // pending in the first test.
    EXPECT_EQ(page->tab(), PhotoMemoryPage::mine);
    EXPECT_EQ(page->shown().size(), 2u);
    EXPECT_FALSE(page->more());
    EXPECT_EQ(tabText(page, 0), "Mine  2");
    EXPECT_FALSE(page->findChild<QWidget*>("chapterStrip")) << "no chapters, no strip";
}

TEST_F(PhotoMemoryTest, ActionsSendTheDateAndReloadTheSelectedTab) {
    PhotoMemoryPage* page = open();
    // This is a copy, since the reload after saving replaces the list it came from, and the date
    // is needed to the end of the test.
    const PhotoMemoryItem first = page->shown().front();
    runTask(page->_save(first));
    EXPECT_EQ(lastBody("/api/v1/photo/memories/save"), (Json{{"date", first.date.toStdString()}, {"note", first.note.toStdString()}}));
    settle(page);
    // The reload keeps to pending even though mine now has an entry; the switch to it below is
    // made by hand.
    EXPECT_EQ(page->tab(), PhotoMemoryPage::pending);
    EXPECT_FALSE(datesOf(page).contains(first.date));
    EXPECT_EQ(tabText(page, 0), "Mine  1");

    page->selectTab(PhotoMemoryPage::mine);
    settle(page);
    ASSERT_EQ(page->shown().size(), 1u);
    EXPECT_EQ(page->shown().front().date, first.date);
    EXPECT_TRUE(page->findChild<QWidget*>("memoryRemove"));
    runTask(page->_remove(first));
    EXPECT_EQ(lastBody("/api/v1/photo/memories/remove"), (Json{{"date", first.date.toStdString()}}));
    settle(page);
    EXPECT_EQ(tabText(page, 0), "Mine  0");
    EXPECT_EQ(page->tab(), PhotoMemoryPage::pending) << "a fresh load of an empty mine tab lands on pending";

    // A failed action shows the server's words after the client's sentence and reloads nothing.
    const int loads = requestsTo("/api/v1/photo/memories");
    runTask(page->_ignore(first));  // the day is a candidate again; ignoring it works
    settle(page);
    runTask(page->_restore(PhotoMemoryItem{.date = "1999-01-01"}));
    EXPECT_TRUE(waitSnack(toldByServer(404, "no photos on 1999-01-01")));
    // The one further load belongs to the ignore that worked. The failed restore adds none.
    EXPECT_EQ(requestsTo("/api/v1/photo/memories"), loads + 1);
}

TEST_F(PhotoMemoryTest, SwitchingAndRefreshingMidLoadEndWithTheTabsListOnce) {
    // Three ignored days fit in one page of ten, so the ignored tab's full list is known to be 3.
    mark("ignored", 3);
    PhotoMemoryPage* page = open();
    // Fresh loads over fresh loads: the last tab chosen wins, and its list is there once.
    server.addKnob({.pathRegex = "/api/v1/photo/memories$", .method = "GET", .latencyMs = 200, .times = 1});
    // The delay is used up by this load of mine, so the ignored tab's loads can finish before it
    // and its answer comes late.
    page->selectTab(PhotoMemoryPage::mine);
    // The request for mine needs a moment to reach the server and take the delay before the tab
    // changes under it.
    spinFor(20ms);
    page->selectTab(PhotoMemoryPage::ignored);
    page->reload();
    settle(page);
    // This outlasts the 200 ms delay, so an outdated answer would have arrived and spoiled the
    // list before the checks.
    spinFor(300ms);
    EXPECT_EQ(page->tab(), PhotoMemoryPage::ignored);
    EXPECT_EQ(page->shown().size(), 3u);
    EXPECT_EQ(datesOf(page).size(), 3u);

    // A fresh load asked for while a further page loads is made up once that page is in, and the page is dropped.
    page->selectTab(PhotoMemoryPage::pending);
    settle(page);
    // The delay is set only once pending has settled, so it falls on the further page that the
    // scroll asks for and leaves time to reload in the middle of it.
    server.addKnob({.pathRegex = "/api/v1/photo/memories$", .method = "GET", .latencyMs = 300, .times = 1});
    page->list()->verticalScrollBar()->setValue(page->list()->verticalScrollBar()->maximum());
    ASSERT_TRUE(spinUntil([&] { return page->loadingMore(); }));
    page->reload();
    // The page counts as loading from the moment of the call, although the further page is still
    // on its way.
    EXPECT_TRUE(page->loading());
    settle(page);
    ASSERT_TRUE(spinUntil([&] { return page->pageCounter() >= 1 && !page->loading(); }));
    EXPECT_EQ(page->shown().size() % 10, 0u);
    // Had the same ten been added twice, there would be 20 items but only 10 dates.
    EXPECT_EQ(datesOf(page).size(), page->shown().size());
    // The offset is the last parameter, so the text from the last equals sign is its value: "=0"
    // for a fresh load, "=10" for a second page.
    EXPECT_EQ(memoryTargets().back().substr(memoryTargets().back().rfind('=')), "=0") << "the made-up load starts afresh";
}

TEST_F(PhotoMemoryTest, AFailedLoadShowsTheErrorAndRetries) {
    // The failure is good for one request, so the retry below meets the server's ordinary answer.
    server.addKnob({.pathRegex = "/api/v1/photo/memories$", .status = 500, .body = R"({"code":"boom","message":"memories are down"})", .times = 1});
    PhotoMemoryPage* page = open();
    auto* error = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), toldByServer(500, "memories are down"));
    error->retryButton()->click();
    settle(page);
    EXPECT_FALSE(page->error());
    EXPECT_EQ(page->shown().size(), 10u);
}

// A further page that fails leaves the cards shown and tells the failure in a snack; it is asked again once the
// page is shown again.
TEST_F(PhotoMemoryTest, AFailedFurtherPageKeepsTheCardsAndIsAskedAgainWhenShownAgain) {
    PhotoMemoryPage* page = open();
    ASSERT_TRUE(page->more());
    ASSERT_TRUE(page->list());
    // The knob comes after the first page is in, and with no limit on its uses it goes on failing
    // until the knobs are cleared.
    server.addKnob({.pathRegex = "/api/v1/photo/memories$", .status = 500, .body = R"({"code":"boom","message":"memories are down"})"});
    QScrollBar* bar = page->list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(spinUntil([&] { return memoryTargets().size() == 2; }));
    settle(page);
    // error() speaks for fresh loads only; a further page that fails leaves it unset, so the cards
    // are not replaced by the error view.
    EXPECT_FALSE(page->error());
    EXPECT_EQ(page->shown().size(), 10u);
    EXPECT_EQ(page->findChildren<_MemoryCard*>().size(), 10u);
    EXPECT_FALSE(page->findChild<ui::NasErrorState*>());
    EXPECT_TRUE(waitSnack(toldByServer(500, "memories are down")));
    // The bar has to leave the end first, as setting it to the value it already has would send no
    // signal and prove nothing.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    spinFor(50ms);
    EXPECT_EQ(memoryTargets().size(), 2u) << "asked again at every scroll while it fails";

    // The failure must be gone before the window is shown again, or the page would ask once more
    // and fail once more.
    server.clearKnobs();
    window->hide();
    spinFor(50ms);  // the page sees itself hidden on the turn after
    window->show();
    ASSERT_TRUE(spinUntil([&] { return page->shown().size() > 10u; }));
    EXPECT_FALSE(page->error());
}

TEST_F(PhotoMemoryTest, OpeningAMemoryOrAChapterShowsItsYear) {
    // The fixed day makes the fallback year easy to tell: 2031 stands in none of the dates below.
    PhotoMemoryPage* page = open([] { return QDate(2031, 6, 1); });
    struct Case {
        QString date;
        int year;
    };
    // "2022-07-20" gives 2022. A two-digit year, an empty date and letters in place of the year
    // all fall back to today's year, 2031.
    for (const Case& c : {Case{"2022-07-20", 2022}, Case{"22-07-20", 2031}, Case{"", 2031}, Case{"abcd-01-01", 2031}}) {
        page->openMemory(PhotoMemoryItem{.date = c.date});
        EXPECT_EQ(page->openChapterYear(), c.year) << c.date.toStdString();
        // The date is kept as given even when no year could be read from it. An empty date still
        // counts as set, unlike the missing date of a chapter opened from its card.
        EXPECT_EQ(page->openChapterDate(), c.date);
        // Closing in between makes sure the year checked next comes from its own case and not from
        // the one before.
        page->_closeChapter();
    }
    EXPECT_FALSE(page->openChapterYear());
    auto* chapter = page->findChild<_ChapterCard*>("chapterCard:2024");
    ASSERT_TRUE(chapter);
    chapter->click();
    EXPECT_EQ(page->openChapterYear(), 2024);
    // A chapter card sets the year alone, while opening a memory sets the date as well.
    EXPECT_FALSE(page->openChapterDate());
    ASSERT_TRUE(spinUntil([&] { return page->findChild<QAbstractButton*>("chapterBack") != nullptr; }));
    click(page, "chapterBack");
    EXPECT_TRUE(page->list()) << "the list comes back as it was";
    EXPECT_EQ(page->tab(), PhotoMemoryPage::pending);
}

TEST(MemoryCardTags, TheFirstSixOfScenesActivitiesAndPeopleSkippingOddValues) {
    PhotoMemoryItem item;
    // The number 7 is no string, so it is dropped and takes up none of the six places.
    item.scenes = LazyList<QString>::fromJson(Json::array({"beach", 7, "sunset"}));
    item.activities = LazyList<QString>::of({"hiking", "picnic", "swimming"});
    item.people = LazyList<QString>::of({"Ama", "Bodil"});
    // Two scenes, three activities and two people make seven usable tags in that order, so the cut
    // after six leaves out "Bodil".
    EXPECT_EQ(_MemoryCard::tagsOf(item), (QStringList{"beach", "sunset", "hiking", "picnic", "swimming", "Ama"}));
}

}  // namespace
}  // namespace nas::test
