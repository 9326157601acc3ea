// Screenshots of the memory pages in the light and the dark theme, into "<test program dir>/screenshots": the
// memories, the chapter book wide and compact, day frames, tickets at two columns and one, on this day, time
// contrast, the annual report wide and narrow, and the exported report image itself.
#include "../photo_page_fixture.h"
#include "features/photo/memories/annual/photo_annual_report.h"
#include "features/photo/memories/photo_chapter_tab.h"
#include "features/photo/memories/photo_day_frame_page.h"
#include "features/photo/memories/photo_memory_page.h"
#include "features/photo/memories/photo_on_this_day_page.h"
#include "features/photo/memories/photo_tickets_page.h"
#include "features/photo/memories/photo_time_contrast_page.h"
#include "testserver/data/photo_event_days.h"
#include "testserver/routes/photo_ai_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace nas::test {
namespace {

// Hosts the memory pages with fixed data and saves a picture of the window for each; the tests
// check that the loads end and that the export writes a file, not how the pictures look. kThemes
// drives the loop of the first test, where shoot() hosts a page, waits for its load and saves the
// window under a name ending in the theme. The second test goes through the report's own export
// instead. Both rely on the library and the AI state that SetUp() fills beforehand.
const std::pair<const char*, ui::NasBrightness> kThemes[] = {{"light", ui::NasBrightness::light}, {"dark", ui::NasBrightness::dark}};

// The tickets differ in what they lack, so the pictures show cards with gaps: the first is full,
// the second has no stations, the third no time, seat or price, and the fourth no date, time, code
// or departure. The trip from 2024-05-07 to 2024-05-09 spans the first two, hence its count of 2.
const char* kScreenshotTickets = R"({"tickets":[
  {"kind":"train","kindLabel":"High-speed train","photoId":"a","path":"/photos/docs/a.jpg","takenAt":1715040000,"date":"2024-05-07","time":"08:35",
   "fromStation":"Harbour Station","toStation":"Hill Station","code":"G7311","seatClass":"second","seat":"07A","price":"73.00","evidence":[]},
  {"kind":"flight","kindLabel":"Flight","photoId":"b","path":"/photos/docs/b.jpg","takenAt":0,"date":"2024-05-09","time":"21:10",
   "fromStation":"","toStation":"","code":"MU5101","price":"1280","evidence":[]},
  {"kind":"train","kindLabel":"Train","photoId":"c","path":"/photos/docs/c.jpg","takenAt":1712040000,"date":"2024-04-02","time":"",
   "fromStation":"North","toStation":"Lakeside","code":"K21","evidence":[]},
  {"kind":"flight","kindLabel":"Flight","photoId":"d","path":"/photos/docs/d.jpg","takenAt":0,"date":"","time":"",
   "fromStation":"","toStation":"Valley","code":"","evidence":[]}],
  "trips":[{"index":0,"start":"2024-05-07","end":"2024-05-09","ticketCount":2,"kinds":[],"title":"t"}],"degraded":false,"reason":"","scanned":420})";

class PhotoMemoriesScreenshots : public PhotoPageTest {
protected:
    void SetUp() override {
        PhotoPageTest::SetUp();
        library([](testserver::PhotoLibrary& lib) { testserver::addPhotoEventDays(lib); });
        // The AI state is part of the server's state, so it is changed under that state's mutex,
        // held until SetUp() ends.
        std::lock_guard lock(server.state().mutex);
        auto& ai = testserver::photo_ai::photoAi(server.state());
        // The server's day is one year to the day after the memory saved for 2025-07-20.
        // PhotoOnThisDayPage is built without a date of its own.
        ai.today = "2026-07-20";
        ai.memories["2025-07-20"] = {"saved", "A long bright day by the water, with ice cream and a slow walk home.", 1};
    }
    // A template, because it calls loading() on the page's own class; a page type without that
    // method can't be used here.
    template <class Page>
    void shoot(Page* page, const QString& name, ui::NasBrightness brightness, QSize size = QSize(1200, 800)) {
        host(page, size, brightness);
        // On a timeout this leaves shoot() before the picture is saved, and the loop goes on with
        // the next page.
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        // loading() tells only that the page's load is over; the pause leaves time for what is
        // still drawn after it.
        spinFor(400ms);
        saveScreenshot(*window, name);
    }
};

TEST_F(PhotoMemoriesScreenshots, PagesInBothThemes) {
    // A fixed date keeps the pictures the same whatever day the tests run.
    const auto today = [] { return QDate(2025, 12, 13); };
    for (const auto& [theme, brightness] : kThemes) {
        const QString t = QLatin1String(theme);
        shoot(new PhotoMemoryPage(context(), true, today), "memories-" + t, brightness);
        // The same book twice: 1100 pixels wide for the wide layout, then 560 for the compact one.
        shoot(new _ChapterTab(context(), 2025, QStringLiteral("2025-07-20"), {}, today), "chapter-book-wide-" + t, brightness, QSize(1100, 760));
        shoot(new _ChapterTab(context(), 2025, QStringLiteral("2025-07-20"), {}, today), "chapter-book-compact-" + t, brightness, QSize(560, 900));
        shoot(new PhotoDayFramePage(context()), "day-frames-" + t, brightness);
        server.clearKnobs();
        // No number of uses is set, so this one answer serves both ticket pictures. The knobs are
        // cleared after them, so the pages that follow read the library again.
        server.addKnob({.pathRegex = "/api/v1/photo/memories/tickets", .status = 200, .body = kScreenshotTickets});
        shoot(new PhotoTicketsPage(context()), "tickets-two-columns-" + t, brightness, QSize(1100, 700));
        shoot(new PhotoTicketsPage(context()), "tickets-one-column-" + t, brightness, QSize(700, 700));
        server.clearKnobs();
        shoot(new PhotoOnThisDayPage(context()), "on-this-day-" + t, brightness);
        // This page gets 2026-07-20, the same day as the server's, and not the December date of
        // the others.
        shoot(new PhotoTimeContrastPage(context(), [] { return QDate(2026, 7, 20); }), "time-contrast-" + t, brightness);
        shoot(new PhotoAnnualReport(context(), today), "annual-report-wide-" + t, brightness, QSize(1100, 900));
        shoot(new PhotoAnnualReport(context(), today), "annual-report-narrow-" + t, brightness, QSize(420, 900));
    }
}

TEST_F(PhotoMemoriesScreenshots, TheExportedReportImage) {
    QTemporaryDir dir;
    auto* report = host(new PhotoAnnualReport(context(), [] { return QDate(2025, 12, 13); }), QSize(1000, 800));
    ASSERT_TRUE(spinUntil([&] { return !report->loading(); }));
    const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // This test can run before any other has saved a picture, so the folder may not exist yet.
    QDir().mkpath(out);
    const QString path = out + QStringLiteral("/annual-report-export.png");
    // A picture from an earlier run would satisfy the check at the end, so it is removed first.
    QFile::remove(path);
    // The answer has to be queued before the export starts, as the export asks the save dialog for
    // its path.
    dialogs->saveAnswers.push_back(path);
    runTask(report->_export());
    EXPECT_TRUE(QFile::exists(path));
}

}  // namespace
}  // namespace nas::test
