// The timeline tile's composed pictures: one per thumbnail and cell size, and never more than two screens of the
// surface painted on however many thumbnails pass by.
#include "features/photo/library/photo_tile_delegate.h"
#include "features/photo/library/photo_timeline_model.h"
#include "../photo_page_fixture.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"
#include "support/painted_text.h"
#include "support/text_contrast.h"

#include <QPainter>

namespace nas::test {
namespace {

class PhotoTileDelegateTest : public PhotoPageTest {};

TEST_F(PhotoTileDelegateTest, ComposedTilesAreReusedAndStayWithinTheirBytes) {
    auto* host = this->host(new QWidget, QSize(400, 300));
    PhotoTimelineModel model{MediaUrls(QStringLiteral("http://127.0.0.1:9"))};
    std::vector<PhotoItem> items(1);
    items[0].id = QStringLiteral("p1");
    items[0].path = QStringLiteral("/photos/a.jpg");
    model.replace(items);
    PhotoTileDelegate delegate(host, &model);
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&](const QImage& thumb, double edge) {
        QPainter painter(&target);
        ui::NasTileCell cell;
        cell.rect = QRectF(10, 10, edge, edge);
        cell.image = &thumb;
        cell.picture = &thumb;
        delegate.paint(painter, model.index(0, 0), cell);
    };
    QImage first(320, 240, QImage::Format_RGB32);
    first.fill(Qt::red);
    paint(first, 180);
    paint(first, 180);
    EXPECT_EQ(delegate.composedTiles(), 1) << "the same picture at the same size is composed once";
    paint(first, 120);
    EXPECT_EQ(delegate.composedTiles(), 2) << "a new cell size composes again";

    // Many thumbnails scrolled past: the cache holds as many as its bytes allow, no more.
    for (int i = 0; i < 400; ++i) {
        QImage thumb(320, 240, QImage::Format_RGB32);
        thumb.fill(QColor::fromHsv(i % 360, 100, 200));
        paint(thumb, 180);
    }
    const qsizetype perTile = 180 * 180 * 4;
    const qsizetype limit = delegate.composedLimit();
    EXPECT_EQ(limit, 2 * 400 * 300 * 4) << "two screens of the surface painted on";
    EXPECT_LE(delegate.composedBytes(), limit);
    EXPECT_LE(delegate.composedTiles(), int(limit / perTile));
    EXPECT_GE(delegate.composedBytes(), limit - 2 * perTile) << "and it is used";
    // A smaller surface keeps less.
    target = QImage(200, 150, QImage::Format_ARGB32_Premultiplied);
    paint(first, 60);
    EXPECT_EQ(delegate.composedLimit(), 2 * 200 * 150 * 4);
    EXPECT_LE(delegate.composedBytes(), delegate.composedLimit());
}

// A device that keeps what is drawn (the layout sweep's) gets a tile with a kept picture painted whole: its badges
// as texts, not only the composed picture's pixels.
TEST_F(PhotoTileDelegateTest, TilesWithAKeptPictureArePaintedWholeForADeviceThatKeepsWhatIsDrawn) {
    auto* host = this->host(new QWidget, QSize(400, 300));
    PhotoTimelineModel model{MediaUrls(QStringLiteral("http://127.0.0.1:9"))};
    std::vector<PhotoItem> items(1);
    items[0].id = QStringLiteral("clip");
    items[0].path = QStringLiteral("/photos/clip.mp4");
    items[0].mediaKind = QStringLiteral("video");
    items[0].durationMs = 83000;
    items[0].liveKind = QStringLiteral("motion");
    model.replace(items);
    PhotoTileDelegate delegate(host, &model);
    QImage thumb(180, 180, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::darkGreen);
    ui::NasTileCell cell;
    cell.rect = QRectF(10, 10, 180, 180);
    cell.image = &thumb;
    cell.picture = &thumb;
    {
        QImage screen(400, 300, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&screen);
        delegate.paint(painter, model.index(0, 0), cell);
    }
    ASSERT_EQ(delegate.composedTiles(), 1) << "the tile is kept as a picture by now";
    PaintedTextRecorder recorder(QSize(400, 300));
    {
        QPainter painter(&recorder);
        delegate.paint(painter, model.index(0, 0), cell);
    }
    const QString texts = recorder.texts().join(u'|');
    EXPECT_TRUE(texts.contains(ui::formatDurationMs(83000))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(nas::tr(QStringLiteral("photo.media.live")))) << texts.toStdString();
}

// The badges on a tile ("Live", the day, a clip's length) read at 4.5:1 over any picture, a white one at worst, as
// every chip on a picture does.
TEST_F(PhotoTileDelegateTest, BadgesReadOverAWhitePicture) {
    auto* host = this->host(new QWidget, QSize(400, 300));
    PhotoTimelineModel model{MediaUrls(QStringLiteral("http://127.0.0.1:9"))};
    std::vector<PhotoItem> items(1);
    items[0].id = QStringLiteral("live");
    items[0].path = QStringLiteral("/photos/live.heic");
    items[0].liveKind = QStringLiteral("motion");
    items[0].takenAt = QDateTime(QDate(2024, 5, 18), QTime(9, 0)).toSecsSinceEpoch();
    model.replace(items);
    PhotoTileDelegate delegate(host, &model);
    QImage thumb(180, 180, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::white);
    ui::NasTileCell cell;
    cell.rect = QRectF(10, 10, 180, 180);
    cell.image = &thumb;
    cell.picture = &thumb;
    QImage screen(400, 300, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        delegate.paint(painter, model.index(0, 0), cell);
    }
    // Inside each badge, around its words.
    EXPECT_GE(inkContrastIn(screen, QRect(32, 15, 20, 12)), 4.5) << "Live";
    EXPECT_GE(inkContrastIn(screen, QRect(16, 174, 20, 10)), 4.5) << "the day";
}

}  // namespace
}  // namespace nas::test
