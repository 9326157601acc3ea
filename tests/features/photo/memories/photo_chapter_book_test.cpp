// The chapter book: opening on a memory's day and finding it again after a year change, keys, drags, wheel and
// strip, the cover shown once, a video pick played on the video page, and a year without pages.
#include "../photo_page_fixture.h"
#include "features/photo/memories/photo_chapter_stage.h"
#include "features/photo/memories/photo_chapter_tab.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/shared/photo_video_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "testserver/data/photo_event_days.h"

#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace nas::test {
namespace {

// Checks the chapter book at two levels. The rule tests call static helpers of _ChapterTab and
// PhotoChapterStage with picks, paths and velocities made by hand, while the PhotoChapterBookTest
// fixture hosts a whole tab against the test server. There open() builds a tab for a year and an
// optional day, settle() waits for its load to end, and the test then drives it by keys, clicks or
// direct calls and reads back dayIndex(), photoIndex() and the labels. Changing the year starts a
// new load, so settle() has to run again before anything is read.
PhotoMemoryPick pick(const char* id, const char* path = "/a.jpg", std::optional<QString> kind = std::nullopt) {
    PhotoMemoryPick p;
    p.id = QLatin1String(id);
    p.path = QLatin1String(path);
    p.mediaKind = kind;
    return p;
}

// The cover "c" is also the second pick, so the list must be c, a, b and not c, a, c, b; the other
// picks keep their order.
TEST(ChapterBookRules, TheCoverComesFirstAndOnlyOnce) {
    PhotoChapterPage page;
    page.cover = pick("c");
    page.picks = {pick("a"), pick("c"), pick("b")};
    std::vector<QString> ids;
    for (const auto& p : _ChapterTab::_photosOf(page)) ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<QString>{"c", "a", "b"}));
    // Now the cover "c" is not among the picks, so one pick plus the cover makes 2 photos.
    page.picks = {pick("a")};
    EXPECT_EQ(_ChapterTab::_photosOf(page).size(), 2u) << "a cover outside the picks is one photo more than the strip";
}

// The extension counts only after a dot: "/v/mp4" is a plain name and no video, while ".MP4" and
// ".Ts" match in spite of their capitals.
TEST(ChapterBookRules, VideosByKindOrByExtensionInAnyCase) {
    for (const auto& [path, video] : {std::pair{"/v/clip.MP4", true}, std::pair{"/v/a.webm", true}, std::pair{"/v/a.Ts", true},
                                      std::pair{"/v/a.jpg", false}, std::pair{"/v/mp4", false}}) {
        EXPECT_EQ(_ChapterTab::_isVideoPath(QLatin1String(path)), video) << path;
        // pick() leaves mediaKind unset here, so isVideo() has only the path to go by and must
        // agree with _isVideoPath().
        EXPECT_EQ(_ChapterTab::isVideo(pick("x", path)), video) << path;
    }
    // The opposite case: the path has no extension, so the kind alone decides.
    EXPECT_TRUE(_ChapterTab::isVideo(pick("x", "/v/noext", QStringLiteral("video"))));
}

// The limit itself counts: 119.9 gives 0 and 120.0 gives a step. The sign is reversed, as a drag
// to the right (positive) goes back to the previous photo, and speed never adds steps: 800 still
// gives -1.
TEST(ChapterBookRules, ADragStepsFrom120PixelsPerSecond) {
    for (const auto& [velocity, step] : {std::pair{0.0, 0}, std::pair{119.9, 0}, std::pair{-119.9, 0}, std::pair{120.0, -1}, std::pair{800.0, -1},
                                         std::pair{-120.0, +1}, std::pair{-900.0, +1}}) {
        EXPECT_EQ(PhotoChapterStage::stepOfDrag(velocity), step) << velocity;
    }
}

class PhotoChapterBookTest : public PhotoPageTest {
protected:
    void SetUp() override {
        PhotoPageTest::SetUp();
        // The event days are put in before a test opens its tab, so the dates the tests ask for
        // have pages.
        library([](testserver::PhotoLibrary& lib) { testserver::addPhotoEventDays(lib); });
    }
    _ChapterTab* open(std::optional<int> year, std::optional<QString> date, QSize size = QSize(1200, 800)) {
        // The tab gets a fixed today, 2025-06-01, so the results don't move with the clock, and a
        // close callback that only counts into closed.
        auto* tab = host(new _ChapterTab(context(), year, std::move(date), [this] { ++closed; }, [] { return QDate(2025, 6, 1); }), size);
        settle(tab);
        return tab;
    }
    void settle(_ChapterTab* tab) {
        // A failed ASSERT_TRUE leaves settle() only, not the test that called it: a timeout is
        // recorded as a failure and the caller runs on.
        ASSERT_TRUE(spinUntil([&] { return !tab->loading(); }));
        spinFor(30ms);
    }
    QString text(QWidget* root, const char* name) { return root->findChild<ui::NasElidedLabel*>(QLatin1String(name))->text(); }
    void key(_ChapterTab* tab, int key, Qt::KeyboardModifiers modifiers = {}) {
        // The spread takes the keys when the tab has one; otherwise they go to the tab itself.
        QTest::keyClick(tab->spread() ? tab->spread() : static_cast<QWidget*>(tab), Qt::Key(key), modifiers);
    }
    int closed = 0;
};

TEST_F(PhotoChapterBookTest, OpensOnTheMemorysDayAndFindsItAgainAfterAYearChange) {
    _ChapterTab* tab = open(2024, QStringLiteral("2024-07-20"));
    ASSERT_TRUE(tab->book());
    const auto& days = tab->book()->days;
    // With a single day, finding the date and falling back to the first page would look the same.
    ASSERT_GT(days.size(), 1u);
    EXPECT_EQ(days[size_t(tab->dayIndex())].date, "2024-07-20");
    EXPECT_EQ(text(tab, "chapterDate"), "2024-07-20");
    // The counter is one-based: dayIndex() 0 shows as "1 / n".
    EXPECT_EQ(text(tab, "chapterCounter"), QStringLiteral("%1 / %2").arg(tab->dayIndex() + 1).arg(days.size()));
    EXPECT_EQ(text(tab, "chapterTitle"), QStringLiteral("2024: %1 days, %2 photos").arg(days.size()).arg(tab->book()->totalPhotos));
    // The request carries the year and not the date, so the tab itself finds the day among the
    // pages it gets back.
    EXPECT_EQ(requestsMatching("/api/v1/photo/memories/chapters").back().target, "/api/v1/photo/memories/chapters?year=2024&locale=zh-CN");

    click(tab, "chapterPrevYear");
    settle(tab);
    EXPECT_EQ(tab->year(), 2023);
    // 2023 has no page dated 2024-07-20, so the book opens at its first page. The wanted date is
    // still kept, which is why going forward to 2024 below lands on that day again.
    EXPECT_EQ(tab->dayIndex(), 0);
    click(tab, "chapterNextYear");
    settle(tab);
    EXPECT_EQ(tab->book()->days[size_t(tab->dayIndex())].date, "2024-07-20");
    click(tab, "chapterBack");
    EXPECT_EQ(closed, 1);
}

TEST_F(PhotoChapterBookTest, KeysWheelAndStripStepThroughTheDayAndStopAtItsEnds) {
    _ChapterTab* tab = open(2025, QStringLiteral("2025-07-20"));
    const int count = int(tab->photos().size());
    // At least four photos are needed, so that the three forward keys reach index 3 without being
    // stopped by the end of the day.
    ASSERT_GT(count, 3);
    key(tab, Qt::Key_Right);
    key(tab, Qt::Key_PageDown);
    key(tab, Qt::Key_Space);
    EXPECT_EQ(tab->photoIndex(), 3);
    key(tab, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(tab->photoIndex(), 3) << "keys with a modifier do nothing";
    // Four steps back from index 3 go 2, 1, 0 and then stay at 0.
    key(tab, Qt::Key_PageUp);
    key(tab, Qt::Key_Left);
    key(tab, Qt::Key_Left);
    key(tab, Qt::Key_Left);
    EXPECT_EQ(tab->photoIndex(), 0) << "no wrap-around at the first photo";
    // From index 0 the last photo is count - 1 steps away, so count + 3 steps push against the end
    // four times.
    for (int i = 0; i < count + 3; ++i) tab->_stepPhoto(+1);
    EXPECT_EQ(tab->photoIndex(), count - 1);
    EXPECT_EQ(text(tab, "chapterPosition"), QStringLiteral("%1 / %1").arg(count));

    // A horizontal wheel gesture steps once, however many events it sends.
    tab->_selectPhoto(1);
    PhotoChapterStage* stage = tab->stage();
    // The five events add up to -600, five notches' worth, yet the index goes only from 1 to 2. A
    // negative horizontal delta moves forward.
    for (int i = 0; i < 5; ++i) {
        QWheelEvent wheel(QPointF(50, 50), stage->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(stage, &wheel);
    }
    EXPECT_EQ(tab->photoIndex(), 2);

    // A fast drag to the right shows the previous photo.
    QTest::mousePress(stage, Qt::LeftButton, {}, QPoint(100, 100));
    // 200 pixels to the right after a 50 ms delay is roughly 4000 pixels per second, far over the
    // limit of 120, so the step is -1 and the index goes from 2 to 1.
    QTest::mouseRelease(stage, Qt::LeftButton, {}, QPoint(300, 105), 50);
    EXPECT_EQ(tab->photoIndex(), 1);

    // The strip: tapping the cover's thumbnail selects the first photo; the current one is marked.
    const PhotoChapterPage& page = tab->book()->days[size_t(tab->dayIndex())];
    auto* coverThumb = tab->findChild<QAbstractButton*>(QStringLiteral("chapterStrip:") + page.cover.id);
    // The cover may lie outside the picks and then has no thumbnail on the strip, so these checks
    // run only when there is one.
    if (coverThumb) {
        coverThumb->click();
        EXPECT_EQ(tab->photoIndex(), 0);
        EXPECT_TRUE(coverThumb->property("current").toBool());
    }
    // Turning the day starts at its first photo; the last day disables the next-day button.
    tab->_selectPhoto(2);
    // Photo 2 was selected just before, so an index of 0 afterwards can only come from turning the
    // day.
    tab->_prev();
    EXPECT_EQ(tab->photoIndex(), 0);
    // As many steps as there are days is at least one more than needed from any starting day, so
    // this also shows that _next() stops at the last one.
    for (size_t i = 0; i < tab->book()->days.size(); ++i) tab->_next();
    EXPECT_EQ(tab->dayIndex(), int(tab->book()->days.size()) - 1);
    EXPECT_FALSE(tab->findChild<QAbstractButton*>("chapterNextDay")->isEnabled());
    EXPECT_TRUE(tab->findChild<QAbstractButton*>("chapterPrevDay")->isEnabled());
}

TEST_F(PhotoChapterBookTest, AStepToACachedNeighbourShowsItAtOnce) {
    _ChapterTab* tab = open(2025, QStringLiteral("2025-07-20"));
    ASSERT_TRUE(spinUntil([&] { return tab->stage()->loaded(); }));
    // The neighbour was loaded ahead.
    const QUrl next(_thumb(context(), tab->photos()[1].path, 1200));
    // The cache is asked by address and decode width together, so both must be the ones the stage
    // uses: the 1200 thumbnail and kDecodeWidth.
    ASSERT_TRUE(spinUntil([&] { return !images.cached(next, PhotoChapterStage::kDecodeWidth).isNull(); }));
    tab->_stepPhoto(+1);
    // No event loop runs between the step and this check, so only an image that was already in the
    // cache can pass it.
    EXPECT_TRUE(tab->stage()->loaded()) << "the next photo was prefetched";
}

TEST_F(PhotoChapterBookTest, AVideoPickPlaysItsFileOnTheVideoPage) {
    // These defaults outlive the test, so they are set before the click creates the player and put
    // back on the last line. Null outputs and no surface let the player run without a screen or a
    // sound device.
    PhotoVideoPage::defaultOptions().player.videoOutput = "null";
    PhotoVideoPage::defaultOptions().player.audioOutput = "null";
    PhotoVideoPage::defaultOptions().surface = false;
    // The cover is also the first pick, so the day has two photos, the video first. No media kind
    // is given, so "CLIP.MOV" counts as a video by its extension. One scene and one person make
    // the two chips.
    server.addKnob({.pathRegex = "/api/v1/photo/memories/chapters", .status = 200,
                    .body = R"({"year":2024,"title":"t","totalPhotos":2,"days":[{"date":"2024-01-01","photoCount":2,
                      "cover":{"id":"v","path":"/photos/a/CLIP.MOV","takenAt":1},"picks":[{"id":"v","path":"/photos/a/CLIP.MOV","takenAt":1},
                      {"id":"s","path":"/photos/a/still.jpg","takenAt":2}],"place":"Harbour","scenes":["sea"],"activities":[],"people":["Ama"],"note":"A windy day"}]})"});
    _ChapterTab* tab = open(2024, std::nullopt);
    EXPECT_EQ(text(tab, "chapterPlace"), "Harbour");
    EXPECT_EQ(text(tab, "chapterNote"), "A windy day");
    EXPECT_EQ(tab->findChildren<QWidget*>("chapterChip").size(), 2);
    auto* play = tab->findChild<QAbstractButton*>("chapterPlay");
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->isVisible());
    play->click();
    // The player is looked up from the window, since it opens as a page of its own and not inside
    // the tab.
    auto* player = window->findChild<PhotoVideoPage*>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->findChild<QLabel*>("videoTitle")->text(), "CLIP.MOV");
    // The player asks for the file some time after the click, so the request has to be waited for.
    // It must name the original file, with the slashes of its path encoded as %2F.
    ASSERT_TRUE(spinUntil([&] { return !requestsMatching("/api/v1/files/download").empty(); }, 20s));
    EXPECT_EQ(requestsMatching("/api/v1/files/download").front().target, "/api/v1/files/download?path=%2Fphotos%2Fa%2FCLIP.MOV");
    tab->_stepPhoto(+1);
    // The next photo is a still. The button is hidden and not deleted, so the same pointer can be
    // asked again.
    EXPECT_FALSE(play->isVisible());
    PhotoVideoPage::defaultOptions() = {};
}

TEST_F(PhotoChapterBookTest, AYearWithoutPagesShowsTheEmptyStateAndTheYearButtonsStillWork) {
    _ChapterTab* tab = open(1999, std::nullopt, QSize(700, 800));
    EXPECT_TRUE(tab->findChild<ui::NasEmptyState*>());
    // Without pages the counter is blank rather than "0 / 0".
    EXPECT_EQ(text(tab, "chapterCounter"), "");
    EXPECT_FALSE(tab->findChild<QAbstractButton*>("chapterPrevDay")->isEnabled());
    EXPECT_FALSE(tab->findChild<QAbstractButton*>("chapterNextDay")->isEnabled());
    // There is no day or photo to index here, so both calls must do nothing.
    tab->_next();
    tab->_stepPhoto(1);
    click(tab, "chapterNextYear");
    settle(tab);
    EXPECT_EQ(tab->year(), 2000);
}

}  // namespace
}  // namespace nas::test
