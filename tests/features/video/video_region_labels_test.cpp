// Region values grouped into filter choices and expanded into the texts of the list request.
#include "features/video/labels/video_region_labels.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Keeps the order of the options, so comparing the result also checks how they are sorted.
QStringList labelsOf(const std::vector<RegionOption>& options) {
    QStringList labels;
    for (const auto& option : options) labels << option.label;
    return labels;
}

// Case, spaces, dots, commas, hyphens, slashes, the no-break space and the full-width semicolon
// all disappear. "Film-Noir Land" and "film noir land" thus come out as the same key.
TEST(VideoRegionLabels, NormalisingDropsJoinersAndSeparators) {
    EXPECT_EQ(normalizedRegion(QStringLiteral(" U.S.A. ")), "usa");
    EXPECT_EQ(normalizedRegion(QStringLiteral("Hong Kong, China")), "hongkongchina");
    EXPECT_EQ(normalizedRegion(QString::fromUtf8("New\u00A0Zea-land；x/y")), "newzealandxy");
}

TEST(VideoRegionLabels, KnownRegionsGroupAndTakeTheLocalesLabel) {
    // The input mixes spellings of one region, an exact duplicate, blank texts and places without
    // a known name.
    const QStringList raw = {"USA", QStringLiteral("美国"), "United States of America", "USA", " ", "",
                             "Hong Kong, China", "HK", "Czech", "Czech Republic", "Czechia", "Film-Noir Land",
                             "film noir land", "Atlantis"};
    const auto chinese = groupRegions(raw, QStringLiteral("zh-CN"));
    const auto english = groupRegions(raw, QStringLiteral("en-US"));

    const auto usa = std::find_if(chinese.begin(), chinese.end(), [](const auto& o) { return o.label == QStringLiteral("美国"); });
    ASSERT_NE(usa, chinese.end());
    // An option keeps the raw spellings in the order they first appear, and the second "USA" is
    // dropped.
    EXPECT_EQ(usa->values, (QStringList{"USA", QStringLiteral("美国"), "United States of America"}));
    // The labels come sorted, and the blank texts produce no option. The index checks below rely
    // on this order: 2 is "Czechia" and 4 is "Hong Kong, China".
    EXPECT_EQ(labelsOf(english), (QStringList{"Atlantis", "Czech", "Czechia", "Film-Noir Land", "Hong Kong, China",
                                              "United States"}));
    const auto noir = std::find_if(english.begin(), english.end(), [](const auto& o) { return o.label == "Film-Noir Land"; });
    EXPECT_EQ(noir->values, (QStringList{"Film-Noir Land", "film noir land"})) << "unknown values alike share one option";
    // "Czech Republic" joins "Czechia", while plain "Czech" stays an option of its own at index 1.
    EXPECT_EQ(english[2].values, (QStringList{"Czech Republic", "Czechia"})) << "the bare key is no alias";
    EXPECT_EQ(english[4].values, (QStringList{"Hong Kong, China", "HK"}));
    EXPECT_TRUE(groupRegions({" ", ""}, QStringLiteral("en-US")).empty());
}

// A known region adds its Chinese and English names to the trimmed raw texts, without repeats.
// "HK" therefore brings in the Chinese name but not "Hong Kong, China", which has a comma. A raw
// text with a comma is dropped too, the full-width one included, and the known name stands in for
// it.
TEST(VideoRegionLabels, QueryValuesLeaveOutTextsWithCommas) {
    struct Case {
        QStringList raw;
        QStringList query;
    };
    for (const Case& c : {Case{{"HK"}, {"HK", QStringLiteral("中国香港")}},
                          Case{{"Hong Kong, China"}, {QStringLiteral("中国香港")}},
                          Case{{" USA ", QStringLiteral("美国")}, {"USA", QStringLiteral("美国"), "United States"}},
                          Case{{"Atlantis", "Atlantis"}, {"Atlantis"}},
                          Case{{QString::fromUtf8("Macau，China")}, {QStringLiteral("中国澳门")}},
                          Case{{" ", ""}, {}}})
        EXPECT_EQ(regionQueryValues(c.raw), c.query) << c.raw.join('|').toStdString();
}

}  // namespace
}  // namespace nas
