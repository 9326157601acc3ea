// Counts in texts: exactly one takes the singular text in English; Chinese has one form for every number.
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace nas {
namespace {

// The translations live in one shared instance, so the loader is set before each test and the
// state reset after it; otherwise a locale loaded by one test would still be active in the next. A
// test calls use() before it asks for texts, and runTask drives the asynchronous load to its end.
class CountedTextTest : public ::testing::Test {
protected:
    void SetUp() override { I18n::instance().setLoader(loadLocaleAsset); }
    void TearDown() override { I18n::instance().reset(); }
    void use(const char* locale) { test::runTask(I18n::instance().load(QLatin1String(locale))); }
};

TEST_F(CountedTextTest, OneTakesTheSingularAndEveryOtherNumberThePlural) {
    use("en-US");
    struct Case {
        const char* key;
        qint64 count;
        const char* placeholder;
        const char* expected;
    };
    // The placeholder is part of each case because the texts do not agree on its name: some write
    // {count}, others {n}. Zero takes the plural, and so does 21, since the rule looks at the
    // whole number and not at its last digit. Person and people show that the singular is a text
    // of its own, not the plural with an "s" cut off.
    const Case cases[] = {
        {"photo.count", 1, "count", "1 item"},           {"photo.count", 0, "count", "0 items"},
        {"photo.count", 2, "count", "2 items"},          {"photo.memory.photoCount", 1, "count", "1 photo"},
        {"photo.album.photoCount", 1, "n", "1 photo"},   {"photo.album.photoCount", 21, "n", "21 photos"},
        {"photo.folders.count", 1, "count", "1 photo"},  {"photo.yearView.count", 1, "count", "1 photo"},
        {"photo.home.photoCount", 1, "count", "1 photo"}, {"photo.smartRule.count", 1, "count", "1 photo"},
        {"video.library.sourceCount", 1, "count", "1 source"}, {"video.library.sourceCount", 2, "count", "2 sources"},
        {"video.library.videoCount", 1, "count", "1 video"}, {"video.library.videoCount", 0, "count", "0 videos"},
        {"sync.taskCount", 1, "count", "1 task"},         {"sync.taskCount", 12, "count", "12 tasks"},
        {"count.people", 1, "count", "1 person"},         {"count.people", 3, "count", "3 people"},
        {"sync.auto.minutes", 1, "n", "1 minute"},        {"music.queue.count", 1, "count", "1 track"},
        {"photo.face.clusterCount", 1, "count", "1 person"}, {"photo.face.clusterCount", 0, "count", "0 people"},
        {"video.delete.confirm", 1, "count", "Delete 1 item?"}, {"video.delete.done", 2, "count", "2 items deleted"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countedText(QLatin1String(c.key), c.count, QLatin1String(c.placeholder)), QLatin1String(c.expected)) << c.key << " " << c.count;
    // The number picks the form and the last argument is what gets printed: 1234 selects the
    // plural, while the text shows "1,234".
    EXPECT_EQ(countedText(QStringLiteral("photo.home.stats.photos"), 1234, QStringLiteral("count"), QStringLiteral("1,234")), "1,234 photos");
    // Texts with more placeholders than the count.
    EXPECT_EQ(countedText(QStringLiteral("photo.home.yearPhotos"), 1, {{QStringLiteral("year"), QStringLiteral("2023")}}), QString::fromUtf8("2023 · 1 photo"));
    // The pairs fill the other placeholders, and the count is still put in without being listed
    // among them: 4 with the year 2019 gives "2019 · 4 photos".
    EXPECT_EQ(countedText(QStringLiteral("photo.home.yearPhotos"), 4, {{QStringLiteral("year"), QStringLiteral("2019")}}), QString::fromUtf8("2019 · 4 photos"));
    EXPECT_EQ(countedText(QStringLiteral("photo.home.memorySub"), 1, {{QStringLiteral("place"), QStringLiteral("Lakeside")}}), QString::fromUtf8("1 photo · Lakeside"));

    EXPECT_EQ(countedText(QStringLiteral("video.seasonEpisodes"), 1, {{QStringLiteral("season"), QStringLiteral("2")}}), "Season 2 · 1 episode");

    // Loading a second locale replaces the first, so the same key now gives the Chinese text for
    // one and for three alike.
    use("zh-CN");
    EXPECT_EQ(countedText(QStringLiteral("photo.count"), 1), QString::fromUtf8("1 项"));
    EXPECT_EQ(countedText(QStringLiteral("photo.count"), 3), QString::fromUtf8("3 项"));
}

// Every English text that writes a number before a plural noun ("{count} files", "{n} new photos", "{count} people",
// "{count} item(s)") has a ".one" form for a count of one, unless the number there is never one.
TEST_F(CountedTextTest, EveryEnglishNumberBeforeAPluralNounHasASingularForm) {
    // Keys the scan below leaves out. Only the key is looked up; the text beside it tells the
    // reader why the number cannot be one, or why the placeholder is no count at all. A text whose
    // count can be one needs a ".one" form instead of an entry here.
    const std::map<QString, const char*> neverOne = {
        {QStringLiteral("capability.limited"), "a name, not a number"},
        {QStringLiteral("photo.home.yearRecapSub"), "a year, not a count"},
        {QStringLiteral("sync.massDelete.localShare"), "a share of a larger total: the total is at least two"},
        {QStringLiteral("sync.massDelete.remoteShare"), "a share of a larger total: the total is at least two"},
        {QStringLiteral("settings.logsTruncated"), "shown only when the log was cut at its line limit"},
        {QStringLiteral("photo.journey.speed"), "a fixed number of seconds"},
        {QStringLiteral("photo.memoryRecent"), "a span picked from 7, 90 and 365 days"},
        {QStringLiteral("photo.face.candidateMeta"), "the faces of two people together"},
        {QStringLiteral("video.season.missingOne"), "a list of episode numbers"},
        {QStringLiteral("video.jp.deleteTooMany"), "shown only above the limit of a batch"},
        {QStringLiteral("video.dup.total"), "milliseconds, written as an abbreviation"},
        {QStringLiteral("transfer.conflict.body"), "a folder's name, not a number"},
    };
    // Reads the locale's messages directly instead of through I18n, so the texts still hold their
    // placeholders.
    const Messages english = test::runTask(loadLocaleAsset(QStringLiteral("en-US")));
    // With no messages the loop would find nothing missing and the test would pass without
    // checking anything.
    ASSERT_FALSE(english.isEmpty());
    // A placeholder, a space, at most one lowercase word, then a lowercase word ending in "s", a
    // word with "(s)", or "people". "{n} new photos" matches through the optional word. The
    // lookahead keeps short words such as "is" and "has" from counting as plurals, so "{name} is
    // ready" does not match, while "issues" still would.
    static const QRegularExpression countedNoun(QStringLiteral(R"(\{\w+\} (?:[a-z]+ )?(?:(?!(?:is|was|has|this|its|as|us)\b)[a-z]+s\b|[a-z]+\(s\)|people\b))"));
    QStringList missing;
    for (auto it = english.begin(); it != english.end(); ++it) {
        const QString& key = it.key();
        // Skips the singular forms themselves, texts that already have one, and the exceptions
        // above.
        if (key.endsWith(QStringLiteral(".one")) || english.contains(key + QStringLiteral(".one")) || neverOne.count(key)) continue;
        if (countedNoun.match(it.value()).hasMatch()) missing << key + QStringLiteral(": ") + it.value();
    }
    // All gaps are gathered and reported in one failure, sorted so that related keys stand
    // together.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "no singular form for:\n  " << missing.join(QStringLiteral("\n  ")).toStdString();
}

}  // namespace
}  // namespace nas
