// The person and scene pick dialogs: who and what is offered, in which order, the face picture's address, and
// what a tap or a cancel returns.
#include "features/photo/library/photo_album_pickers.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "../photo_page_fixture.h"

namespace nas::test {
namespace {

// Checks what the pick dialogs offer and what they hand back. The first test calls the selection
// functions on plain data, without a window; the others open the dialogs over a hosted widget.
// There a small coroutine awaits the dialog and stores its answer in a local, while the test
// clicks tiles by object name and spins the event loop until the answer arrives. The people come
// from this helper, in which a missing name or cover stays distinct from an empty one.
PhotoFaceClusterItem cluster(const char* id, std::optional<QString> name, qint64 size, std::optional<QString> cover) {
    PhotoFaceClusterItem c;
    c.id = QLatin1String(id);
    c.name = std::move(name);
    c.size = size;
    c.coverFaceId = std::move(cover);
    return c;
}

TEST(PhotoAlbumPicks, OnlyNamedPeopleWithACoverFaceLargestFirstAndThe30BiggestScenes) {
    const auto picks = photoFacePicks({cluster("a", QStringLiteral("Ada"), 3, QStringLiteral("f1")), cluster("b", QStringLiteral("   "), 9, QStringLiteral("f2")),
                                       cluster("c", std::nullopt, 9, QStringLiteral("f3")), cluster("d", QStringLiteral("Bo"), 7, std::nullopt),
                                       cluster("e", QStringLiteral(" Chen "), 5, QStringLiteral("f5"))});
    // Of the five, b has a blank name, c has none and d has no cover face. That leaves e with size
    // 5 before a with size 3.
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].id, "e");
    EXPECT_EQ(picks[1].id, "a");

    std::vector<PhotoSceneTagSummaryItem> tags;
    // 7 and 45 share no factor, so the counts are 0 to 44, each once, in mixed order. The 30
    // largest therefore run from 44 down to 15.
    for (int i = 0; i < 45; ++i) tags.push_back({QStringLiteral("tag%1").arg(i), qint64((i * 7) % 45), 0, 0, {}, {}});
    const auto scenes = photoScenePicks(tags);
    ASSERT_EQ(scenes.size(), 30u);
    EXPECT_EQ(scenes.front().count, 44);
    EXPECT_EQ(scenes.back().count, 15);

    // The slash and the ampersand in the id must be escaped, or the ampersand would end the id
    // parameter early.
    EXPECT_EQ(photoFaceImageUrl("http://127.0.0.1:1", "f/1&x"), "http://127.0.0.1:1/api/v1/photo/face/image?id=f%2F1%26x&size=200");
}

class PhotoAlbumPickersTest : public PhotoPageTest {};

TEST_F(PhotoAlbumPickersTest, ATapReturnsItsItemAndCancelReturnsNothing) {
    auto* page = host(new QWidget, QSize(900, 700));
    // Two levels tell two things apart: the outer optional is empty until the dialog has returned,
    // the inner one is empty when it returned without a choice.
    std::optional<std::optional<PhotoFaceClusterItem>> face;
    const auto askFace = [&](std::vector<PhotoFaceClusterItem> list) -> QCoro::Task<void> { face = co_await showFacePickDialog(page, context(), list); };
    runDetached(askFace({cluster("face-1", QStringLiteral("Ada"), 4, QStringLiteral("f-p1-face-1")), cluster("face-2", QStringLiteral("Bo"), 8, QStringLiteral("f-x"))}));
    ui::NasTitledDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<ui::NasTitledDialog>()) != nullptr; }));
    // The number is the tile's place after sorting, not in the list passed in: face-2 with size 8
    // is tile 0 and face-1 with size 4 is tile 1.
    click(dialog, "pickFace:1");
    ASSERT_TRUE(spinUntil([&] { return face.has_value(); }));
    ASSERT_TRUE(*face);
    EXPECT_EQ((*face)->id, "face-1") << "the second tile after sorting by size";

    // Without this the wait below would end at once on the first dialog's answer.
    face.reset();
    // The only person has a blank name, so nobody is left to offer and the dialog shows its empty
    // notice.
    runDetached(askFace({cluster("face-9", QStringLiteral(" "), 1, QStringLiteral("f"))}));
    ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<ui::NasTitledDialog>()) != nullptr; }));
    EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("pickEmpty")));
    click(dialog, "pickCancel");
    ASSERT_TRUE(spinUntil([&] { return face.has_value(); }));
    EXPECT_FALSE(*face);

    std::optional<std::optional<PhotoSceneTagSummaryItem>> scene;
    const auto askScene = [&]() -> QCoro::Task<void> {
        std::vector<PhotoSceneTagSummaryItem> tags{{QStringLiteral("beach"), 5, 0, 0, {}, QStringLiteral("/photos/family/2025/IMG_1000.png")},
                                                   {QStringLiteral("snow"), 9, 0, 0, {}, {}}};
        scene = co_await showScenePickDialog(page, context(), tags);
    };
    runDetached(askScene());
    ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<ui::NasTitledDialog>()) != nullptr; }));
    // Snow with a count of 9 comes before beach with 5, although it is second in the list.
    click(dialog, "pickScene:0");
    ASSERT_TRUE(spinUntil([&] { return scene.has_value(); }));
    ASSERT_TRUE(*scene);
    EXPECT_EQ((*scene)->label, "snow");
}

// A picker open while its window narrows (to a phone's width) still shows every tile, in rows of the width it has now.
TEST_F(PhotoAlbumPickersTest, EveryTileStaysInViewWhenTheWindowNarrowsWhileThePickerIsOpen) {
    auto* page = host(new QWidget, QSize(1200, 800));
    std::vector<PhotoFaceClusterItem> people;
    for (const char* name : {"Ada", "Bo", "Chen", "Dana"}) people.push_back(cluster(name, QLatin1String(name), 4, QStringLiteral("f-x")));
    const auto ask = [&]() -> QCoro::Task<void> { co_await showFacePickDialog(page, context(), people); };
    runDetached(ask());
    ui::NasTitledDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<ui::NasTitledDialog>()) != nullptr && dialog->isVisible(); }));
    window->resize(420, 800);
    spinFor(100ms);
    // Delivers events still posted, such as layout requests, before the tiles are measured.
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < 4; ++i) {
        auto* tile = dialog->findChild<QWidget*>(QStringLiteral("pickFace:%1").arg(i));
        ASSERT_TRUE(tile);
        // The visible region is cut by the parents' edges, so it equals the full rectangle only
        // when no side of the tile is clipped; a tile scrolled out of view has an empty region.
        EXPECT_EQ(tile->visibleRegion().boundingRect(), tile->rect()) << "tile " << i << " is cut or out of view";
    }
    EXPECT_LE(dialog->width(), 420);
    click(dialog, "pickCancel");
}

}  // namespace
}  // namespace nas::test
