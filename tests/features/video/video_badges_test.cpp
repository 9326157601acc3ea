// The corner chips and the watched badge of the video cards.
#include "features/video/cards/video_badges.h"
#include "video_test_messages.h"

#include <QImage>
#include <gtest/gtest.h>

namespace nas {
namespace {

using Flags = VideoCornerBadges::Flags;

// Checks which corner chips a set of flags yields, and the size and colour of the painted badges.
// The chip texts come from a small message table installed before each test, so the expectations
// do not depend on the real translations. Widgets are grabbed into images without being shown, so
// each is first resized to its size hint.
class VideoBadges : public ::testing::Test {
protected:
    void SetUp() override {
        test::useMessages({{"video.badge.chinese", "CN"}, {"video.badge.subtitle", "SUB"}, {"video.badge.uncensored", "UC"},
                           {"video.card.unwatched", "New"}});
    }
    // The messages live in a shared instance and would leak into later tests without this.
    void TearDown() override { I18n::instance().reset(); }
};

TEST_F(VideoBadges, ChipsFollowTheirRulesAndOrder) {
    struct Case {
        Flags flags;
        QStringList texts;
    };
    // A Chinese chip suppresses the subtitle chip, and LTX suppresses UC. The 4K chip comes last,
    // as in SUB, LTX, 4K.
    for (const Case& c : {Case{{}, {}},
                          Case{{.chinese = true, .subtitle = true}, {"CN"}},
                          Case{{.subtitle = true}, {"SUB"}},
                          Case{{.uncensored = true, .ltx = true}, {"LTX"}},
                          Case{{.chinese = true, .uncensored = true, .fourK = true}, {"CN", "UC", "4K"}},
                          Case{{.chinese = false, .uncensored = false, .fourK = true, .subtitle = true, .ltx = true},
                               {"SUB", "LTX", "4K"}}}) {
        QStringList texts;
        for (const auto& chip : VideoCornerBadges::chipsOf(c.flags)) texts << chip.text;
        EXPECT_EQ(texts, c.texts) << c.texts.join(',').toStdString();
    }
    EXPECT_EQ(VideoCornerBadges::chipsOf({.chinese = true}).front().color, QColor(0x2E7D32));
    EXPECT_EQ(VideoCornerBadges::chipsOf({.fourK = true}).front().color, QColor(0xB8860B));
}

TEST_F(VideoBadges, NoChipTakesNoSpaceAndScaleGrowsThem) {
    VideoCornerBadges none({});
    EXPECT_TRUE(none.isHidden());
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));

    VideoCornerBadges small({.chinese = true, .fourK = true}, 1.0), large({.chinese = true, .fourK = true}, 2.0);
    EXPECT_GT(small.sizeHint().width(), 0);
    // Doubling the scale need not double the hint exactly, so the test asks only for more than one
    // and a half times the size.
    EXPECT_GT(large.sizeHint().width(), small.sizeHint().width() * 3 / 2);
    EXPECT_GT(large.sizeHint().height(), small.sizeHint().height() * 3 / 2);

    small.resize(small.sizeHint());
    const QImage image = small.grab().toImage();
    // Samples near the left edge. The Chinese colour has more green than red (125 against 46), the
    // 4K colour less (134 against 184), so swapped chips would fail.
    const QColor left = image.pixelColor(2, image.height() / 2);
    EXPECT_GT(left.green(), left.red()) << "the Chinese chip comes first, in green";
}

TEST_F(VideoBadges, WatchedIsAGreenDiscAndUnwatchedAPill) {
    VideoWatchedBadge watched(true), fresh(false);
    EXPECT_EQ(watched.sizeHint(), QSize(18, 18));
    watched.resize(watched.sizeHint());
    // Row 9 is the middle of the 18-pixel disc and column 3 lies near its left edge, away from the
    // centre.
    const QColor rim = watched.grab().toImage().pixelColor(3, 9);
    EXPECT_GT(rim.green(), 150);
    EXPECT_LT(rim.red(), 100);
    EXPECT_GT(fresh.sizeHint().width(), fresh.sizeHint().height());
}

}  // namespace
}  // namespace nas
