// The poster and hero cards: where their buttons lie, what their taps run, the art they ask for and what they paint.
#include "features/video/cards/video_card_facts.h"
#include "features/video/cards/video_poster_card.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/theme/style_scope.h"
#include "features/video/player_page_fixture.h"
#include "support/painted_text.h"

#include <QPainter>
#include <QTest>

namespace nas::test {
namespace {

// Exercises poster and hero cards in two ways: as live widgets that are clicked in the fixture's
// window, and through free functions that lay out or paint a card in a given rectangle with no
// widget at all. Both ways yield the rectangles on which the tests base their comparisons, click
// points and sampled pixels, so expectations follow the layout instead of repeating it. Taps are
// counted in local integers that the cards' callbacks write to, and a film item with few fields
// set is the base that each test changes for its case.
class VideoPosterCardTest : public PlayerPageTest {
protected:
    // The loader receives a callable, so the address and headers are read from the session when
    // the loader asks for them, not while this member is built. The lambda holds `this`, which is
    // sound because the loader is part of the same object.
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};

    static VideoItem film() {
        VideoItem item;
        item.id = QStringLiteral("m1");
        item.mediaType = QStringLiteral("video");
        item.title = QStringLiteral("Lantern Harbour");
        item.hasArt = true;
        return item;
    }
    // The window is the card's parent and so owns it, though a test may delete the card sooner.
    // Both callbacks keep the raw counter pointers, so the integers must still exist whenever the
    // card is clicked.
    VideoPosterCard* card(VideoItem item, VideoPosterCardInputs inputs, int* taps, int* mores, bool withMore = true) {
        std::function<void()> more;
        // Without the action, `more` stays an empty std::function, which is how a card is told to
        // have no button.
        if (withMore) more = [mores] { ++*mores; };
        auto* c = new VideoPosterCard(*session, std::move(item), 160, inputs, [taps] { ++*taps; }, more, &images, window.get());
        c->show();
        return c;
    }
};

TEST_F(VideoPosterCardTest, TheMoreButtonKeepsTheTopRightCornerAndHidesWhileSelecting) {
    struct Case {
        const char* name;
        bool flagged;
        bool selectMode;
        bool withMore;
        std::optional<double> top;  // none: no button
    };
    for (const Case& c : {Case{"plain", false, false, true, 6.0}, Case{"4K", true, false, true, 6.0},
                          Case{"selecting", true, true, true, std::nullopt}, Case{"no action", false, false, false, std::nullopt}}) {
        VideoItem item = film();
        item.is4k = c.flagged;
        int taps = 0, mores = 0;
        VideoPosterCard* poster = card(item, {.selectMode = c.selectMode}, &taps, &mores, c.withMore);
        const auto more = poster->cardLayout().more;
        // Compares presence first and stops on a mismatch, so `*c.top` below is read only when the
        // case names a position.
        ASSERT_EQ(more.has_value(), c.top.has_value()) << c.name;
        if (more) {
            EXPECT_DOUBLE_EQ(more->top(), *c.top) << c.name;
            // The right edge keeps 6 px from the card's side: on this 160 px card it lies at 154.
            EXPECT_DOUBLE_EQ(more->right(), poster->width() - 6.0) << c.name;
        }
        // Removes the card from the window so that the next case does not lie on top of it.
        delete poster;
    }
}

// Across one grid the "more" button stands in one place on every card, whatever marks each card carries, from a wide
// card down to a poster at 70 % of a phone's grid; the corner's marks keep clear of it.
TEST_F(VideoPosterCardTest, TheMoreButtonStandsInOnePlaceOnEveryCardOfAGrid) {
    const auto variant = [this](const char* which) {
        VideoItem item = film();
        const QString kind = QString::fromLatin1(which);
        // Every kind but "unwatched" starts as watched, so the "plain" card is a watched film with
        // no favourite mark.
        item.watched = kind != "unwatched";
        item.favorite = kind == "favourite";
        item.is4k = kind == "4K" || kind == "everything";
        if (kind == "everything") {
            item.hasSubtitle = item.chineseSub = item.uncensored = item.dolbyVision = item.dolbyAtmos = true;
            // Takes back the watched state set above, since "everything" has to carry the
            // unwatched look too.
            item.watched = false;
        }
        return item;
    };
    for (double width : {190.0, 120.0, 84.0, 74.0}) {
        SCOPED_TRACE(width);
        // Starts empty for each width: the button may stand elsewhere on a wider card, and only
        // cards of equal width are compared with each other.
        std::optional<QRectF> first;
        for (const char* which : {"plain", "unwatched", "favourite", "4K", "everything"}) {
            SCOPED_TRACE(which);
            const VideoItem item = variant(which);
            const QRectF rect(0, 0, width, videoPosterCardHeight(item, false, width));
            const VideoPosterCardLayout layout = layoutVideoPosterCard(rect, item, {.hasMore = true}, window->font());
            ASSERT_TRUE(layout.more);
            if (!first) first = layout.more;
            EXPECT_EQ(*layout.more, *first) << "the button moved from card to card";
            for (const QRectF& chip : layout.cornerBoxes) EXPECT_FALSE(chip.intersects(*layout.more));
        }
    }
}

TEST_F(VideoPosterCardTest, CornerChipsStayOnTheArtAndClearOfTheHeartAndMoreButton) {
    VideoItem item = film();
    item.watched = false;
    item.favorite = true;
    item.hasSubtitle = true;
    item.chineseSub = true;
    item.uncensored = true;
    item.is4k = true;
    item.dolbyVision = true;
    item.dolbyAtmos = true;
    // From a wide card down to a poster at 70 % of a phone's grid (five columns in 420 px: 74 px, less beside a
    // scroll bar).
    for (double width : {220.0, 160.0, 120.0, 84.0, 74.0, 66.0}) {
        SCOPED_TRACE(width);
        const QRectF rect(0, 0, width, videoPosterCardHeight(item, false, width));
        const VideoPosterCardLayout layout = layoutVideoPosterCard(rect, item, {.hasMore = true}, window->font());
        // All three are optional, so the test stops here rather than dereference an empty one
        // below.
        ASSERT_TRUE(layout.cornerRow && layout.heart && layout.more);
        EXPECT_GE(layout.cornerRow->left(), layout.art.left()) << "a chip is pushed off the card";
        EXPECT_LE(layout.cornerRow->right(), layout.art.right());
        for (const QRectF& chip : layout.cornerBoxes) {
            EXPECT_FALSE(chip.intersects(*layout.heart));
            EXPECT_FALSE(chip.intersects(*layout.more));
        }
        // The heart is grown by 3 px on each side before the check, so a gap of 2 px fails while
        // exactly 3 px passes, because rectangles that only touch do not intersect.
        EXPECT_FALSE(layout.heart->adjusted(-3, -3, 3, 3).intersects(*layout.more)) << "the heart keeps clear of the more button";
        EXPECT_TRUE(layout.art.contains(*layout.heart));
        EXPECT_TRUE(layout.art.contains(*layout.more));
        // `value(0)` gives an empty string for an empty list, so a missing flag is reported as a
        // failed comparison instead of reading out of range.
        EXPECT_EQ(layout.cornerFlags.value(0), "DV") << "flags move to a line of their own rather than go";
        // At 220, 160 and 120 px both flags are required, in this order; at 84, 74 and 66 px only
        // the leading "DV" is.
        if (width >= 120) EXPECT_EQ(layout.cornerFlags, (QStringList{"DV", "Atmos"}));
    }
}

TEST_F(VideoPosterCardTest, TapsGoToTheCardOrItsMoreButtonAndTheArtIsAskedAtTwiceTheWidth) {
    VideoItem item = film();
    item.rankWeekly = 5;
    item.rankMonthly = 3;
    int taps = 0, mores = 0;
    VideoPosterCard* poster = card(item, {.fanart = true}, &taps, &mores);
    // The caption is added before rounding: 160 / 1.5 is 106.67, and the sum of that and the
    // caption is rounded once.
    EXPECT_EQ(poster->height(), int(std::lround(160 / 1.5 + kVideoPosterCaption))) << "fan art is 3:2";
    EXPECT_EQ(poster->artUrl(), session->baseUrl() + "/api/v1/video/art?id=m1&kind=fanart&size=320");
    // The click point comes from the card's own layout, so the test still hits the button if its
    // place changes.
    QTest::mouseClick(poster, Qt::LeftButton, {}, poster->cardLayout().more->center().toPoint());
    EXPECT_EQ(mores, 1);
    EXPECT_EQ(taps, 0) << "the more button does not open the item";
    QTest::mouseClick(poster, Qt::LeftButton, {}, poster->cardLayout().art.center().toPoint());
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(poster->cardLayout().rankPill.has_value());
    // Loading runs through the event loop, so the art is waited for and not expected right after
    // the card is made.
    EXPECT_TRUE(spinUntil([&] { return poster->hasArt(); })) << "the stand-in's art loads with the session's headers";

    VideoItem bare = film();
    // With no art on the item, the request for fan art falls back to the poster address, which
    // carries neither a kind nor a size.
    bare.hasArt = false;
    VideoPosterCard* plain = card(bare, {.fanart = true}, &taps, &mores);
    EXPECT_EQ(plain->artUrl(), session->baseUrl() + "/api/v1/video/poster?id=m1");
    EXPECT_FALSE(plain->cardLayout().rankPill.has_value());
}

TEST_F(VideoPosterCardTest, ProgressAndSelectionArePaintedOverTheArt) {
    VideoItem item = film();
    item.hasArt = false;
    item.title.clear();
    // The progress lies outside 0 to 1 on purpose, to show that the bar is clamped to the card's
    // width.
    VideoPosterCardInputs inputs{.progress = 1.7, .selected = true, .selectMode = true};
    const QRectF rect(0, 0, 160, videoPosterCardHeight(item, false, 160));
    QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    const ui::NasColorScheme& colors = ui::nasTheme(window.get()).colors;
    paintVideoPosterCard(painter, rect, item, inputs, nullptr, false, colors, window->font());
    // Ends painting before any pixel is read, so the image holds everything that was drawn.
    painter.end();
    // Each channel may differ by up to 39, which leaves room for blending at edges. Alpha is not
    // compared.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
    };
    // The sample at x = 150 lies about 94 % across the 160 px card, so a bar that stops well short
    // of the end would miss it.
    EXPECT_TRUE(near(image.pixelColor(150, 2), colors.primary)) << "a progress above 1 fills the whole bar";
    const QPointF centre = layoutVideoPosterCard(rect, item, inputs, window->font()).art.center();
    EXPECT_TRUE(near(image.pixelColor((centre + QPointF(0, -12)).toPoint()), colors.primary)) << "a selected card shows the check in the middle";
}

// The ground under the art shows where the art leaves room (fan art kept whole in a wider card) or lets it through
// (a picture with transparent parts), and nowhere under opaque art that covers the card.
TEST_F(VideoPosterCardTest, TheArtsGroundShowsOnlyWhereTheArtLeavesIt) {
    const ui::NasColorScheme& colors = ui::nasTheme(window.get()).colors;
    const QColor ground = colors.surfaceContainerHighestOrSurface();
    // Builds a picture of a single colour, so a sampled pixel tells at once whether it came from
    // the art or from the ground.
    const auto art = [](QSize size, QColor color, QImage::Format format) {
        QImage image(size, format);
        image.fill(color);
        return image;
    };
    const struct {
        const char* what;
        QImage art;
        bool fanart;
        QColor atTheTop;  // a pixel of the art area, under the corner badges and above the letterboxed art
    } cases[] = {
        {"opaque poster that covers the card", art({320, 480}, Qt::red, QImage::Format_RGB32), false, Qt::red},
        {"fan art kept whole in a card of another shape", art({320, 40}, Qt::red, QImage::Format_RGB32), true, ground},
        {"transparent picture", art({320, 480}, Qt::transparent, QImage::Format_ARGB32_Premultiplied), false, ground},
    };
    for (const auto& c : cases) {
        VideoItem item = film();
        const QRectF rect(0, 0, 160, videoPosterCardHeight(item, c.fanart, 160));
        QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // Blue stands for pixels that were never painted; where red is expected, an untouched
        // pixel misses by far more than the tolerance.
        image.fill(Qt::blue);
        QPainter painter(&image);
        paintVideoPosterCard(painter, rect, item, {.fanart = c.fanart}, &c.art, false, colors, window->font());
        painter.end();
        const QRectF area = layoutVideoPosterCard(rect, item, {.fanart = c.fanart}, window->font()).art;
        const QColor seen = image.pixelColor(QPoint(int(area.center().x()), int(area.top()) + 36));
        // Adds up the differences of the three channels, which is stricter than allowing 40 for
        // each one.
        EXPECT_LT(std::abs(seen.red() - c.atTheTop.red()) + std::abs(seen.green() - c.atTheTop.green()) + std::abs(seen.blue() - c.atTheTop.blue()), 40)
            << c.what << ": " << seen.name().toStdString();
    }
}

TEST_F(VideoPosterCardTest, TheHeroCardRunsMoreFromItsCornerAndOpensOtherwise) {
    int taps = 0, mores = 0;
    auto* hero = new VideoHeroCard(*session, film(), 400, [&] { ++taps; }, [&] { ++mores; }, &images, window.get());
    hero->setFixedHeight(225);
    hero->show();
    // The hero asks for art at twice its width as well: 400 px gives size=800.
    EXPECT_EQ(hero->artUrl(), session->baseUrl() + "/api/v1/video/art?id=m1&kind=fanart&size=800");
    QTest::mouseClick(hero, Qt::LeftButton, {}, hero->moreButtonRect().center().toPoint());
    // A point halfway across and two thirds down the 400 x 225 card, well away from the corner
    // button.
    QTest::mouseClick(hero, Qt::LeftButton, {}, QPoint(200, 150));
    // Both counters are checked after both clicks, so a click that ran the two actions together
    // would show as a count of 2.
    EXPECT_EQ(mores, 1);
    EXPECT_EQ(taps, 1);
}

// A long overview shows on two lines at most over the hero card's foot, each within the card's text width: a word
// wider than the card (a long link) is cut with an ellipsis rather than running over the edge.
TEST_F(VideoPosterCardTest, TheHeroOverviewKeepsToTwoLinesWithinTheCard) {
    struct Case {
        const char* what;
        QString overview;
    };
    const QString words = QStringLiteral("A lantern maker crosses the harbour at night to find the ship that took her brother, "
                                         "and the town she leaves behind starts to forget them both.");
    // Sixty letters without a space offer no place to wrap, so this case can only fit by being
    // cut.
    for (const Case& c : {Case{"many words", words}, Case{"one long word", QString(60, QLatin1Char('w'))}}) {
        VideoItem item = film();
        item.overview = c.overview;
        auto* hero = new VideoHeroCard(*session, item, 240, {}, {}, &images, window.get());
        hero->setFixedSize(240, 160);
        hero->show();
        PaintedTextRecorder painted(hero->size());
        // Draws the card into the recorder at once, without waiting for a paint event from the
        // window system.
        hero->render(&painted);
        QFont overviewFont = hero->font();
        // Has to equal the size the card uses for its overview, or the widths below are measured
        // in the wrong font.
        overviewFont.setPixelSize(11);
        const QFontMetrics metrics(overviewFont);
        int overviewLines = 0;
        for (const QString& text : painted.texts()) {
            // Matches on the first eight characters because a cut line ends in an ellipsis that
            // the overview lacks. The match is case-sensitive, so the title's "Lantern " is not
            // taken for the overview's "lantern ".
            if (!c.overview.contains(text.left(8))) continue;  // the title and the summary line
            ++overviewLines;
            // On this 240 px card a line may take at most 216 px.
            EXPECT_LE(metrics.horizontalAdvance(text), hero->width() - 24) << c.what << ": " << text.toStdString();
        }
        EXPECT_GE(overviewLines, 1) << c.what;
        EXPECT_LE(overviewLines, 2) << c.what;
        delete hero;
    }
}

}  // namespace
}  // namespace nas::test
