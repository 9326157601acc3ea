#include "ui_fixture.h"
#include "support/run_task.h"

#include "nas_ui/files/nas_file_tile.h"
#include "nas_ui/paint/color_math.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;

TEST(FileTile, SingleTapWaitsForTheDoubleClickInterval) {
    StyledWindow w;
    int taps = 0;
    int doubles = 0;
    auto* tile = w.add(new NasFileTile({.name = "holiday.jpg", .subtitle = "2.1 MB", .kind = NasFileKind::image,
                                        .onTap = [&] { ++taps; }, .onDoubleTap = [&] { ++doubles; }}));
    w.show();
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(nas::test::spinUntil([&] { return taps == 1; }));

    QTest::mouseClick(tile, Qt::LeftButton);
    QTest::mouseDClick(tile, Qt::LeftButton);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(taps, 1);
}

TEST(FileTile, WithoutTapNoHoverButDoubleClickWorks) {
    StyledWindow w;
    int doubles = 0;
    auto* tile = w.add(new NasFileTile({.name = "notes", .subtitle = "3 items", .kind = NasFileKind::folder,
                                        .onDoubleTap = [&] { ++doubles; }}));
    w.show();
    hover(tile);
    settle();
    EXPECT_EQ(tile->currentFill().alpha(), 0);
    QTest::mouseDClick(tile, Qt::LeftButton);
    EXPECT_EQ(doubles, 1);
}

TEST(FileTile, HoverFillAndLayouts) {
    StyledWindow w("card", NasBrightness::light);
    auto* trailing = new QPushButton("…");
    auto* list = w.add(new NasFileTile({.name = "a-very-long-file-name-that-will-not-fit.tar.gz", .subtitle = "1 KB",
                                        .kind = NasFileKind::archive, .onTap = [] {}, .trailing = {trailing}}));
    auto* grid = w.add(new NasFileTile({.name = "song.mp3", .subtitle = "4 MB", .kind = NasFileKind::audio,
                                        .grid = true, .onTap = [] {}, .trailing = {new QPushButton("x")}}));
    w.show();
    hover(list);
    // The hover fill grows over an animation: on a busy machine it may take longer than a fixed wait.
    const QColor hovered = withOpacity(w.theme().colors.onSurface, 0.05);
    EXPECT_TRUE(nas::test::spinUntil([&] { return list->currentFill() == hovered; }));
    EXPECT_TRUE(trailing->isVisible());
    EXPECT_EQ(grid->findChildren<QPushButton*>().size(), 0);  // grid cells show no trailing controls
    EXPECT_TRUE(grid->nameLabel()->wordWrap());
    EXPECT_FALSE(list->nameLabel()->wordWrap());
    EXPECT_EQ(grid->nameLabel()->font().pixelSize(), 12);
    EXPECT_EQ(list->nameLabel()->font().pixelSize(), 14);
}

// A grid cell has room for two lines of its name above the kind: a long name, one without spaces too, keeps to them
// (the last ending in an ellipsis) instead of growing through the kind below it.
TEST(FileTile, GridNameKeepsToItsTwoLinesAboveTheKind) {
    for (const char* name : {"Harbor Lights at Midnight the complete third season and every extra of the box.flac",
                             "北岸相册NorthShoreAlbum_2019至2024年夏日旅行FamilyTrip与海边SeasideMemories.mkv"}) {
        SCOPED_TRACE(name);
        StyledWindow w;
        auto* tile = w.add(new NasFileTile({.name = QString::fromUtf8(name), .subtitle = "4 MB", .kind = NasFileKind::video, .grid = true,
                                            .onTap = [] {}}));
        tile->setFixedSize(120, 132);
        w.show();
        QLabel* label = tile->nameLabel();
        QLabel* kind = nullptr;
        for (auto* other : tile->findChildren<QLabel*>())
            if (other != label && other->text() == QLatin1String("4 MB")) kind = other;
        ASSERT_TRUE(kind);
        // The label settles its height on the turn after it is drawn, and the layout follows on the turn after that.
        ASSERT_TRUE(nas::test::spinUntil([&] {
            return label->minimumHeight() == std::min(label->heightForWidth(label->width()), label->maximumHeight());
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int twoLines = label->fontMetrics().lineSpacing() * 2;
        EXPECT_LE(label->height(), twoLines);
        EXPECT_LE(label->geometry().bottom(), kind->geometry().top());
    }
}
