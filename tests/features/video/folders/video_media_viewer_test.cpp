// The media viewer: stepping with wrap, keys only while it is on top, zoom limits, held pictures and deletion.
#include "features/video/folders/video_folders_fixture.h"
#include "features/video/folders/video_media_viewer_page.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "shell/full_window_route.h"

#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Drives the full-window picture viewer through its own methods, through key and wheel events and
// through openMediaViewer. The fixture fetches pictures from the server and hosts a viewer on
// them; the tests then check its index, position text, zoom and held pictures. Deleting waits for
// a question, so _delete runs detached while the test answers the dialog. The last test goes
// through openMediaViewer, whose task ends after a successful delete and yields the deleted ids.
class VideoMediaViewerTest : public VideoFoldersTest {
protected:
    std::vector<VideoItem> pictures(int count) {
        VideoListOptions options;
        // A fixed sort order keeps the same picture at the same index, which the tests rely on
        // when they address items by position.
        options.sortBy = QStringLiteral("name");
        options.sortOrder = QStringLiteral("asc");
        options.mediaType = QStringLiteral("image");
        const auto page = runTask(session->client().videoList(QString::fromLatin1(testserver::kVideoPictureLibraryId), count, options));
        return page.items;
    }
    VideoMediaViewerPage* viewer(std::vector<VideoItem> items, int index) {
        return host(new VideoMediaViewerPage(*session, std::move(items), index, nullptr, &images));
    }
};

TEST_F(VideoMediaViewerTest, StepsWrapAtBothEndsAndTheStartIndexIsClamped) {
    struct Case {
        int count, start, expectStart;
        std::vector<int> steps;
        std::vector<QString> positions;
    };
    // Positions count from 1 while the index counts from 0. In the first case index 2 steps
    // forward to 0, shown as 1 / 3, then back over the start to 3 / 3 and on to 2 / 3. Starts of
    // 10 and -4 are clamped to 2 and 0, not wrapped.
    const Case cases[] = {
        {3, 2, 2, {1, -1, -1}, {"1 / 3", "3 / 3", "2 / 3"}},
        {3, 10, 2, {1}, {"1 / 3"}},
        {3, -4, 0, {-1}, {"3 / 3"}},
        {1, 0, 0, {1, -1}, {"1 / 1", "1 / 1"}},
    };
    const std::vector<VideoItem> all = pictures(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        auto* page = viewer(std::vector<VideoItem>(all.begin(), all.begin() + c.count), c.start);
        EXPECT_EQ(page->index(), c.expectStart);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            page->_go(c.steps[i]);
            EXPECT_EQ(page->positionText(), c.positions[i]);
            // The label on screen must follow each step, not just the text the page returns.
            EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("videoMediaViewerPosition"))->text(), c.positions[i]);
        }
    }
    // With no pictures the index stays 0 whatever start was asked for, and a step must do nothing,
    // since wrapping by a count of 0 would divide by zero.
    auto* empty = viewer({}, 3);
    EXPECT_EQ(empty->positionText(), QStringLiteral("—"));
    empty->_go(1);
    EXPECT_EQ(empty->index(), 0);
}

TEST_F(VideoMediaViewerTest, ArrowKeysPageOnlyWhileTheViewerIsOnTop) {
    auto* page = viewer(pictures(4), 0);
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Right);
    EXPECT_EQ(page->index(), 1);
    // Two steps left from index 1 go to 0 and then wrap to 3, the last of the four.
    QTest::keyClick(page, Qt::Key_Left);
    QTest::keyClick(page, Qt::Key_Left);
    EXPECT_EQ(page->index(), 3);
    // The task stays suspended until the question is answered, so it cannot be awaited here
    // without blocking the test.
    runDetached(page->_delete());
    ui::NasConfirmDialog* question = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (question = window->findChild<ui::NasConfirmDialog*>()) != nullptr; }));
    QTest::keyClick(question, Qt::Key_Right);
    EXPECT_EQ(page->index(), 3) << "the dialog on top takes the keys";
    question->cancelButton()->click();
    // Lets the cancelled task run on, so that a delete request sent by mistake would be recorded
    // before the check.
    spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(queriesOf("/api/v1/video/items/delete").empty()) << "a cancelled question deletes nothing";
}

TEST_F(VideoMediaViewerTest, ZoomStaysWithinItsLimitsAndCtrlWheelZooms) {
    auto* page = viewer(pictures(2), 0);
    const QPointF centre = QRectF(page->rect()).center();
    // Requests beyond the limits are clamped to them, not ignored.
    page->setZoom(20, centre);
    EXPECT_DOUBLE_EQ(page->zoom(), VideoMediaViewerPage::kMaxZoom);
    page->setZoom(0.1, centre);
    EXPECT_DOUBLE_EQ(page->zoom(), VideoMediaViewerPage::kMinZoom);
    page->setZoom(1, centre);
    // The angle delta is in eighths of a degree, and a usual wheel notch is 120, so 240 stands for
    // two notches away from the user.
    QWheelEvent zoomIn(centre, page->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &zoomIn);
    EXPECT_GT(page->zoom(), 1);
    EXPECT_EQ(page->index(), 0) << "Ctrl+wheel zooms, it does not page";
    // Without Ctrl, one notch towards the user goes to the next picture. The zoom left over from
    // the event above must fall back to 1 with it.
    QWheelEvent next(centre, page->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &next);
    EXPECT_EQ(page->index(), 1);
    EXPECT_DOUBLE_EQ(page->zoom(), 1) << "a new page starts unzoomed";
}

TEST_F(VideoMediaViewerTest, AtMostThreePicturesAreHeldWhileStepping) {
    // Whole pictures are fetched, decoded and scaled to the screen, the ones stepped past too: many seconds when the
    // machine is busy, so the waits give up only much later than the usual one.
    constexpr std::chrono::seconds kPicturesWait{60};
    auto* page = viewer(pictures(8), 0);
    ASSERT_TRUE(spinUntil([&] { return page->currentShown(); }, kPicturesWait));
    // The steps follow each other without waiting for a picture, so the limit has to hold while
    // earlier loads may still be under way.
    for (int i = 0; i < 6; ++i) {
        page->_go(1);
        EXPECT_LE(page->heldPictures(), VideoMediaViewerPage::kHeldPictures);
    }
    ASSERT_TRUE(spinUntil([&] { return page->currentShown(); }, kPicturesWait));
    // Six steps from 0 end at index 6 of 8, so no wrap is involved, and the viewer holds its full
    // three once the current picture is shown.
    EXPECT_EQ(page->heldPictures(), 3);
}

TEST_F(VideoMediaViewerTest, AFailedDeleteKeepsTheViewerAndADoneOneReachesTheOpener) {
    std::vector<VideoItem> items = pictures(3);
    // Only the middle picture is refused, and the viewer opens on it, so the first delete fails
    // and the one after a step succeeds.
    refuseDelete(items[1].id.toStdString());
    auto* opener = host(new QWidget);
    std::optional<QStringList> deleted;
    // Everything the coroutine needs comes in as a parameter and lives in its frame. The optional
    // stays empty for as long as the viewer is open.
    runDetached([](QWidget* from, ApiSession& s, std::vector<VideoItem> list, std::optional<QStringList>& out) -> QCoro::Task<void> {
        QCoro::Task<QStringList> viewing = openMediaViewer(from, s, 1, std::move(list));
        out = co_await std::move(viewing);
    }(opener, *session, items, deleted));
    VideoMediaViewerPage* page = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (page = window->findChild<VideoMediaViewerPage*>()) != nullptr; }));
    const auto confirm = [&] {
        ui::NasConfirmDialog* question = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            // The question is asked twice in this test, so only a visible dialog counts; the
            // answered one may still be among the children.
            for (auto* shown : window->findChildren<ui::NasConfirmDialog*>())
                if (shown->isVisible()) question = shown;
            return question != nullptr;
        }));
        question->confirmButton()->click();
    };
    runDetached(page->_delete());
    confirm();
    // The refusal is reported in a snack. The index must stay on the refused picture so that the
    // user can try again or move on.
    ASSERT_TRUE(spinUntil([&] { return snacks->isShowing(); }));
    EXPECT_TRUE(snacks->currentText().contains(QStringLiteral("the file is locked"))) << snacks->currentText().toStdString();
    EXPECT_FALSE(deleted.has_value()) << "the viewer stays open";
    EXPECT_EQ(page->index(), 1);

    // Moves from the refused picture to items[2]. Its deletion ends the viewer's task, and the
    // refused id must not be in the result.
    page->_go(1);
    runDetached(page->_delete());
    confirm();
    ASSERT_TRUE(spinUntil([&] { return deleted.has_value(); }));
    EXPECT_EQ(*deleted, QStringList{items[2].id});
    std::string body;
    // The refused delete was recorded too, so the loop keeps the last body, which belongs to
    // items[2].
    for (const auto& request : server.requests())
        if (request.target == "/api/v1/video/items/delete") body = request.body;
    // Comparing the whole body proves that the flag is absent, not merely false.
    EXPECT_EQ(Json::parse(body), Json::parse(R"({"ids":[")" + items[2].id.toStdString() + R"("]})")) << "no permanent flag";
}

}  // namespace
}  // namespace nas::test
