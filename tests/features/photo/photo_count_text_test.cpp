// Counts in texts: exactly one takes the singular text in English; Chinese has one form for every number.
#include "features/photo/shared/photo_count_text.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Checks countedText against the texts that loadLocaleAsset supplies, one language after the
// other. The I18n instance is shared by the process: SetUp gives it a loader, use() runs the load
// to its end, and TearDown resets it so that no locale carries over into a later test. A test has
// to call use() before its first countedText.
class PhotoCountTextTest : public ::testing::Test {
protected:
    void SetUp() override { I18n::instance().setLoader(loadLocaleAsset); }
    void TearDown() override { I18n::instance().reset(); }
    void use(const char* locale) { test::runTask(I18n::instance().load(QLatin1String(locale))); }
};

TEST_F(PhotoCountTextTest, OneTakesTheSingularAndEveryOtherNumberThePlural) {
    use("en-US");
    struct Case {
        const char* key;
        qint64 count;
        const char* placeholder;
        const char* expected;
    };
    // The placeholder's name belongs to the key: photo.album.photoCount fills n, the others here
    // fill count. 0 takes the plural, and so does 21, which a rule looking only at the last digit
    // would get wrong.
    const Case cases[] = {
        {"photo.count", 1, "count", "1 item"},           {"photo.count", 0, "count", "0 items"},
        {"photo.count", 2, "count", "2 items"},          {"photo.memory.photoCount", 1, "count", "1 photo"},
        {"photo.album.photoCount", 1, "n", "1 photo"},   {"photo.album.photoCount", 21, "n", "21 photos"},
        {"photo.folders.count", 1, "count", "1 photo"},  {"photo.yearView.count", 1, "count", "1 photo"},
        {"photo.home.photoCount", 1, "count", "1 photo"}, {"photo.smartRule.count", 1, "count", "1 photo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countedText(QLatin1String(c.key), c.count, QLatin1String(c.placeholder)), QLatin1String(c.expected)) << c.key << " " << c.count;
    // The number picks the form and the last argument is what is printed: 1234 chooses the plural,
    // while the text shows 1,234.
    EXPECT_EQ(countedText(QStringLiteral("photo.home.stats.photos"), 1234, QStringLiteral("count"), QStringLiteral("1,234")), "1,234 photos");
    // Texts with more placeholders than the count.
    EXPECT_EQ(countedText(QStringLiteral("photo.home.yearPhotos"), 1, {{QStringLiteral("year"), QStringLiteral("2023")}}), QString::fromUtf8("2023 · 1 photo"));
    EXPECT_EQ(countedText(QStringLiteral("photo.home.yearPhotos"), 4, {{QStringLiteral("year"), QStringLiteral("2019")}}), QString::fromUtf8("2019 · 4 photos"));
    EXPECT_EQ(countedText(QStringLiteral("photo.home.memorySub"), 1, {{QStringLiteral("place"), QStringLiteral("Lakeside")}}), QString::fromUtf8("1 photo · Lakeside"));

    use("zh-CN");
    EXPECT_EQ(countedText(QStringLiteral("photo.count"), 1), QString::fromUtf8("1 项"));
    EXPECT_EQ(countedText(QStringLiteral("photo.count"), 3), QString::fromUtf8("3 项"));
}

}  // namespace
}  // namespace nas
