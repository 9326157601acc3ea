// The photo home dashboard: what it shows for a library, an empty one and a failed read, its width
// arrangements and links, and the pieces it computes (new memories, percentages, the heat matrix's days).
#include "features/photo/photo_home_model.h"
#include "features/photo/photo_home_page.h"
#include "features/photo/photo_home_widgets.h"
#include "features/photo/photo_shot_time_card.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/surfaces/nas_card.h"
#include "photo_page_fixture.h"
#include "support/painted_text.h"
#include "testserver/data/photo_event_days.h"
#include "testserver/routes/photo_ai_state.h"

#include <QChildEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace nas::test {
namespace {

// Drives the photo home page against the test server, then checks its calculations without a page.
// A page test may first replace the summary answer with serveSummary; the page is then built and
// the event loop is spun until it is neither loading nor filling, and only after that are widgets
// looked up by object name. Links report their target to a callback that appends to `navigated`,
// so a test compares the whole path of clicks in order. The model tests near the end call the
// functions directly with hand-made days and need no server.
Json summaryJson(qint64 photos, qint64 videos, Json onThisDay = Json::array()) {
    // The six year counts add up to the total of 100, so a count reads directly as its percentage.
    // `byDay` stays empty, which gives a heat matrix without a single photo.
    return {{"library", {{"photos", photos}, {"videos", videos}, {"todayNew", 2}, {"bytes", 3 * 1024 * 1024}}},
            {"heat",
             {{"total", 100},
              {"activeDays", 12},
              {"byYear", Json::array({Json{{"year", 2025}, {"count", 40}}, Json{{"year", 2024}, {"count", 30}}, Json{{"year", 2023}, {"count", 10}},
                                      Json{{"year", 2022}, {"count", 10}}, Json{{"year", 2021}, {"count", 6}}, Json{{"year", 2020}, {"count", 4}}})},
              {"byDay", Json::array()},
              {"peakMonth", {{"year", 2025}, {"month", 7}, {"count", 21}}}}},
            {"footprint", {{"cities", 3}, {"places", 9}, {"days", 14}}},
            {"people", {{"items", Json::array({Json{{"id", "face-1"}, {"name", nullptr}, {"size", 5}, {"coverPath", nullptr}}})}, {"pending", 4}}},
            {"onThisDay", onThisDay}};
}

class PhotoHomeTest : public PhotoPageTest {
protected:
    // Targets in the order they were reported. Tests compare the full list, so a second report
    // from one click fails as surely as a missing one.
    QStringList navigated;

    // Waits for both flags because sections are still being added after the answers are in. A
    // timeout is noted with EXPECT, so the page is still returned to the test.
    PhotoHomePage* open(QSize size = QSize(1200, 900), ui::NasBrightness brightness = ui::NasBrightness::light) {
        auto* page = host(new PhotoHomePage(context(), true, [this](const QString& id) { navigated << id; }), size, brightness);
        EXPECT_TRUE(spinUntil([&] { return !page->loading() && !page->filling(); }));
        spinFor(30ms);
        return page;
    }
    // Call this before the page is built, since the page reads its summary while open() waits.
    void serveSummary(const Json& summary) {
        server.addKnob({.pathRegex = "/api/v1/photo/home/summary", .status = 200, .body = summary.dump()});
    }
};

TEST_F(PhotoHomeTest, ALibraryShowsEverySectionAndLinksToItsPages) {
    // No summary is set here, so the answers come from the test server's own library.
    PhotoHomePage* page = open();
    ASSERT_FALSE(page->error()) << page->error()->toStdString();
    EXPECT_EQ(page->recent().size(), 8u);
    EXPECT_EQ(requestsMatching("/api/v1/photo/timeline").back().target, "/api/v1/photo/timeline?limit=8");
    const int year = QDate::currentDate().year();
    // One request for this year and one for last year: these are the two lists that new memories
    // are chosen from. An exact count also catches a page that reads a year twice.
    EXPECT_EQ(requestsTo(QStringLiteral("/api/v1/photo/memories/chapters?year=%1&locale=zh-CN").arg(year).toStdString()), 1);
    EXPECT_EQ(requestsTo(QStringLiteral("/api/v1/photo/memories/chapters?year=%1&locale=zh-CN").arg(year - 1).toStdString()), 1);
    EXPECT_LE(page->newMemories().size(), 4u);
    // The list may hold fewer than four days, so the rule is checked on whatever was chosen: more
    // than five photos and a known place.
    for (const auto& day : page->newMemories()) {
        EXPECT_GT(day.photoCount, 5);
        EXPECT_FALSE(day.place.isEmpty());
    }

    // The search bar accounts for the first "timeline" in the expected list.
    QTest::mouseClick(page->findChild<PhotoHomeSearchBar*>(), Qt::LeftButton);
    // The part of each name after ">" is the target that the link must report.
    for (const char* name : {"viewAll>timeline", "photo.home.viewStorage>folders", "photo.home.viewFootprint>footprint", "photo.home.allPeople>faces"})
        click(page, QLatin1String(name));
    // The prompts are looked up as plain widgets and pressed with a mouse event, because click()
    // finds only a QAbstractButton.
    for (const char* bar : {"prompt>timeline", "prompt>year", "prompt>footprint"})
        QTest::mouseClick(page->findChild<QWidget*>(QLatin1String(bar)), Qt::LeftButton);
    EXPECT_EQ(navigated, (QStringList{"timeline", "timeline", "folders", "footprint", "faces", "timeline", "year", "footprint"}));

    // A recent photo opens in the viewer at that photo (it used to do nothing).
    auto* third = page->findChild<QWidget*>(QStringLiteral("recentPhoto:2"));
    ASSERT_NE(third, nullptr);
    QTest::mouseClick(third, Qt::LeftButton);
    // Searched from the window, so the viewer is found even when it is not a child of the page.
    auto* viewer = window->findChild<PhotoViewerPage*>();
    ASSERT_NE(viewer, nullptr) << "a recent photo does nothing when pressed";
    EXPECT_EQ(viewer->index(), 2);
    // The same path at the same index shows that the viewer got the page's own list, not merely a
    // matching number.
    EXPECT_EQ(viewer->items()[2].path, page->recent()[2].path);
}

// The body's sections top to bottom, each by its own name or the first name inside it.
QStringList sectionsOf(QWidget* page) {
    QStringList names;
    auto* body = page->findChild<QWidget*>("homeBody");
    // A missing body gives an empty list, which the caller can tell apart from a body with
    // sections.
    if (!body) return names;
    for (int i = 0; i < body->layout()->count(); ++i) {
        QWidget* section = body->layout()->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and are no sections.
        if (!section) continue;
        QString name = section->objectName();
        for (QWidget* inner : section->findChildren<QWidget*>()) {
            // Stops at the first name found; a section with a name of its own leaves the loop at
            // once.
            if (!name.isEmpty()) break;
            // Qt gives its internal widgets, such as a scroll area's viewport, names that start
            // with "qt_"; those would hide the section's real name.
            if (!inner->objectName().startsWith(QLatin1String("qt_"))) name = inner->objectName();
        }
        // A section without any name adds an empty string, so it still shows up as a difference in
        // the comparison.
        names << name;
    }
    return names;
}

// Calls `onAdded` with every child given to the watched widget, at the moment it is given.
class ChildAddedWatch : public QObject {
public:
    // The watched widget becomes the parent and deletes the watch, so callers create it with `new`
    // and keep no pointer.
    ChildAddedWatch(QWidget* watched, std::function<void(QObject*)> onAdded) : QObject(watched), _onAdded(std::move(onAdded)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is delivered while the child is being given its parent. The callback can
        // therefore read an object name only if it was set before that moment.
        if (event->type() == QEvent::ChildAdded) _onAdded(static_cast<QChildEvent*>(event)->child());
        // The base class returns false, so the event goes on to the widget and its behaviour is
        // unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*)> _onAdded;
};

// Only the sections that start within the page's height are built in the turn of the answers; the others follow on
// later turns in their order, and a rebuild while they are still coming (a language switch) leaves each section once.
TEST_F(PhotoHomeTest, SectionsBelowTheFirstScreenFollowInOrderAndARebuildLeavesEachOnce) {
    Json days = Json::array();
    for (int year : {2019, 2021})
        days.push_back({{"date", QStringLiteral("%1-05-01").arg(year).toStdString()}, {"year", year}, {"photoCount", 3}, {"items", Json::array()}});
    for (const bool rebuildMidway : {false, true}) {
        SCOPED_TRACE(rebuildMidway ? "rebuilt while filling" : "filled over turns");
        serveSummary(summaryJson(10, 0, days));
        // Hosted directly and not through open(), which would spin until the page is filled before
        // the watch could be installed. The height of 260 leaves most sections below the first
        // screen.
        auto* page = host(new PhotoHomePage(context(), true, {}), QSize(1000, 260));
        QStringList firstTurn;
        std::optional<bool> fillingAtRebuild;
        new ChildAddedWatch(page, [&](QObject* child) {
            // Only the first scroll area counts. The rebuild adds another one, which must neither
            // overwrite the record nor queue a further rebuild.
            if (child->objectName() != "homeScroll" || !firstTurn.isEmpty()) return;
            // Taken at the moment the scroll area joins the page, so the list holds what was built
            // in that same turn.
            firstTurn = sectionsOf(page);
            // The next turn of the event loop, before the timer of the next section.
            if (rebuildMidway) QMetaObject::invokeMethod(page, [&, page] {
                    // Noted before the language changes, as proof that the rebuild did interrupt
                    // the filling; otherwise the second pass would test nothing more than the
                    // first.
                    fillingAtRebuild = page->filling();
                    I18nRevision::instance().increment();
                }, Qt::QueuedConnection);
        });
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->filling(); }));
        spinFor(30ms);  // a section still waiting would have come by now

        QStringList all = {"viewAll>timeline", "recentStrip", "viewAll>onThisDay", "onThisDayRow"};
        // New memories depend on the server's chapters, so their heading and row are expected only
        // when the page chose some.
        if (!page->newMemories().empty()) all << "viewAll>memory" << "memoryRow";
        all << "prompt>timeline" << "prompt>year" << "prompt>footprint" << "libraryCard" << "shotTimeCard" << "footPeopleRow";
        EXPECT_EQ(sectionsOf(page), all);
        // The rebuild must have removed the former body; a leftover one would repeat its sections.
        EXPECT_EQ(page->findChildren<QWidget*>("homeBody").size(), 1u);
        ASSERT_FALSE(firstTurn.isEmpty());
        // Strictly fewer sections than the full list, or nothing was put off to later turns.
        EXPECT_LT(firstTurn.size(), all.size()) << firstTurn.join(", ").toStdString();
        EXPECT_EQ(firstTurn, all.mid(0, firstTurn.size())) << "the first screen is the top of the list";
        // The value is optional, so the comparison also fails when the queued call never ran.
        if (rebuildMidway) EXPECT_EQ(fillingAtRebuild, true);
    }
}

TEST_F(PhotoHomeTest, VideosAloneCountAsAnEmptyLibrary) {
    // No photos but 12 videos: the photo count alone decides that the library is empty.
    serveSummary(summaryJson(0, 12));
    PhotoHomePage* page = open();
    EXPECT_TRUE(page->findChild<QWidget*>("emptyCard"));
    EXPECT_FALSE(page->findChild<QWidget*>("libraryCard"));
    EXPECT_FALSE(page->findChild<QWidget*>("shotTimeCard"));
    click(page, "photo.source.add>source");
    EXPECT_EQ(navigated, QStringList{"source"});
}

TEST_F(PhotoHomeTest, FootprintAndPeopleSitSideBySideFrom860Pixels) {
    serveSummary(summaryJson(10, 0));
    PhotoHomePage* page = open(QSize(1000, 900));
    // The content is the page less the margins and the scroll bar.
    const int overhead = page->width() - page->contentWidth();
    // Adding the measured overhead makes the content, not the window, exactly 860 wide: the
    // narrowest width that keeps the row.
    window->resize(860 + overhead, 900);
    ASSERT_TRUE(spinUntil([&] { return page->contentWidth() == 860; }));
    spinFor(30ms);
    EXPECT_TRUE(page->findChild<QWidget*>("footPeopleRow"));
    window->resize(859 + overhead, 900);
    spinFor(30ms);
    EXPECT_EQ(page->contentWidth(), 859);
    // The width changes before the sections are arranged anew, so the column is waited for and the
    // row is checked only afterwards.
    ASSERT_TRUE(spinUntil([&] { return page->findChild<QWidget*>("footPeopleColumn") != nullptr; }));
    EXPECT_FALSE(page->findChild<QWidget*>("footPeopleRow"));
}

TEST_F(PhotoHomeTest, TheShootingTimeCardSplitsYearsAndCountsOthers) {
    serveSummary(summaryJson(10, 0));
    PhotoHomePage* page = open();
    auto* donut = page->findChild<DonutPainter*>();
    ASSERT_TRUE(donut);
    // The four leading years keep their own shares of 40, 30, 10 and 10 in 100; the last two, 6
    // and 4, are joined into a fifth share of 10.
    EXPECT_EQ(donut->shares(), (std::vector<double>{0.4, 0.3, 0.1, 0.1, 0.1}));
    QStringList values;
    for (int i = 0; i < 5; ++i) values << page->findChild<QWidget*>(QStringLiteral("legendRow:%1").arg(i))->findChild<QLabel*>("legendValue")->text();
    EXPECT_EQ(values, (QStringList{"40%", "30%", "10%", "10%", "10%"}));
    EXPECT_EQ(page->findChild<QLabel*>("peakMonth")->text(), "Busiest month: 2025-7 with 21 photos");
    EXPECT_EQ(page->findChild<QLabel*>("pendingFaces")->text(), "4 faces waiting for review");
    // The person in the summary has a null name, which must show as a label and not as blank text.
    EXPECT_EQ(page->findChild<QLabel*>("personName")->text(), "Unnamed");
    // The matrix covers 365 days even though the summary lists none.
    EXPECT_EQ(page->findChild<HeatMatrix*>()->days().size(), 365u);
}

TEST_F(PhotoHomeTest, DaysWithoutPhotosStandOutFromTheCardInBothThemes) {
    for (const ui::NasBrightness brightness : {ui::NasBrightness::dark, ui::NasBrightness::light}) {
        serveSummary(summaryJson(10, 0));  // no day has photos
        PhotoHomePage* page = open(QSize(1200, 900), brightness);
        ASSERT_TRUE(page->findChild<HeatMatrix*>());
        // Read from the card as shown once its last section is laid out (on a busy machine, a turn or more after it
        // is added), from the matrix on show.
        QColor day, gap;
        // Takes fresh samples on each call, because spinUntil repeats it until the colours differ
        // or three seconds pass. It returns false while no matrix is visible or no card is found
        // around it.
        const auto distinct = [&] {
            HeatMatrix* matrix = nullptr;
            for (HeatMatrix* candidate : page->findChildren<HeatMatrix*>())
                if (candidate->isVisibleTo(page)) matrix = candidate;
            QWidget* card = matrix ? matrix->parentWidget() : nullptr;
            while (card && !qobject_cast<PhotoHomeCard*>(card)) card = card->parentWidget();
            if (!card) return false;
            const QImage shot = card->grab().toImage();
            // The grabbed image is in device pixels while widget positions are logical. At a ratio
            // of 2, the point (5, 5) is read at (10, 10).
            const qreal ratio = shot.devicePixelRatio();
            const auto at = [&](QPoint p) { return shot.pixelColor((QPointF(matrix->mapTo(card, p)) * ratio).toPoint()); };
            day = at(QPoint(HeatMatrix::kCell / 2, HeatMatrix::kCell / 2));
            // Just past the first cell's right edge at the same height, so this sample shows the
            // card's own colour.
            gap = at(QPoint(HeatMatrix::kCell + 1, HeatMatrix::kCell / 2));
            // The largest difference in one channel must reach 12 of 255. For example, (40, 40,
            // 40) against (44, 52, 41) differs by 12 in green and passes.
            return std::max({std::abs(day.red() - gap.red()), std::abs(day.green() - gap.green()), std::abs(day.blue() - gap.blue())}) >= 12;
        };
        EXPECT_TRUE(spinUntil(distinct, 3s)) << "day " << day.name().toStdString() << " on card " << gap.name().toStdString();
    }
}

TEST_F(PhotoHomeTest, AnyFailedReadShowsTheErrorStateAndNothingElse) {
    // Only the chapters read fails while the others succeed, so one failure has to be enough for
    // the error state.
    server.addKnob({.pathRegex = "/api/v1/photo/memories/chapters", .status = 500, .body = R"({"code":"internal","message":"book <b>lost</b>"})"});
    PhotoHomePage* page = open();
    ASSERT_TRUE(page->error());
    auto* state = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(state);
    // The markup in the server's message must come through as plain characters, neither removed
    // nor altered.
    EXPECT_TRUE(state->message().contains("book <b>lost</b>"));
    EXPECT_FALSE(page->findChild<QWidget*>("homeBody"));
    // The failing answer is removed before the retry, which would otherwise get the same 500
    // again.
    server.clearKnobs();
    state->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error() && !page->filling(); }));
    EXPECT_TRUE(page->findChild<QWidget*>("homeBody"));
}

TEST_F(PhotoHomeTest, OnThisDayKeepsFourSlotsAndTilesWithoutItemsHaveNoCover) {
    Json days = Json::array();
    days.push_back({{"date", "2023-05-01"}, {"year", 2023}, {"photoCount", 3}, {"items", Json::array()}});
    serveSummary(summaryJson(10, 0, days));
    PhotoHomePage* page = open();
    auto* tile = page->findChild<PhotoMemoryTile*>("onThisDayTile:0");
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->hasCover());
    EXPECT_EQ(tile->title(), "2023 · 3 photos");
    // One day is served, yet the row's layout holds four entries, so a lone tile keeps a quarter
    // of the width.
    EXPECT_EQ(page->findChild<QWidget*>("onThisDayRow")->layout()->count(), 4);
    EXPECT_EQ(page->findChild<PhotoTileRow*>("onThisDayRow")->columns(), 4) << "one row in a wide window";
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(navigated, QStringList{"onThisDay"});
}

// The stand-in's home answers on-this-day for the day it was told is today, as its on-this-day page does: the tiles
// name the day that their page opens.
TEST_F(PhotoHomeTest, OnThisDayTilesAreOfTheStandInsToday) {
    library([](testserver::PhotoLibrary& lib) { testserver::addPhotoEventDays(lib, 2021); });
    {
        // library() takes this same lock, so it runs before this block. The block ends before
        // open(), because the server needs its state to answer the page.
        std::lock_guard lock(server.state().mutex);
        // A fixed day keeps the result independent of the date on which the test runs.
        testserver::photo_ai::photoAi(server.state()).today = "2026-07-20";
    }
    PhotoHomePage* page = open();
    ASSERT_TRUE(page->summary());
    // Without this check an empty list would pass the loop below unnoticed.
    ASSERT_FALSE(page->summary()->onThisDay.empty());
    for (const auto& day : page->summary()->onThisDay) {
        EXPECT_TRUE(day.date.endsWith(QLatin1String("-07-20"))) << day.date.toStdString();
        EXPECT_LT(day.year, 2026) << "earlier years only";
    }
}

// A cover that comes from the server is blurred (off the UI thread) and then shown behind the tile; a cover the
// loader holds already is blurred at once, so that a page built again shows its tiles whole in their first frame.
TEST_F(PhotoHomeTest, AMemoryTileBlursItsCoverBehindItWhetherTheCoverComesLaterOrIsHeld) {
    const QString path = library([](testserver::PhotoLibrary& l) { return QString::fromStdString(l.items[0].path); });
    // The tiles need only a themed window as their parent, so an empty widget stands where the
    // page would be.
    host(new QWidget);
    auto* first = new PhotoMemoryTile(context(), path, QStringLiteral("Title"), QStringLiteral("Sub"), 176, {}, window.get());
    // Checked before the event loop runs, so a cover that has yet to arrive cannot have been
    // painted.
    EXPECT_FALSE(first->hasBackdrop());
    ASSERT_TRUE(spinUntil([&] { return first->hasBackdrop(); }));
    auto* again = new PhotoMemoryTile(context(), path, QStringLiteral("Title"), QStringLiteral("Sub"), 176, {}, window.get());
    // No spin comes between building the tile and this check: the backdrop has to be ready when
    // the constructor returns.
    EXPECT_TRUE(again->hasBackdrop());
}

// On a phone the four tiles stand two by two, so that each shows its year line on two lines at most and its date
// whole; a wide window keeps them in one row.
TEST_F(PhotoHomeTest, OnThisDayYearLinesShowWholeOnAPhone) {
    Json days = Json::array();
    // A count of four digits makes the year line long enough to need wrapping in a narrow tile.
    for (int year : {2016, 2019, 2021, 2023})
        days.push_back({{"date", QStringLiteral("%1-05-01").arg(year).toStdString()}, {"year", year}, {"photoCount", 1234}, {"items", Json::array()}});
    serveSummary(summaryJson(10, 0, days));
    PhotoHomePage* page = open(QSize(420, 800));
    auto* row = page->findChild<PhotoTileRow*>("onThisDayRow");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->columns(), 2);
    EXPECT_EQ(cutTexts(row), QStringList());
    for (int i = 0; i < 4; ++i) {
        auto* tile = page->findChild<PhotoMemoryTile*>(QStringLiteral("onThisDayTile:%1").arg(i));
        ASSERT_TRUE(tile);
        EXPECT_GE(tile->width(), PhotoTileRow::kNarrowestTile);
        PaintedTextRecorder painted(tile->size());
        // Rendering into the recorder yields the text pieces as they were painted, which shows
        // line breaks and shortened text that tile->title() cannot.
        tile->render(&painted);
        // The title whole, on two lines at most; the date beside it whole.
        QStringList titleLines = painted.texts();
        // The title starts with the year, so its first four characters rebuild the served date:
        // "2016" gives "2016-05-01".
        const QString date = QStringLiteral("%1-05-01").arg(tile->title().left(4));
        // removeAll returns how many entries it removed. One means that the date was painted once
        // and uncut, and what is left are the title's lines.
        EXPECT_EQ(titleLines.removeAll(date), 1) << painted.texts().join(" | ").toStdString();
        EXPECT_LE(titleLines.size(), 2) << painted.texts().join(" | ").toStdString();
        // Joining the lines with spaces and collapsing the spacing undoes the wrapping, so a lost
        // or shortened word shows as a difference.
        EXPECT_EQ(titleLines.join(QLatin1Char(' ')).simplified(), tile->title().simplified());
        // The date's line fits between the tile's insets.
        QFont dateFont = tile->font();
        dateFont.setPixelSize(12);
        for (const QString& text : painted.texts()) {
            // Picks out the date by its form: it starts with "20" and has no space.
            if (text.startsWith(QStringLiteral("20")) && !text.contains(QLatin1Char(' ')))
                EXPECT_LE(QFontMetrics(dateFont).horizontalAdvance(text), tile->width() - 24) << text.toStdString();
        }
    }
}

// On a phone the library card's figures flow onto further lines instead of cutting each other short.
TEST_F(PhotoHomeTest, LibraryFiguresShowWholeOnAPhone) {
    serveSummary(summaryJson(123456, 7890));
    PhotoHomePage* page = open(QSize(420, 800));
    auto* figures = page->findChild<QWidget*>("libraryFigures");
    ASSERT_TRUE(figures);
    EXPECT_EQ(cutTexts(figures), QStringList());
    for (const char* name : {"statPhotos", "statToday", "statBytes", "statVideos"}) {
        auto* label = page->findChild<QLabel*>(name);
        ASSERT_TRUE(label) << name;
        // A label narrower than its text's own width would cut the figure short.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
        // pos() is relative to the parent, so this comparison relies on the labels being direct
        // children of the row.
        EXPECT_TRUE(figures->rect().contains(QRect(label->pos(), label->size()))) << name << " lies inside its row";
    }
}

// Builds a chapter with just the fields that the choice of memories looks at; a score of nullopt
// means that the cover was not rated.
PhotoChapterPage day(const char* date, qint64 count, const char* place, std::optional<qint64> score) {
    PhotoChapterPage page;
    page.date = QLatin1String(date);
    page.photoCount = count;
    page.place = QLatin1String(place);
    page.coverScore = score;
    return page;
}

QStringList dates(const std::vector<PhotoChapterPage>& days) {
    QStringList out;
    for (const auto& d : days) out << d.date;
    return out;
}

TEST(PhotoHomeModel, NewMemoriesTakeTheBestCoversFirstAndSkipSmallOrPlacelessDays) {
    // "a" has only 5 photos and "b" has no place, so both drop out despite the score of 6. That
    // leaves c, d and e here and f, g and h from last year.
    const std::vector<PhotoChapterPage> thisYear = {day("a", 5, "Kyoto", 6), day("b", 9, "", 6), day("c", 6, "Paris", 1), day("d", 7, "Oslo", 4),
                                                    day("e", 8, "Rome", std::nullopt)};
    const std::vector<PhotoChapterPage> lastYear = {day("f", 12, "Lima", 2), day("g", 6, "Quito", 5), day("h", 30, "Cusco", 9)};
    for (quint64 seed : {1ull, 2ull, 99ull}) {
        const QStringList chosen = dates(chooseNewMemories(thisYear, lastYear, seed));
        // The scores 4, 2 and 5 come in this order whatever the seed. The fourth day is copied
        // from the result because it varies, but a result of three days still fails, since the
        // expected list has four entries.
        EXPECT_EQ(chosen, (QStringList{"d", "f", "g"}) + QStringList{chosen.value(3)}) << seed;
        // The scores 1, none and 9 share the last group, from which the seed picks one.
        EXPECT_TRUE(QStringList({"c", "e", "h"}).contains(chosen.value(3))) << seed;
    }
    // Ten days of the best score: four of them, and no other bucket is visited.
    std::vector<PhotoChapterPage> best;
    for (int i = 0; i < 10; ++i) best.push_back(day("x", 10, "Here", 6));
    // Qualifies by count and place, so only its lower score can keep it out.
    best.push_back(day("worse", 10, "There", 4));
    for (quint64 seed : {3ull, 4ull}) EXPECT_EQ(dates(chooseNewMemories(best, {}, seed)), QStringList(4, "x"));
    EXPECT_NE(dates(chooseNewMemories(thisYear, lastYear, 1)).value(3), QString()) << "four days when enough qualify";
    EXPECT_TRUE(chooseNewMemories({}, {}, 1).empty());
}

TEST(PhotoHomeModel, PercentagesRoundHalvesAwayFromZero) {
    // 1 of 8 is 12.5 and becomes 13%; 1 of 200 is 0.5 and becomes 1%. A whole of 0 gives 0%
    // instead of a division by zero.
    const std::tuple<qint64, qint64, const char*> cases[] = {{1, 8, "13%"}, {1, 3, "33%"}, {5, 0, "0%"}, {0, 10, "0%"}, {1, 200, "1%"}, {3, 3, "100%"}};
    for (const auto& [part, whole, text] : cases) EXPECT_EQ(photoPercent(part, whole), QString::fromUtf8(text)) << part << "/" << whole;
    EXPECT_DOUBLE_EQ(photoShareOpacity(0), 1.0);
    EXPECT_DOUBLE_EQ(photoShareOpacity(3), 1.0 - 0.54);
    // A step of 0.18 per index gives 0.46 at index 3 and would give 0.28 at index 4, where 0.35
    // holds instead.
    EXPECT_DOUBLE_EQ(photoShareOpacity(4), 0.35);
    EXPECT_DOUBLE_EQ(HeatMatrix::cellOpacity(1), 0.30);
    EXPECT_DOUBLE_EQ(HeatMatrix::cellOpacity(10), 0.75);
    EXPECT_DOUBLE_EQ(HeatMatrix::cellOpacity(150), 1.0);
}

TEST(PhotoHomeModel, TheHeatMatrixStepsBackByCalendarDaysAcrossSummerTime) {
    // The spring change of 2025 in Europe was on 30 March, the autumn one on 26 October.
    const Json byDay = Json::parse(R"([{"date":"2025-03-30","count":4},{"date":"2025-03-30","count":7},{"date":"2025-10-26","count":-2},
                                       {"date":"2024-01-01","count":9},{"date":20250331,"count":1}])");
    // The 365 days include today, so the first is 364 days earlier, 2024-11-03, and the entry for
    // 2024-01-01 falls outside.
    const QDate today(2025, 11, 2);
    const std::vector<PhotoHeatDay> days = photoHeatDays(byDay, today);
    ASSERT_EQ(days.size(), 365u);
    EXPECT_EQ(days.front().key, "2024-11-03");
    EXPECT_EQ(days.back().key, "2025-11-02");
    // Stepping by 24 hours instead of calendar days could repeat or skip a date where the clocks
    // change; comparing each pair of neighbours would show it.
    for (size_t i = 1; i < days.size(); ++i)
        EXPECT_EQ(QDate::fromString(days[i].key, "yyyy-MM-dd"), QDate::fromString(days[i - 1].key, "yyyy-MM-dd").addDays(1)) << days[i].key.toStdString();
    const auto countOf = [&](const char* key) {
        for (const auto& d : days)
            if (d.key == QLatin1String(key)) return d.count;
        // Marks a day that is not in the list, distinct from both 0 and the negative count in the
        // data.
        return qint64(-99);
    };
    EXPECT_EQ(countOf("2025-03-30"), 7) << "a later entry of the same day wins";
    // The model keeps the negative count as it came; only the tooltip checked below turns it into
    // 0.
    EXPECT_EQ(countOf("2025-10-26"), -2);
    EXPECT_EQ(countOf("2025-03-31"), 0) << "a date that is not text is matched by its text form only";
    HeatMatrix matrix(days);
    matrix.resize(400, matrix.heightForWidth(400));
    const int autumn = int(std::find_if(days.begin(), days.end(), [](const PhotoHeatDay& d) { return d.key == "2025-10-26"; }) - days.begin());
    EXPECT_EQ(matrix.tooltipOf(autumn), QString::fromUtf8("2025-10-26 · 0")) << "a negative count reads 0";
    EXPECT_EQ(matrix.cellAt(QPoint(0, 0)), 0);
    EXPECT_EQ(matrix.cellAt(QPoint(11, 0)), -1) << "the gap between cells";
    // Cells repeat every 12 pixels: x = 0 is in the first cell, 11 in the gap and 12 in the
    // second.
    EXPECT_EQ(matrix.cellAt(QPoint(12, 0)), 1);
}

}  // namespace
}  // namespace nas::test
