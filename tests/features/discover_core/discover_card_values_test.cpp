// What a media card shows: the image proxy address, the score colour and the state badge.
#include "features/discover/core/discover_card_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nas::test {
namespace {

using namespace nas::discover;

TEST(DiscoverCardValues, ProxiedImage) {
    const QString base = QStringLiteral("http://127.0.0.1:8800");
    struct Case {
        const char* url;
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"/abc.jpg", "http://127.0.0.1:8800", "http://127.0.0.1:8800/api/v1/discover/image?path=%2Fabc.jpg&size=w342"},
        {"  /abc.jpg  ", "http://127.0.0.1:8800///", "http://127.0.0.1:8800/api/v1/discover/image?path=%2Fabc.jpg&size=w342"},
        {"https://image.example.org/t/p/w500/x y.jpg", "http://127.0.0.1:8800", "http://127.0.0.1:8800/api/v1/discover/image?path=%2Fx%20y.jpg&size=w342"},
        {"https://image.example.org/t/p/w500", "http://127.0.0.1:8800", "https://image.example.org/t/p/w500"},  // nothing after the size
        {"https://posters.example.net/a.jpg", "http://127.0.0.1:8800", "https://posters.example.net/a.jpg"},
        {"file:///etc/passwd", "http://127.0.0.1:8800", "file:///etc/passwd"},  // the view refuses it: not http(s)
        {"", "http://127.0.0.1:8800", ""},
        {"   ", "http://127.0.0.1:8800", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(proxiedImage(QString::fromUtf8(c.url), QStringLiteral("w342"), QString::fromUtf8(c.base)).toStdString(), c.expected) << c.url;
    EXPECT_EQ(posterOf(Json{{"poster_path", ""}, {"poster_url", "/p/1.jpg"}}, "w154", base),
              "http://127.0.0.1:8800/api/v1/discover/image?path=%2Fp%2F1.jpg&size=w154");
    EXPECT_EQ(posterOf(Json{{"poster_path", "/a.jpg"}, {"poster_url", "/b.jpg"}}, "w154", base),
              "http://127.0.0.1:8800/api/v1/discover/image?path=%2Fa.jpg&size=w154");
    EXPECT_EQ(posterOf(Json::array(), "w154", base), "");
}

TEST(DiscoverCardValues, RatingColor) {
    const std::pair<double, quint32> cases[] = {{9.5, 0xFFF4511E}, {8.0, 0xFFF4511E}, {7.95, 0xFF43A047}, {7.0, 0xFF43A047},
                                                {6.0, 0xFF1E88E5}, {5.99, 0xFF78909C}, {0, 0xFF78909C}, {std::nan(""), 0xFF78909C}};
    for (const auto& [score, color] : cases) EXPECT_EQ(ratingColor(score), color) << score;
}

TEST(DiscoverCardValues, StateBadge) {
    struct Case {
        const char* row;
        bool owned;
        const char* label;
        quint32 color;
    };
    const Case cases[] = {
        {R"({"owned": true, "download_state": "downloading", "media_type": "tv"})", true, "", 0xFF43A047},
        {R"({"owned": "yes", "download_state": "downloading"})", false, "discover_downloading", 0xFF1976D2},
        {R"({"download_state": "downloaded"})", false, "discover_downloaded", 0xFF455A64},
        {R"({"media_type": "tv"})", false, "discover_tv_one", 0x8A000000},
        {R"({})", false, "discover_movie_one", 0x8A000000},
        {R"([1, 2])", false, "discover_movie_one", 0x8A000000},
    };
    for (const Case& c : cases) {
        const StateBadge badge = stateBadgeOf(Json::parse(c.row));
        EXPECT_EQ(badge.owned, c.owned) << c.row;
        EXPECT_EQ(badge.labelKey.toStdString(), c.label) << c.row;
        EXPECT_EQ(badge.color, c.color) << c.row;
    }
}

}  // namespace
}  // namespace nas::test
