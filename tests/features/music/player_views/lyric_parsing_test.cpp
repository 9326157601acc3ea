/*
 * Checks the path from lyric text to the highlighted word. LrcParser turns tagged lines into a
 * sorted model, and the dynamic parser does the same for lines that also carry word marks, or
 * gives nothing when no line has them. LyricController then maps a playback position to a line
 * index, signals changes and passes seeks on through a callback. Last comes the function that says
 * how far the highlight has run along a word. Times are compared in milliseconds throughout.
 */
#include "features/music/player_views/lyrics/dynamic_lyric_parser.h"
#include "features/music/player_views/lyrics/lyric_controller.h"
#include "lyric_time_ms.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace nas::music;
using namespace std::chrono;

namespace {

struct LrcCase {
    const char* text;
    std::vector<std::pair<qint64, const char*>> lines;  // start in ms, text
};

}  // namespace

TEST(LrcParserTest, ReadsTagsAsTheLineTimesAndDropsTheRest) {
    // A fraction counts by its digits: ".05" is 50 ms and ":5" is 500 ms, so "[01:02:5]" gives
    // 60000 + 2000 + 500 = 62500. Four digits make the tag invalid. Seconds above 59 are taken as
    // they are, a tag with no text still makes an empty line, and the offset tag does not shift
    // the times.
    const std::vector<LrcCase> cases = {
        {"[00:12.34]Hello", {{12340, "Hello"}}},
        {"[1:02]Hi", {{62000, "Hi"}}},
        {"[01:02:5]x", {{62500, "x"}}},
        {"[00:01.05]y", {{1050, "y"}}},
        {"[00:10.00][00:40.00]Chorus", {{10000, "Chorus"}, {40000, "Chorus"}}},
        {"[00:10.00] [00:40.00]Chorus", {{10000, "[00:40.00]Chorus"}}},
        {"Intro [00:05.00]", {}},
        {"[00:01.1234]x", {}},
        {"[ar:Someone]\n[ti:Song]\n[offset:+500]\n[00:01.00]a", {{1000, "a"}}},
        {"[00:10.00]", {{10000, ""}}},
        {"[00:75.00]x", {{75000, "x"}}},
        {"[123:00.00]x", {{123 * 60000, "x"}}},
        {"  [00:02.00]  padded  \r\n\r\n[00:01.00]first", {{1000, "first"}, {2000, "padded"}}},
        {"no tags at all", {}},
    };
    for (const LrcCase& c : cases) {
        const LyricModel model = LrcParser::parse(QString::fromUtf8(c.text));
        // Stops the test on a wrong count, since the loop below indexes both lists together.
        ASSERT_EQ(model.lines.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(model.lines[i].time, ms(c.lines[i].first)) << c.text;
            EXPECT_EQ(model.lines[i].text, QString::fromUtf8(c.lines[i].second)) << c.text;
        }
    }
}

// Lines are sorted first and closed afterwards, each by the start of the next: "a" ends at 20000,
// where "b" begins. The last line has no successor and stays open.
TEST(LrcParserTest, SortsByStartKeepingSourceOrderAndFillsEnds) {
    const LyricModel model = LrcParser::parse(QStringLiteral("[00:20]b\n[00:10]a\n[00:30]c1\n[00:30]c2"));
    ASSERT_EQ(model.lines.size(), 4u);
    EXPECT_EQ(model.lines[0].text, "a");
    EXPECT_EQ(model.lines[0].end, ms(20000));
    EXPECT_EQ(model.lines[1].text, "b");
    // Equal starts keep the order of the text; the first of them ends where the second starts.
    EXPECT_EQ(model.lines[2].text, "c1");
    EXPECT_EQ(model.lines[2].end, ms(30000));
    EXPECT_EQ(model.lines[3].text, "c2");
    EXPECT_FALSE(model.lines[3].end.has_value());
}

TEST(LrcParserTest, ExtractLineStopsAtTheFirstGapBetweenTags) {
    const auto line = LrcParser::extractLine(QStringLiteral("[00:01.00][00:02.00]x[00:03.00]"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->times, (std::vector<LyricTime>{ms(1000), ms(2000)}));
    // Once text has begun, a later tag is part of it.
    EXPECT_EQ(line->text, "x[00:03.00]");
    // The tag must be the very first character here. LrcParser::parse accepts the indented line in
    // the cases above, so it removes the indent before this step.
    EXPECT_FALSE(LrcParser::extractLine(QStringLiteral(" [00:01.00]x")));
}

TEST(DynamicLyricParserTest, SplitsMarkedLinesIntoWords) {
    const auto model = MusicPlayCtrlFullScreenDynamicLyricParser::tryParse(
        QStringLiteral("[ti:Test]\n[00:10.00]<00:10.00>Hel<00:10.50>lo <00:11.00>world<00:12.00>\n[00:05.00]Intro <00:06.00>then"));
    ASSERT_TRUE(model);
    // The title tag has no time and adds no line, and the two timed lines come out in order of
    // start.
    ASSERT_EQ(model->lines.size(), 2u);
    const LyricLine& intro = model->lines[0];
    EXPECT_EQ(intro.text, "Intro then");
    // No mark closes "then", so the line stays open even though the next one starts at 10000.
    // LrcParser would have filled that end in.
    EXPECT_FALSE(intro.end.has_value());
    ASSERT_TRUE(intro.words);
    // Text before the first mark starts at the line's own tag, so "Intro " runs from 5000 to the
    // mark at 6000.
    EXPECT_EQ(*intro.words, (std::vector<LyricWord>{{"Intro ", ms(5000), ms(6000)}, {"then", ms(6000), std::nullopt}}));
    const LyricLine& hello = model->lines[1];
    EXPECT_EQ(hello.time, ms(10000));
    EXPECT_EQ(hello.text, "Hello world");
    EXPECT_EQ(hello.end, ms(12000));
    // Each mark ends one word and starts the next. The final mark at 12000 has no text after it,
    // so it only closes "world" and gives the line its end.
    EXPECT_EQ(*hello.words, (std::vector<LyricWord>{{"Hel", ms(10000), ms(10500)}, {"lo ", ms(10500), ms(11000)}, {"world", ms(11000), ms(12000)}}));
}

TEST(DynamicLyricParserTest, TranslationsMarksAndFallbacks) {
    struct Case {
        const char* text;
        bool parsed;
        const char* firstText;
        std::optional<const char*> translation;
    };
    // A second line with the same start becomes the translation unless it is blank, and a third is
    // dropped. Marks count only in a line that opens with a time tag, without an indent.
    // "<00:10:50>" is no mark because of its second colon, so it stays in the text.
    const std::vector<Case> cases = {
        {"[00:10.00]<00:10.00>Hello<00:11.00>\n[00:10.00]你好\n[00:10.00]dropped", true, "Hello", "你好"},
        {"[00:10.00]<00:10.00>Hello<00:11.00>\n[00:10.00]   ", true, "Hello", std::nullopt},
        {"[00:01.00]plain\n[00:02.00]lines", false, "", std::nullopt},
        {"<00:01.00>untimed\n[00:02.00]timed", false, "", std::nullopt},
        {"[00:05.00]<00:05.00><00:06.00>", true, "", std::nullopt},
        {"[00:01.00]a<00:10:50>b<00:02.00>c", true, "a<00:10:50>bc", std::nullopt},
        {" [00:01.00]<00:01.00>indented\n[00:02.00]<00:02.00>kept", true, "kept", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto model = MusicPlayCtrlFullScreenDynamicLyricParser::tryParse(QString::fromUtf8(c.text));
        ASSERT_EQ(model.has_value(), c.parsed) << c.text;
        // There is no model to look into when the parser declines the text.
        if (!c.parsed) continue;
        ASSERT_EQ(model->lines.size(), 1u) << c.text;
        EXPECT_EQ(model->lines[0].text, QString::fromUtf8(c.firstText)) << c.text;
        EXPECT_EQ(model->lines[0].translation.has_value(), c.translation.has_value()) << c.text;
        if (c.translation) {
            EXPECT_EQ(*model->lines[0].translation, QString::fromUtf8(*c.translation)) << c.text;
        }
    }
    // The empty line has neither words nor an end.
    const auto empty = MusicPlayCtrlFullScreenDynamicLyricParser::tryParse(QStringLiteral("[00:05.00]<00:05.00><00:06.00>"));
    EXPECT_FALSE(empty->lines[0].words.has_value());
    EXPECT_FALSE(empty->lines[0].end.has_value());
}

// A minute count too long for any integer type must end at the upper limit; a wrapped value could
// put the second word before the first.
TEST(DynamicLyricParserTest, HugeMarkMinutesAreClampedNotOverflowed) {
    const auto model = MusicPlayCtrlFullScreenDynamicLyricParser::tryParse(
        QStringLiteral("[00:01.00]<123:05.5>a<99999999999999999999999:00.00>b"));
    ASSERT_TRUE(model);
    const auto& words = *model->lines[0].words;
    ASSERT_EQ(words.size(), 2u);
    // 123 minutes are 7380000 ms, and 5.5 seconds bring the start to 7385500.
    EXPECT_EQ(words[0].start, ms(123 * 60000 + 5500));
    EXPECT_EQ(words[1].start, duration_cast<LyricTime>(minutes(kLyricMaxMinutes)));
    EXPECT_GT(words[1].start, words[0].start);
}

TEST(LyricControllerTest, IndexAtFindsTheLastLineStartedByThePosition) {
    LyricController controller;
    // With no lyric loaded there is no line to find, so the answer is -1, the same as before the
    // first line.
    EXPECT_EQ(controller.indexAt(ms(5000)), -1);
    controller.loadLyric(QStringLiteral("[00:02.00]a\n[00:05.00]b\n[00:05.00]c\n[00:09.00]d"));
    // At 5000 both "b" and "c" have started, and the later one, index 2, wins. One millisecond
    // before the first start there is still no line, and long after the last one it stays at 3.
    const std::vector<std::pair<qint64, int>> cases = {{0, -1}, {1999, -1}, {2000, 0}, {4000, 0}, {5000, 2}, {8999, 2}, {9000, 3}, {600000, 3}};
    for (const auto& [at, index] : cases) EXPECT_EQ(controller.indexAt(ms(at)), index) << at;
}

TEST(LyricControllerTest, NotifiesOnlyRealChangesAndSeeksOnlyInRange) {
    LyricController controller;
    controller.loadLyric(QStringLiteral("[00:02.00]a\n[00:05.00]b"));
    QSignalSpy progress(&controller, &LyricController::progressChanged);
    QSignalSpy active(&controller, &LyricController::activeIndexChanged);
    controller.setProgress(ms(3000));
    controller.setProgress(ms(3000));
    controller.setProgress(ms(4000));
    // The repeated 3000 is silent, so three calls give two progress signals. The active line
    // changes once, from -1 to 0, because 4000 is still before "b".
    EXPECT_EQ(progress.count(), 2);
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(controller.activeIndex(), 0);
    std::vector<LyricTime> seeks;
    // Seeking hands the line's start time to this callback. With two lines, -1 and 2 are out of
    // range and do not reach it.
    controller.onSeek = [&](LyricTime t) { seeks.push_back(t); };
    controller.seekToLine(-1);
    controller.seekToLine(2);
    controller.seekToLine(1);
    EXPECT_EQ(seeks, std::vector<LyricTime>{ms(5000)});
    // A new lyric recomputes the active line from the kept position.
    controller.loadLyric(QString());
    // The position is still 4000, but an empty text has no line that could be active.
    EXPECT_EQ(controller.activeIndex(), -1);
}

TEST(LyricHighlightTest, ProgressRunsAlongTheWordOnAnEaseOut) {
    // Takes plain milliseconds in the order end, next word's start, position, word's start.
    const auto p = [](std::optional<qint64> end, std::optional<qint64> next, qint64 at, qint64 start) {
        const auto opt = [](std::optional<qint64> v) { return v ? std::optional<LyricTime>(ms(*v)) : std::nullopt; };
        return resolveMusicPlayCtrlFullScreenDynamicLyricHighlightProgress(opt(end), opt(next), ms(at), ms(start));
    };
    EXPECT_EQ(p(2000, std::nullopt, 999, 1000), 0.0);
    EXPECT_EQ(p(2000, std::nullopt, 2000, 1000), 1.0);
    // A word of no length is complete at its start, so the progress is never a division by zero.
    EXPECT_EQ(p(1000, std::nullopt, 1000, 1000), 1.0);
    const double half = p(2000, std::nullopt, 1500, 1000);
    EXPECT_GT(half, 0.5);  // the ease-out is ahead of linear half way
    EXPECT_LT(half, 1.0);
    // Without an end the next word's start closes it, else 450 ms after the start.
    EXPECT_EQ(p(std::nullopt, 1200, 1200, 1000), 1.0);
    // The assumed end is 1000 + 450 = 1450, so 1400 is still inside the word.
    EXPECT_LT(p(std::nullopt, std::nullopt, 1400, 1000), 1.0);
    EXPECT_EQ(p(std::nullopt, std::nullopt, 1450, 1000), 1.0);
}
