// The marks over a library's posters (the watched badge, the corner's chips and flags, the more button, the heart and
// the pills along the foot) keep apart at every poster scale the program offers and every width a library grid gives
// its cards, in both languages, and stay on the art.
#include "features/video/cards/video_card_facts.h"
#include "features/video/cards/video_poster_card.h"
#include "features/video/list/video_list_look.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <QApplication>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

using test::runTask;

// A library grid is 369 to 1605 px wide in windows of 420 to 1920 px: the whole window up to 599 px, then the panes
// beside it take 231 px, and from 723 px 315 px.
constexpr int kNarrowestLibraryGrid = 369;
constexpr int kWidestLibraryGrid = 1605;
// Every scale the scale dialog offers: 70 % to 115 % in steps of 5.
constexpr int kPosterScalePercents[] = {70, 75, 80, 85, 90, 95, 100, 105, 110, 115};

VideoItem markedFilm() {
    VideoItem item;
    item.id = QStringLiteral("m1");
    item.mediaType = QStringLiteral("video");
    item.title = QStringLiteral("Lantern Harbour");
    item.favorite = true;
    item.watched = false;
    item.chineseSub = true;
    item.hasSubtitle = true;
    item.uncensored = true;
    item.is4k = true;
    item.dolbyVision = true;
    item.dolbyAtmos = true;
    item.score = 5.0;
    item.code = QStringLiteral("ABCD-123");
    item.rankWeekly = 12;
    return item;
}

VideoItem watchedMarkedFilm() {
    VideoItem item;
    item.id = QStringLiteral("m2");
    item.mediaType = QStringLiteral("video");
    item.title = QStringLiteral("Quiet Orchard");
    item.favorite = true;
    item.watched = true;
    item.is4k = true;
    item.hdr10 = true;
    item.score = 5.0;
    return item;
}

QString boxText(const QRectF& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// How far apart two boxes stand: the larger of the gaps across and down (0 or less: they touch or overlap).
double boxesApart(const QRectF& a, const QRectF& b) {
    return std::max({b.left() - a.right(), a.left() - b.right(), b.top() - a.bottom(), a.top() - b.bottom()});
}

struct GridCard {
    int scale;
    bool fanart;
    int gridWidth;
    QRectF rect;
};

// The distinct cards the grids give: each grid width at each scale, poster and fan art.
std::vector<GridCard> cardsOfEveryLibraryGrid() {
    std::vector<GridCard> cards;
    QSet<QString> seen;
    for (const int scale : kPosterScalePercents)
        for (const bool fanart : {false, true})
            for (int width = kNarrowestLibraryGrid; width <= kWidestLibraryGrid; ++width) {
                const ui::NasTileMetrics m = videoListGridMetrics(width, scale / 100.0, fanart);
                const QRectF rect(0, 0, m.cellWidth, m.cellHeight);
                const QString key = QStringLiteral("%1 %2x%3").arg(fanart).arg(std::lround(rect.width() * 4)).arg(std::lround(rect.height() * 4));
                if (seen.contains(key)) continue;
                seen.insert(key);
                cards.push_back({scale, fanart, width, rect});
            }
    return cards;
}

// The flags a film's corner shows beside its chips ("4K" is a chip): at most two.
QStringList expectedCornerFlags(const VideoItem& item) {
    QStringList flags = videoFlagsOf(item);
    flags.removeAll(QStringLiteral("4K"));
    return flags.mid(0, 2);
}

class VideoPosterMarkPlacement : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        I18n::instance().reset();
        I18n::instance().setLoader(loadLocaleAsset);
        runTask(I18n::instance().load(QString::fromLatin1(GetParam())));
    }
    void TearDown() override { I18n::instance().reset(); }
};

TEST_P(VideoPosterMarkPlacement, NoTwoMarksComeWithinTwoPixelsAtAnyScaleOrGridWidth) {
    ASSERT_EQ(tr(QStringLiteral("video.card.rankBadge"), {{QStringLiteral("rank"), QStringLiteral("12")}}),
              QLatin1String(GetParam()) == QLatin1String("zh-CN") ? QStringLiteral("第 12 名") : QStringLiteral("#12"));
    const QFont font = QApplication::font();
    const std::vector<GridCard> cards = cardsOfEveryLibraryGrid();
    const auto narrowest = std::min_element(cards.begin(), cards.end(), [](const GridCard& a, const GridCard& b) { return a.rect.width() < b.rect.width(); });
    // The table reaches the narrowest card any window gives: five columns at 70 % in a 378 px grid, 66 px each; a
    // 420 px window gives 74 px.
    ASSERT_LT(narrowest->rect.width(), 67);
    EXPECT_NEAR(videoListGridMetrics(420, 0.7, false).cellWidth, 74.4, 0.1);
    int failures = 0;
    for (const GridCard& card : cards) {
        for (const VideoItem& item : {markedFilm(), watchedMarkedFilm()}) {
            const VideoPosterCardLayout layout = layoutVideoPosterCard(card.rect, item, {.fanart = card.fanart, .hasMore = true}, font);
            const QString where = QStringLiteral("%1 %2 at %3 % in a %4 px grid (card %5): ")
                                      .arg(item.title, card.fanart ? "fan art" : "poster")
                                      .arg(card.scale)
                                      .arg(card.gridWidth)
                                      .arg(boxText(card.rect));
            std::vector<std::pair<QString, QRectF>> marks;
            if (layout.badge) marks.push_back({"badge", *layout.badge});
            for (const QRectF& box : layout.cornerBoxes) marks.push_back({"corner chip", box});
            if (layout.more) marks.push_back({"more", *layout.more});
            if (layout.heart) marks.push_back({"heart", *layout.heart});
            for (const VideoPosterPill& pill : layout.pills) marks.push_back({"pill " + pill.text, pill.box});
            const bool whole = layout.badge && layout.more && layout.heart && !layout.pills.empty() && layout.pills.front().text == "5.0";
            EXPECT_TRUE(whole) << where.toStdString() << "the badge, the buttons and the score are never left out";
            // A format flag ("DV", "HDR", "Atmos") is never dropped to make room.
            const QStringList flags = expectedCornerFlags(item);
            EXPECT_EQ(layout.cornerFlags, flags) << where.toStdString() << "a corner flag is left out";
            if (layout.cornerFlags != flags) ++failures;
            // The corner's lines stand together: each under the one before it, none pushed down past another mark.
            for (const QRectF& box : layout.cornerBoxes) {
                const bool underAnother = std::any_of(layout.cornerBoxes.begin(), layout.cornerBoxes.end(), [&](const QRectF& other) {
                    return other.bottom() <= box.top() && box.top() - other.bottom() <= 5;
                });
                if (box.top() - layout.cornerRow->top() > 2 && !underAnother) {
                    ADD_FAILURE() << where.toStdString() << "a corner line at " << boxText(box).toStdString() << " stands apart from the corner";
                    ++failures;
                }
            }
            for (size_t i = 0; i < marks.size(); ++i) {
                EXPECT_TRUE(layout.art.contains(marks[i].second)) << where.toStdString() << marks[i].first.toStdString() << " leaves the art";
                for (size_t j = i + 1; j < marks.size(); ++j) {
                    const double gap = boxesApart(marks[i].second, marks[j].second);
                    if (gap >= 2) continue;
                    ADD_FAILURE() << where.toStdString() << marks[i].first.toStdString() << " at " << boxText(marks[i].second).toStdString() << " is "
                                  << gap << " px from " << marks[j].first.toStdString() << " at " << boxText(marks[j].second).toStdString();
                    ++failures;
                }
            }
            ASSERT_LT(failures, 20) << "and more";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, VideoPosterMarkPlacement, ::testing::Values("zh-CN", "en-US"));

}  // namespace
}  // namespace nas
