// The frame pieces of the music pages: progress, content or empty state, and the detail layer over a page.
#include "features/music/shell/common/music_frame_pieces.h"
#include "support/page_fixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace nas::test {
namespace {

using music::MusicAsyncListState;

// Drives the list-state widget and the overlay host inside a shown window and checks what is
// visible after each change. The first two tests step one MusicAsyncListState through its loading
// and empty flags, once with an overlay for the built-in empty state and once with a function that
// supplies another view. The last test lays a label over a scrolled page and takes it away again,
// so the page beneath has to survive being covered.
class MusicFramePiecesTest : public SignedInPageTest {};

TEST_F(MusicFramePiecesTest, ProgressOnlyWhileNothingIsShown) {
    using Shown = MusicAsyncListState::Shown;
    // Loading alone does not bring up the progress: {true, false} expects content. The case
    // {false, true} has to stay last, because the checks after the loop read the empty state it
    // leaves behind.
    struct Case {
        bool loading;
        bool empty;
        Shown expected;
    } cases[] = {{true, true, Shown::progress}, {true, false, Shown::content}, {false, false, Shown::content}, {false, true, Shown::empty}};
    auto* content = new QLabel(QStringLiteral("rows"));
    auto* overlay = new QLabel(QStringLiteral("A B C"));
    auto* state = new MusicAsyncListState(content, overlay);
    auto window = hostPage(state, ui::NasBrightness::light, QSize(500, 400));
    for (const auto& c : cases) {
        state->setState(c.loading, c.empty);
        EXPECT_EQ(state->shown(), c.expected) << c.loading << c.empty;
        EXPECT_EQ(content->isVisible(), c.expected == Shown::content);
    }
    // The empty state carries its overlay on top.
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(state->findChild<QWidget*>(QStringLiteral("musicEmptyState"))->isVisible());
    saveScreenshot(*state, "music_empty_state_light");
}

TEST_F(MusicFramePiecesTest, AnEmptyViewOfTheOwnersOwnReplacesTheEmptyState) {
    auto* content = new QLabel(QStringLiteral("rows"));
    auto* mine = new QLabel(QStringLiteral("no playlists yet"));
    auto* state = new MusicAsyncListState(content, [mine]() -> QWidget* { return mine; });
    auto window = hostPage(state, ui::NasBrightness::light, QSize(500, 400));
    state->setState(true, true);
    // Nothing is known to be empty until loading ends, so the owner's view stays hidden here.
    EXPECT_FALSE(mine->isVisible());
    state->setState(false, true);
    EXPECT_TRUE(mine->isVisible());
    EXPECT_FALSE(state->findChild<QWidget*>(QStringLiteral("musicEmptyState")));
    state->setState(false, false);
    EXPECT_TRUE(content->isVisible());
}

TEST_F(MusicFramePiecesTest, TheLayerCoversThePageAndClosingKeepsItsScroll) {
    auto* scroll = new QScrollArea;
    auto* tall = new QWidget;
    tall->setMinimumHeight(3000);
    scroll->setWidget(tall);
    auto* host = new music::MusicOverlayHost(scroll);
    auto window = hostPage(host, ui::NasBrightness::dark, QSize(500, 400));
    // The scroll range exists only after layout; with a maximum of 0, setValue(700) would be
    // clamped to 0.
    spinUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; });
    scroll->verticalScrollBar()->setValue(700);

    auto* detail = new QLabel(QStringLiteral("detail"));
    host->setOverlay(detail);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->geometry(), host->rect());
    window->resize(600, 450);
    // The layer follows the resize through the event loop, so its geometry is awaited.
    spinUntil([&] { return detail->geometry() == host->rect(); });
    EXPECT_EQ(detail->geometry(), host->rect());

    host->setOverlay(nullptr);
    EXPECT_EQ(host->overlay(), nullptr);
    EXPECT_TRUE(scroll->isVisible());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 700);
    QColor surface(Qt::white);
    EXPECT_EQ(music::musicSystemUiOverlay(scroll, surface), scroll);
}

}  // namespace
}  // namespace nas::test
