// The virtualised tile grid: cells placed by arithmetic, painting and thumbnails only for what is in view, and
// thumbnail loads given up when their cells scroll away.
#include "nas_core/api/background_work.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/run_task.h"
#include "testserver/test_server.h"
#include "ui_fixture.h"

#include <QBuffer>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSemaphore>
#include <QStringListModel>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace nas::ui {
namespace {

using namespace std::chrono_literals;
using nas::test::spinUntil;

// N rows whose thumbnails are "<base>/tile/<row>.png"; the first `lead` rows are full-width rows without one.
class TileModel : public QAbstractListModel {
public:
    TileModel(int rows, int lead, QString base) : _rows(rows), _lead(lead), _base(std::move(base)) {}
    int rowCount(const QModelIndex& = {}) const override { return _rows; }
    // Rows added at the end, as a further page of a list adds them.
    void grow(int more) {
        beginInsertRows({}, _rows, _rows + more - 1);
        _rows += more;
        endInsertRows();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == kNasTileThumbRole && index.row() >= _lead) return QStringLiteral("%1/tile/%2.png").arg(_base).arg(index.row());
        return {};
    }

private:
    int _rows;
    int _lead;
    QString _base;
};

// Remembers which cells were painted.
struct RecordingDelegate : NasTileDelegate {
    mutable QList<int> painted;
    mutable QList<int> withImage;
    void paint(QPainter&, const QModelIndex& index, const NasTileCell& cell) const override {
        painted << index.row();
        if (cell.image) withImage << index.row();
    }
};

std::string pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string png() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return pngOf(image);
}

// Paints cut pictures (with corners of `radius`, none when negative) and remembers which one each cell got.
struct PictureDelegate : RecordingDelegate {
    double radius = 4;
    mutable std::map<int, qint64> paintedPicture;  // row -> cache key of the picture painted, 0 for none
    void paint(QPainter& painter, const QModelIndex& index, const NasTileCell& cell) const override {
        RecordingDelegate::paint(painter, index, cell);
        paintedPicture[index.row()] = cell.picture ? cell.picture->cacheKey() : 0;
    }
    double pictureRadius() const override { return radius; }
    // The part of the cell the picture covers: all of it, or less a caption at its foot.
    double caption = 0;
    QRectF pictureRect(const QRectF& cell) const override { return cell.adjusted(0, 0, 0, -caption); }
};

class TileGridTest : public ::testing::Test {
protected:
    testserver::TestServer server;
    NasImageLoader loader{[] { return NasImageLoader::Session{}; }, {}};
    test::StyledWindow window{"aurora", NasBrightness::light, {430, 400}};
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    NasTileGrid* grid = nullptr;
    std::unique_ptr<TileModel> model;
    double edge = 40;

    void SetUp() override { ASSERT_TRUE(server.start()); }

    // Ten columns of `edge` x `edge` cells, 2 px apart, inside 5 px of padding, after `lead` rows of 30 px.
    void make(int rows, int lead = 0) {
        model = std::make_unique<TileModel>(rows, lead, server.baseUrl());
        grid = window.add(new NasTileGrid(loader));
        grid->setDelegate(delegate);
        grid->setMetrics([this, lead](int) {
            NasTileMetrics m;
            m.columns = 10;
            m.cellWidth = edge;
            m.cellHeight = edge;
            m.spacing = 2;
            m.padding = QMargins(5, 5, 5, 5);
            m.leadingRows = lead;
            m.leadingRowHeight = 30;
            return m;
        });
        grid->setModel(model.get());
        window.column->setContentsMargins(0, 0, 0, 0);
        window.show();
        nas::test::spinFor(30ms);
    }
    bool allInViewLoaded() const {
        const auto [first, last] = grid->visibleRows();
        for (int row = first; row <= last; ++row)
            if (!grid->thumbnailLoaded(row)) return false;
        return last >= first;
    }
    int thumbRequests() {
        int n = 0;
        for (const auto& r : server.requests()) n += r.target.rfind("/tile/", 0) == 0;
        return n;
    }
};

TEST_F(TileGridTest, CellsArePlacedByArithmeticAfterTheLeadingRows) {
    server.addKnob({.pathRegex = "/tile/.*", .status = 200, .body = png(), .contentType = "image/png"});
    make(1002, 2);
    EXPECT_EQ(grid->cellRect(0), QRectF(5, 5, grid->viewport()->width() - 10, 30));
    EXPECT_EQ(grid->cellRect(1), QRectF(5, 35, grid->viewport()->width() - 10, 30));
    EXPECT_EQ(grid->cellRect(2), QRectF(5, 65, 40, 40));
    EXPECT_EQ(grid->cellRect(13), QRectF(5 + 42, 65 + 42, 40, 40));
    // 1000 tiles in 100 lines.
    EXPECT_DOUBLE_EQ(grid->contentHeight(), 5 + 60 + 100 * 40 + 99 * 2 + 5);
    const auto [first, last] = grid->visibleRows();
    EXPECT_EQ(first, 0);
    const int lines = (grid->viewport()->height() - 65) / 42 + 1;
    EXPECT_EQ(last, 2 + 10 * lines - 1) << "the lines that touch the view";
    EXPECT_EQ(grid->rowAt(QPoint(50, 70)), 3);
    EXPECT_EQ(grid->rowAt(QPoint(46, 70)), -1) << "the gap between cells";

    QSignalSpy taps(grid, &NasTileGrid::tapped);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(50, 70));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0][0].toInt(), 3);

    // Loads run side by side and finish in any order: wait for every tile in view.
    ASSERT_TRUE(spinUntil([&] {
        for (int row = 2; row <= last; ++row)
            if (!grid->thumbnailLoaded(row)) return false;
        return true;
    }));
    EXPECT_EQ(thumbRequests(), last - 2 + 1) << "one load per tile in view, none for the leading rows";
    delegate->painted.clear();
    grid->viewport()->repaint();
    for (int row : delegate->painted) EXPECT_LE(row, last);
    EXPECT_TRUE(delegate->withImage.contains(last));
}

TEST_F(TileGridTest, LoadsOfCellsThatScrollAwayAreDropped) {
    server.addKnob({.pathRegex = "/tile/.*", .latencyMs = 400, .status = 200, .body = png(), .contentType = "image/png"});
    make(5000);
    const int heldAtTop = grid->heldThumbnails();
    EXPECT_EQ(heldAtTop, grid->visibleRows().second + 1);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    nas::test::spinFor(20ms);
    const auto [first, last] = grid->visibleRows();
    EXPECT_EQ(last, 4999);
    EXPECT_EQ(grid->heldThumbnails(), last - first + 1);
    EXPECT_GE(loader.cancelled(), heldAtTop - loader.running()) << "the top cells' loads were given up";
    // Giving up a running load starts the next one waiting, which must not be one of the cells that left too.
    EXPECT_LE(loader.networkRequests(), 2 * NasImageLoader::Options{}.maxConcurrent) << "requests started for cells out of view";
    ASSERT_TRUE(spinUntil([&] { return grid->thumbnailLoaded(4999); }));
    EXPECT_FALSE(grid->thumbnailLoaded(0));
}

TEST_F(TileGridTest, ThumbnailsAreCutToTheirCellsAndCutAgainWhenTheCellsResize) {
    // Twice as wide as high, green at both ends: covering a square cell crops the ends away.
    QImage wide(128, 64, QImage::Format_RGB32);
    wide.fill(Qt::green);
    QPainter(&wide).fillRect(32, 0, 64, 64, Qt::red);
    server.addKnob({.pathRegex = "/tile/.*", .status = 200, .body = pngOf(wide), .contentType = "image/png"});
    auto pictures = std::make_shared<PictureDelegate>();
    delegate = pictures;
    make(30);
    ASSERT_TRUE(spinUntil([&] { return allInViewLoaded(); }));
    const double ratio = grid->devicePixelRatioF();
    const QImage cut = grid->cellPicture(0);
    ASSERT_EQ(cut.size(), (QSizeF(40, 40) * ratio).toSize());
    const int middle = cut.height() / 2;
    EXPECT_EQ(cut.pixelColor(1, middle), QColor(Qt::red)) << "the left end is cropped away";
    EXPECT_EQ(cut.pixelColor(cut.width() - 2, middle), QColor(Qt::red)) << "the right end is cropped away";
    EXPECT_LT(cut.pixelColor(0, 0).alpha(), 255) << "the corners are rounded";
    grid->viewport()->repaint();
    EXPECT_EQ(pictures->paintedPicture[0], cut.cacheKey()) << "the cell paints the cut picture";

    edge = 60;
    grid->updateLayout();
    grid->viewport()->repaint();
    EXPECT_EQ(pictures->paintedPicture[0], cut.cacheKey()) << "the old picture stays until the new one is cut";
    ASSERT_TRUE(spinUntil([&] { return grid->cellPicture(0).size() == (QSizeF(60, 60) * ratio).toSize(); }));
    grid->viewport()->repaint();
    EXPECT_EQ(pictures->paintedPicture[0], grid->cellPicture(0).cacheKey());
    EXPECT_NE(pictures->paintedPicture[0], cut.cacheKey());
}

// A card with a caption under its picture gets its picture cut to the picture's part of the cell.
TEST_F(TileGridTest, APictureIsCutToThePartOfTheCellItCovers) {
    server.addKnob({.pathRegex = "/tile/.*", .status = 200, .body = png(), .contentType = "image/png"});
    auto pictures = std::make_shared<PictureDelegate>();
    pictures->caption = 12;
    delegate = pictures;
    make(30);
    ASSERT_TRUE(spinUntil([&] { return allInViewLoaded(); }));
    EXPECT_EQ(grid->cellPicture(0).size(), (QSizeF(40, 28) * grid->devicePixelRatioF()).toSize());
}

TEST_F(TileGridTest, APictureCutForACellThatScrolledAwayIsDropped) {
    server.addKnob({.pathRegex = "/tile/.*", .status = 200, .body = png(), .contentType = "image/png"});
    auto pictures = std::make_shared<PictureDelegate>();
    pictures->radius = -1;
    delegate = pictures;
    make(5000);
    ASSERT_TRUE(spinUntil([&] { return allInViewLoaded(); }));
    const int lastAtTop = grid->visibleRows().second;

    // The workers are held busy: the cuts asked for now wait until the cells have scrolled away.
    QThreadPool* workers = nas::backgroundWork();
    auto release = std::make_shared<QSemaphore>();
    const int busy = workers->maxThreadCount();
    for (int i = 0; i < busy; ++i) workers->start([release] { release->acquire(); });
    pictures->radius = 4;
    grid->setDelegate(pictures);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    const int held = grid->heldThumbnails();
    release->release(busy);
    ASSERT_TRUE(spinUntil([&] { return allInViewLoaded(); }));
    nas::test::spinFor(30ms);
    EXPECT_EQ(grid->heldThumbnails(), held) << "no cell out of view was held again for its picture";
    for (int row = 0; row <= lastAtTop; ++row) EXPECT_TRUE(grid->cellPicture(row).isNull()) << row;
}

// Pictures are decoded and cut on the program's own pool: with every thread of Qt's global pool busy (the pool the
// raster engine draws large images with), the thumbnails still come in.
TEST_F(TileGridTest, ThumbnailsComeInWhileQtsGlobalPoolIsBusy) {
    server.addKnob({.pathRegex = "/tile/.*", .status = 200, .body = png(), .contentType = "image/png"});
    auto pictures = std::make_shared<PictureDelegate>();
    pictures->radius = 4;
    delegate = pictures;
    QThreadPool* global = QThreadPool::globalInstance();
    auto release = std::make_shared<QSemaphore>();
    const int busy = global->maxThreadCount();
    for (int i = 0; i < busy; ++i) global->start([release] { release->acquire(); });
    make(30);
    const bool loaded = spinUntil([&] { return allInViewLoaded(); });
    release->release(busy);
    global->waitForDone();
    EXPECT_TRUE(loaded);
}

TEST_F(TileGridTest, RowsAddedAtTheEndKeepTheLoadedCells) {
    server.addKnob({.pathRegex = "/tile/.*", .status = 200, .body = png(), .contentType = "image/png"});
    make(30);
    ASSERT_TRUE(spinUntil([&] { return grid->thumbnailLoaded(0) && grid->thumbnailLoaded(29); }));
    const int before = thumbRequests();
    model->grow(200);
    EXPECT_TRUE(grid->thumbnailLoaded(0)) << "cells before the new rows did not move";
    EXPECT_TRUE(grid->thumbnailLoaded(29));
    const int last = grid->visibleRows().second;
    ASSERT_TRUE(spinUntil([&] { return grid->thumbnailLoaded(last); }));
    // The other new cells' requests may still be on their way: wait for the count to reach what is expected.
    EXPECT_TRUE(spinUntil([&] { return thumbRequests() == before + (last - 29); })) << "only the new cells in view load: " << thumbRequests();
}

TEST_F(TileGridTest, AModelResetPlacesTheCellsAgain) {
    server.addKnob({.pathRegex = "/tile/.*", .status = 404, .body = "{}"});
    QStringListModel names(QStringList{"a", "b", "c"});
    make(0);
    grid->setModel(&names);
    EXPECT_EQ(grid->visibleRows(), std::make_pair(0, 2));
    names.setStringList({});
    EXPECT_EQ(grid->visibleRows(), std::make_pair(0, -1));
    EXPECT_EQ(grid->heldThumbnails(), 0);
}

TEST_F(TileGridTest, HeaderAndFooterScrollWithTheCells) {
    make(1000);
    auto* header = new QWidget;
    header->setFixedHeight(50);
    auto* footer = new QWidget;
    footer->setFixedHeight(20);
    grid->setEdgeWidgets(header, footer);
    EXPECT_EQ(header->parentWidget(), grid->viewport());
    EXPECT_EQ(header->geometry(), QRect(0, 0, grid->viewport()->width(), 50));
    EXPECT_EQ(grid->cellRect(0), QRectF(5, 55, 40, 40)) << "cells start under the header";
    EXPECT_DOUBLE_EQ(grid->contentHeight(), 5 + 50 + 100 * 40 + 99 * 2 + 5 + 20);
    EXPECT_EQ(grid->rowAt(QPoint(10, 20)), -1) << "the header is no cell";

    QScrollBar* bar = grid->verticalScrollBar();
    bar->setValue(30);
    EXPECT_EQ(header->y(), -30) << "the header scrolls away with the cells";
    EXPECT_EQ(grid->rowAt(QPoint(10, 30)), 0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(footer->geometry().bottom(), grid->viewport()->height() - 1) << "the footer closes the content";

    // A header that grows moves the cells down once its layout has settled.
    header->setFixedHeight(80);
    ASSERT_TRUE(spinUntil([&] { return grid->cellRect(0).top() == 85; }));
    header->hide();
    ASSERT_TRUE(spinUntil([&] { return grid->cellRect(0).top() == 5; })) << "a hidden header takes no room";
}

TEST_F(TileGridTest, WhileShownTheGridHoldsCacheRoomForTwoScreensOfItsThumbnails) {
    server.addKnob({.pathRegex = "/tile/.*", .status = 200, .body = png(), .contentType = "image/png"});
    const qint64 base = loader.cacheLimit();
    EXPECT_EQ(base, NasImageLoader::Options{}.baseCacheBytes) << "no view holds room yet";
    make(5000);
    grid->setThumbnails({}, 40);
    ASSERT_TRUE(spinUntil([&] { return allInViewLoaded(); }));
    grid->verticalScrollBar()->setValue(1);
    const auto [first, last] = grid->visibleRows();
    const qint64 perThumb = loader.cached(QUrl(QStringLiteral("%1/tile/%2.png").arg(server.baseUrl()).arg(first)), 40).sizeInBytes();
    ASSERT_GT(perThumb, 0);
    EXPECT_EQ(grid->cacheRoomBytes(), 2 * (last - first + 1) * perThumb) << "the cells in view and one more screen";
    EXPECT_EQ(loader.cacheLimit(), base + grid->cacheRoomBytes());

    grid->hide();
    EXPECT_EQ(grid->cacheRoomBytes(), 0) << "a hidden grid gives its room back";
    EXPECT_EQ(loader.cacheLimit(), base);
    EXPECT_LE(loader.cachedBytes(), base);
    grid->show();
    EXPECT_GT(grid->cacheRoomBytes(), 0);
    delete grid;
    EXPECT_EQ(loader.cacheLimit(), base) << "so does one that is gone";
}

}  // namespace
}  // namespace nas::ui
