#include "features/music/standalone/music_mini_player_bar.h"
#include "features/music/standalone/music_queue_sheet.h"
#include "music_player_views_fixture.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "shell/full_window_route.h"

#include <QLabel>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace nas::music::test {
namespace {

// The bar at the foot of a column, as the shell places it.
struct BarHost {
    QWidget* root = new QWidget;
    QWidget* page = new QWidget;
    MiniPlayerBar* bar;
    explicit BarHost(MiniPlayerBar* b) : bar(b) {
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(page, 1);
        column->addWidget(bar);
    }
};

TEST_F(MusicPlayerViewsTest, TheBarTakesNoSpaceWithoutATrackAndFollowsTheQueue) {
    makeService();
    BarHost host(new MiniPlayerBar(*service, &images));
    show(host.root, QSize(800, 600));
    spinFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(host.bar->isVisible());
    EXPECT_EQ(host.page->height(), 600);  // no gap where the bar would be

    runTask(service->playQueue(firstTracks(1), 0));
    EXPECT_TRUE(spinUntil([&] { return host.bar->isVisible() && host.page->height() < 600; }));
    EXPECT_FALSE(host.bar->previousButton()->isEnabled());  // one track: nowhere to go
    EXPECT_FALSE(host.bar->nextButton()->isEnabled());
    EXPECT_EQ(host.bar->ratio(), 0.0);
    emit engine->durationChanged(0);
    emit engine->positionChanged(500);
    EXPECT_EQ(host.bar->ratio(), 0.0);  // no duration: an empty line, no division
    emit engine->durationChanged(2000);
    EXPECT_DOUBLE_EQ(host.bar->ratio(), 0.25);

    runTask(service->playQueue(firstTracks(3), 2));
    EXPECT_TRUE(host.bar->nextButton()->isEnabled());
    EXPECT_EQ(host.bar->findChild<QLabel*>(QStringLiteral("musicMiniTitle"))->text(), tracks[2].title);

    // A tap outside the buttons opens the full player on the queue at its index.
    const auto opens = engine->opened.size();
    QTest::mouseClick(host.bar, Qt::LeftButton, {}, QPoint(80, host.bar->height() / 2));
    QWidget* player = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (player = window->findChild<QWidget*>(QStringLiteral("musicPlayerPage"))) != nullptr; }));
    EXPECT_TRUE(spinUntil([&] { return engine->opened.size() == opens + 1; }));
    EXPECT_EQ(service->index(), 2);
    // Escape closes the player; playback goes on.
    QPointer<FullWindowRoute> route(FullWindowRoute::of(player));
    ASSERT_TRUE(route);
    QTest::keyClick(route, Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return !route || !route->isVisible(); }));
    EXPECT_TRUE(service->playing());

    ASSERT_TRUE(spinUntil([&] { return !service->lyricsLoading(); }));  // a clear leaves a lyrics request's flag as it was
    service->clearQueue();
    EXPECT_TRUE(spinUntil([&] { return !host.bar->isVisible() && host.page->height() == 600; }));
}

TEST_F(MusicPlayerViewsTest, TheQueueSheetMarksOnlyTheCurrentEntryAndEditsByPosition) {
    makeService();
    auto* owner = show(new QWidget, QSize(900, 800));
    runTask(service->playQueue({tracks[0], tracks[1], tracks[0], tracks[2]}, 2));  // the first track queued twice
    auto* sheet = new MusicQueueSheet(*service, owner);
    sheet->show();
    MusicQueueList* list = sheet->list();
    EXPECT_EQ(list->queueModel().rowCount(), 4);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("musicQueueCount"))->text(), QStringLiteral("4 tracks"));
    EXPECT_EQ(sheet->height(), int(window->height() * 0.62));

    // Drag the playing second copy to the top: it stays the playing entry.
    const QPoint from = list->visualRect(list->queueModel().index(2)).center();
    EXPECT_EQ(list->dropTarget(2, 2), 0);
    EXPECT_EQ(list->dropTarget(0, MusicQueueList::kRowHeight * 4 - 2), 3);  // the end, counted without the moved row
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from.x(), 2), list->viewport()->mapToGlobal(QPointF(from.x(), 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(from.x(), 2));
    ASSERT_TRUE(spinUntil([&] { return service->index() == 0; }));
    EXPECT_EQ(service->queue()[0].id, tracks[0].id);
    EXPECT_EQ(service->queue()[2].id, tracks[1].id);

    // Remove a row before the current one by its close button, then tap a row to play it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->removeRect(1).center());
    ASSERT_TRUE(spinUntil([&] { return service->queue().size() == 3u; }));
    EXPECT_EQ(list->queueModel().rowCount(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->queueModel().index(2)).center());
    EXPECT_TRUE(spinUntil([&] { return service->index() == 2; }));

    // Removing the playing row plays the one that takes its place.
    runTask(service->jumpTo(1));
    const auto opens = engine->opened.size();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->removeRect(1).center());
    EXPECT_TRUE(spinUntil([&] { return engine->opened.size() == opens + 1 && service->queue().size() == 2u; }));
    EXPECT_EQ(service->index(), 1);

    // Clearing closes the sheet and empties the queue.
    ASSERT_TRUE(spinUntil([&] { return !service->lyricsLoading(); }));
    QPointer<MusicQueueSheet> alive(sheet);
    sheet->clearButton()->click();
    EXPECT_TRUE(spinUntil([&] { return !alive; }));
    EXPECT_TRUE(service->queue().empty());
}

// A long queue playing near its end: the sheet opens with the playing row in view, not at the top.
TEST_F(MusicPlayerViewsTest, TheQueueSheetOpensAtThePlayingTrack) {
    makeService();
    auto* owner = show(new QWidget, QSize(900, 800));
    std::vector<MusicTrack> many;
    for (int i = 0; i < 40; ++i) many.push_back(tracks[std::size_t(i) % tracks.size()]);
    runTask(service->playQueue(many, 36));
    auto* sheet = new MusicQueueSheet(*service, owner);
    sheet->show();
    MusicQueueList* list = sheet->list();
    ASSERT_TRUE(spinUntil([&] { return list->isVisible() && list->viewport()->height() > MusicQueueList::kRowHeight; }));
    const QRect playing = list->visualRect(list->queueModel().index(36));
    EXPECT_TRUE(list->viewport()->rect().contains(playing)) << "the playing row lies at " << playing.y() << " of a view "
                                                            << list->viewport()->height() << " high";
    sheet->close();
}

TEST_F(MusicPlayerViewsTest, AnEmptyQueueSheetSaysSoAndCannotBeCleared) {
    makeService();
    auto* owner = show(new QWidget, QSize(600, 500));
    auto* sheet = new MusicQueueSheet(*service, owner);
    sheet->show();
    EXPECT_FALSE(sheet->clearButton()->isEnabled());
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("musicQueueEmpty"))->isVisible());
    sheet->close();
}

}  // namespace
}  // namespace nas::music::test
