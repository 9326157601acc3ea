// A person's works: an overlay with a header row inside the shell, a titled page elsewhere; the list asks only for
// that person's works.
#include "features/video/detail/video_detail_router.h"
#include "features/video/list/video_list_view.h"
#include "features/video/list/video_person_list.h"
#include "nas_core/api/client.h"
#include "shell/full_window_route.h"
#include "support/page_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Both tests open a person's works through openVideoListByPerson and differ in whether the shell
// is marked active. With it active, the list becomes an entry on the router whose builder makes
// the widget; without it, the list opens as a page found under the window, and the router stays
// empty. The router is one instance shared by the whole process, so TearDown clears the shell flag
// and the entries before the base class runs, or the next test would start with them.
class VideoPersonList : public SignedInPageTest {
protected:
    void TearDown() override {
        VideoDetailRouter::instance().setShellActive(false);
        VideoDetailRouter::instance().reset();
        SignedInPageTest::TearDown();
    }
};

TEST_F(VideoPersonList, InsideTheShellItStacksAnOverlayWithAHeader) {
    auto window = hostPage(new QWidget, ui::NasBrightness::light);
    VideoDetailRouter& router = VideoDetailRouter::instance();
    router.setShellActive(true);
    router.recordShellRoute(window.get());
    // This call finishes while the overlay is still on the stack; the page form further down
    // finishes only once its route is closed.
    runTask(openVideoListByPerson(window.get(), *session, QStringLiteral("actor"), QStringLiteral("Quill Ambersmith")));
    ASSERT_NE(router.top(), nullptr);
    EXPECT_EQ(router.top()->key, QStringLiteral("person:actor:Quill Ambersmith"));
    // The builder is run by hand here, so the test owns the widget it returns.
    std::unique_ptr<QWidget> page(router.top()->builder(true));
    auto* list = qobject_cast<VideoListView*>(page.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->config().scope.actor, QStringLiteral("Quill Ambersmith"));
    EXPECT_FALSE(list->config().scope.director);
    EXPECT_FALSE(list->config().scope.libraryId);
    EXPECT_EQ(list->config().headerTitle, QStringLiteral("Quill Ambersmith"));
    auto* title = list->findChild<QLabel*>(QStringLiteral("videoListTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Quill Ambersmith"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    // An idle list may also be one with nothing in it, so both conditions are needed for the loop
    // below to check something.
    ASSERT_TRUE(spinUntil([&] { return !list->loading() && !list->items().empty(); }));
    // The grid keeps no cast lists: each work is asked for again.
    for (const VideoItem& kept : list->items()) {
        const VideoItem item = runTask(session->client().videoItem(kept.id));
        const auto actors = item.actors.toVector();
        EXPECT_NE(std::find(actors.begin(), actors.end(), QStringLiteral("Quill Ambersmith")), actors.end()) << item.id.toStdString();
    }
}

TEST_F(VideoPersonList, WithoutTheShellItIsAPageTitledWithTheName) {
    auto window = hostPage(new QWidget, ui::NasBrightness::light);
    auto* opener = window->layout()->itemAt(0)->widget();
    bool closed = false;
    auto opening = [&]() -> QCoro::Task<void> {
        // The name carries markup on purpose: a QLabel left to detect its format would render it
        // in bold instead of showing the tags.
        QCoro::Task<void> open = openVideoListByPerson(opener, *session, QStringLiteral("director"), QStringLiteral("<b>K. Tamarind</b>"));
        co_await std::move(open);
        closed = true;
    };
    // The task is kept in a local and not awaited, since it can't end before the route closes; the
    // lambda must outlive it because its captures live in the lambda object.
    QCoro::Task<void> running = opening();
    VideoListView* list = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (list = window->findChild<VideoListView*>()) != nullptr; }));
    EXPECT_FALSE(list->config().embedded);
    EXPECT_EQ(list->config().scope.director, QStringLiteral("<b>K. Tamarind</b>"));
    EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("videoListTitle"))->textFormat(), Qt::PlainText);
    EXPECT_TRUE(VideoDetailRouter::instance().entries().empty());
    EXPECT_FALSE(closed);
    FullWindowRoute::closeRouteOf(list);
    EXPECT_TRUE(spinUntil([&] { return closed; }));
}

}  // namespace
}  // namespace nas::test
