/*
 * Exercises memories, the home summary and the day and year views against a test server. Little is
 * compared with fixed data; instead the tests take a date or year from one answer, feed it to the
 * next call and check that the totals match. The first test also changes server state and then
 * undoes it, so its steps depend on their order.
 */
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_days.h"
#include "nas_core/api/models/photo_home.h"
#include "nas_core/api/models/photo_memories.h"
#include "nas_core/api/models/photo_report.h"
#include "photo_ai_server_fixture.h"

#include <QDateTime>

namespace nas {
namespace {

using MemoriesServer = test::PhotoAiServerTest;

TEST_F(MemoriesServer, DaysMoveBetweenCandidatesMemoriesAndIgnored) {
    const auto first = run(client->photoMemories(0));
    ASSERT_TRUE(first.totalCandidates);
    // A page holds ten candidates, so more than twelve in total guarantees that offset 10 still
    // finds some.
    ASSERT_GT(*first.totalCandidates, 12);
    ASSERT_EQ(first.candidates.size(), 10u);
    EXPECT_FALSE(first.chapters.empty());
    const auto second = run(client->photoMemories(10));
    EXPECT_NE(second.candidates.at(0).date, first.candidates.at(0).date);

    // Both dates are kept by value because they are needed for every later step, from saving to
    // restoring.
    const QString saved = first.candidates[0].date, ignored = first.candidates[1].date;
    EXPECT_TRUE(run(client->photoMemorySave({.date = saved, .note = "first snow"})).ok);
    EXPECT_TRUE(run(client->photoMemoryIgnore({.date = ignored})).ok);
    // A day that is already saved cannot be ignored as well and gives a conflict. A day that is no
    // candidate gives 404 instead.
    EXPECT_EQ(failure(client->photoMemoryIgnore({.date = saved})), 409);
    EXPECT_EQ(failure(client->photoMemorySave({.date = "1999-01-01", .note = ""})), 404);

    auto after = run(client->photoMemories(0));
    ASSERT_EQ(after.memories.size(), 1u);
    EXPECT_EQ(after.memories[0].note, "first snow");
    EXPECT_EQ(after.memories[0].status, "saved");
    EXPECT_GT(after.memories[0].updatedAt, 0);
    EXPECT_EQ(after.ignored.at(0).date, ignored);
    // One day was saved and one ignored, so exactly two have left the candidates.
    EXPECT_EQ(*after.totalCandidates, *first.totalCandidates - 2);

    // Remove undoes a save and restore undoes an ignore. Afterwards both lists are empty and the
    // candidate total is back where it began.
    EXPECT_TRUE(run(client->photoMemoryRemove({.date = saved})).ok);
    EXPECT_TRUE(run(client->photoMemoryRestore({.date = ignored})).ok);
    after = run(client->photoMemories(0));
    EXPECT_EQ(*after.totalMemories, 0);
    EXPECT_EQ(*after.totalIgnored, 0);
    EXPECT_EQ(*after.totalCandidates, *first.totalCandidates);
}

TEST_F(MemoriesServer, OnThisDayGroupsPhotosOfOneMonthAndDayByYear) {
    const auto anyDay = run(client->photoMemories(0)).candidates.at(0);
    const QDate day = QDate::fromString(anyDay.date, Qt::ISODate);
    const auto answer = run(client->photoOnThisDay(day.month(), day.day()));
    ASSERT_FALSE(answer.years.empty());
    for (const auto& year : answer.years) {
        // mid(4) cuts off the year: "2024-05-01" leaves "-05-01", which every year's date must end
        // with.
        EXPECT_TRUE(year.date.endsWith(anyDay.date.mid(4)));
        EXPECT_EQ(qint64(year.items.size()), year.photoCount);
    }
    EXPECT_NO_THROW(run(client->photoOnThisDay()));
    EXPECT_EQ(failure(client->photoOnThisDay(13)), 400);
}

TEST_F(MemoriesServer, HomeSummaryAddsUp) {
    const auto home = run(client->photoHomeSummary());
    EXPECT_EQ(home.library.photos + home.library.videos, home.heat.total);
    qint64 byYear = 0;
    // The year entries are read through their raw JSON, so count is fetched by name.
    for (const auto& year : home.heat.byYear) byYear += year.json()["count"].get<qint64>();
    EXPECT_EQ(byYear, home.heat.total);
    ASSERT_TRUE(home.heat.peakMonth);
    EXPECT_GT(home.footprint.cities, 0);
    EXPECT_EQ(home.people.items.size(), 6u);
    EXPECT_EQ(home.people.pending, 0);
}

TEST_F(MemoriesServer, DayViewsAndTheYearInSummary) {
    const auto frames = run(client->photoDayFrames(90));
    ASSERT_FALSE(frames.items.empty());
    EXPECT_GE(frames.items[0].dayPhotoCount, 1);
    // A longer window can only add days, never lose any.
    EXPECT_GE(run(client->photoDayFrames(365)).items.size(), frames.items.size());

    const auto tickets = run(client->photoTickets());
    ASSERT_FALSE(tickets.tickets.empty());
    qint64 inTrips = 0;
    for (const auto& trip : tickets.trips) inTrips += trip.ticketCount;
    EXPECT_EQ(inTrips, qint64(tickets.tickets.size()));

    const auto covers = run(client->photoYearCovers());
    ASSERT_FALSE(covers.years.empty());
    // The calendar, report and chapter book all use this one year, which makes their totals
    // comparable.
    const auto year = covers.years[0].year;
    const auto calendar = run(client->photoCalendar(year));
    EXPECT_EQ(calendar.months.size(), 12u);
    EXPECT_EQ(calendar.total, covers.years[0].count);

    const auto report = run(client->photoYearReport(year));
    EXPECT_EQ(report.totalPhotos, calendar.total);
    ASSERT_TRUE(report.earliest && report.latest);
    EXPECT_LE(*report.earliest, *report.latest);
    const auto book = run(client->photoChapterBook(year));
    EXPECT_EQ(book.totalPhotos, report.totalPhotos);
    ASSERT_FALSE(report.busiestDays.empty());
    // The label begins with the date, and its first ten characters have the yyyy-MM-dd form used
    // by the book's days.
    const QString busiest = report.busiestDays[0].label.left(10);
    EXPECT_TRUE(std::any_of(book.days.begin(), book.days.end(), [&](const PhotoChapterPage& p) { return p.date == busiest; }));

    // A year without photos is answered with zero and unset fields; only an invalid year such as 0
    // is an error.
    const auto empty = run(client->photoYearReport(1990));
    EXPECT_EQ(empty.totalPhotos, 0);
    EXPECT_FALSE(empty.earliest);
    EXPECT_FALSE(empty.picks);
    EXPECT_EQ(failure(client->photoCalendar(0)), 400);
}

}  // namespace
}  // namespace nas
