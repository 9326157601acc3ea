// The song record, the tolerant JSON reads, the playback queue and the lyric matching rules.
#include "features/music/playback/playback_queue.h"
#include "features/music/shell/compat/json_reader.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/play_service/lyric_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nas::music {
namespace {

// Each case stores one value under the key n and reads it back, so the table is the whole
// conversion rule. Numbers and numeric text are cut toward zero, so 3.9 gives 3 and -3.9 gives -3.
// A value that is not a number, or does not fit a qint64, gives nullopt and is never wrapped or
// clamped.
TEST(MusicJsonReaderTest, IntegersAreReadLenientlyAndOutOfRangeGivesNone) {
    struct Case {
        const char* name;
        Json value;
        // An empty optional means the value was refused, which a caller can tell apart from a real
        // 0.
        std::optional<qint64> expected;
    };
    // The largest qint64 is 9223372036854775807, which rounds up to 2^63 as a double. The 2^63 row
    // therefore catches a range check that compares with <= after converting the limit to double.
    // In C++, casting 2^63, NaN or infinity to qint64 is undefined, so the range has to be checked
    // before the cast.
    const Case cases[] = {
        {"integer", Json(42), 42},
        {"negative", Json(-7), -7},
        {"double truncates", Json(3.9), 3},
        {"negative double truncates", Json(-3.9), -3},
        {"text trimmed", Json(" 12 "), 12},
        {"text with fraction", Json("8.75"), 8},
        {"huge double", Json(1e300), std::nullopt},
        {"NaN", Json(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {"infinity", Json(std::numeric_limits<double>::infinity()), std::nullopt},
        {"text 1e300", Json("1e300"), std::nullopt},
        {"text nan", Json("nan"), std::nullopt},
        {"unsigned past 64 bits", Json(std::uint64_t(18446744073709551615ULL)), std::nullopt},
        {"2^63 as double", Json(9223372036854775808.0), std::nullopt},
        {"blank text", Json("  "), std::nullopt},
        {"word", Json("many"), std::nullopt},
        {"bool", Json(true), std::nullopt},
        {"object", Json::object(), std::nullopt},
    };
    for (const auto& c : cases) {
        const Json object = {{"n", c.value}};
        EXPECT_EQ(JsonReader(object).readIntOrNull({"n"}), c.expected) << c.name;
    }
}

// The key list is a priority list in which null counts as absent. The null under file_hash falls
// through to fileHash and gives "abc", while show_type holds a value, so "x" under showType is not
// used.
TEST(MusicJsonReaderTest, AliasesAreTriedInOrderSkippingNull) {
    const Json object = {{"file_hash", nullptr}, {"fileHash", "abc"}, {"show_type", "series"}, {"showType", "x"}};
    const JsonReader r(object);
    EXPECT_EQ(r.readString({"file_hash", "fileHash"}), "abc");
    EXPECT_EQ(r.readString({"show_type", "showType"}), "series");
    EXPECT_EQ(r.readStringOrNull({"missing"}), std::nullopt);
    // A list where an object is expected reads as nothing.
    EXPECT_EQ(JsonReader(Json::array({1, 2})).readStringOrNull({"0"}), std::nullopt);
}

// In these cases a full path wins after trimming, a series uses its first file or else its folder,
// and other rows join path and filename. The track id is "i" plus the id when there is one. With
// id 0 it is "p" plus the playable path, so "/r/z.mp3" becomes "p/r/z.mp3".
TEST(MusicListItemTest, PlayablePathAndTrackId) {
    struct Case {
        const char* name;
        Json json;
        QString playable;
        QString trackId;
    };
    const Case cases[] = {
        {"full path wins", {{"id", 5}, {"path", "/m/a"}, {"filename", "x.mp3"}, {"full_path", " /m/a/x.mp3 "}}, "/m/a/x.mp3", "i5"},
        {"folder and name", {{"id", "6"}, {"path", "/m/a"}, {"filename", "y.mp3"}}, "/m/a/y.mp3", "i6"},
        {"no id: by path", {{"id", 0}, {"path", "/r"}, {"filename", "z.mp3"}}, "/r/z.mp3", "p/r/z.mp3"},
        {"series plays its first file", {{"id", 9}, {"show_type", "Series"}, {"path", "/m/s"}, {"first_file_path", "/m/s/1.mp3"}},
         "/m/s/1.mp3", "i9"},
        {"series without first file: its folder", {{"id", 9}, {"showType", "series"}, {"path", "/m/s"}}, "/m/s", "i9"},
        {"nothing to play", {{"id", 3}}, "", "i3"},
    };
    for (const auto& c : cases) {
        const MusicListItem item = MusicListItem::fromJson(c.json);
        EXPECT_EQ(item.playablePath(), c.playable) << c.name;
        // isPlayable has to agree with playablePath. The row that holds nothing but id 3 has an
        // empty path, so it is not playable, yet it still gets the track id "i3".
        EXPECT_EQ(item.isPlayable(), !c.playable.isEmpty()) << c.name;
        EXPECT_EQ(item.trackId(), c.trackId) << c.name;
    }
}

// A field of the wrong kind falls back on its own and does not spoil the row. Unreadable numbers
// become 0, the number 12 becomes the title "12", the text "320" becomes a number, and an array
// leaves the optional sample rate empty.
TEST(MusicListItemTest, ReadsWrongKindsWithoutThrowing) {
    const Json json = {{"id", "not a number"}, {"duration", 1e300}, {"is_favorite", "1"}, {"size", nullptr}, {"title", 12},
                       {"bitrate", "320"}, {"sample_rate", Json::array()}};
    const MusicListItem item = MusicListItem::fromJson(json);
    EXPECT_EQ(item.id, 0);
    EXPECT_EQ(item.duration, 0);
    EXPECT_EQ(item.size, 0);
    EXPECT_EQ(item.title, "12");
    EXPECT_EQ(item.bitrate, 320);
    EXPECT_EQ(item.sampleRate, std::nullopt);
    // A row that is not an object has neither id nor path, so only the bare prefix "p" is left.
    // Rows like this all share one track id.
    EXPECT_EQ(MusicListItem::fromJson(Json::array()).trackId(), "p");
}

// ---- queue ----

Track trackNamed(const QString& id) { return Track{id, Track::uriOf(id), id, std::nullopt, nullptr}; }

// Keeps the given order, so a test can write a queue as short ids and compare it again through
// idsOf.
PlaybackQueue::TrackList tracks(std::initializer_list<const char*> ids) {
    PlaybackQueue::TrackList out;
    for (const char* id : ids) out.push_back(trackNamed(QString::fromLatin1(id)));
    return out;
}

// Lists the ids in the order the queue currently holds them, which is the shuffled order once a
// shuffle is on.
QStringList idsOf(const PlaybackQueue& q) {
    QStringList out;
    for (const auto& t : q.tracks()) out << t.id;
    return out;
}

TEST(PlaybackQueueTest, AdvanceTable) {
    struct Case {
        const char* name;
        int count;
        int index;
        PlaybackLoop loop;
        QueueAdvance outcome;
        int indexAfter;
    };
    // From index 2 of 3 the loop mode decides: none stays at 2 and reports exhausted, all wraps to
    // 0, one stays at 2 and asks for a repeat. An empty queue is exhausted in each mode, so loop
    // one cannot ask to repeat a track that does not exist.
    const Case cases[] = {
        {"empty", 0, 0, PlaybackLoop::none, QueueAdvance::exhausted, 0},
        {"empty, loop all", 0, 0, PlaybackLoop::all, QueueAdvance::exhausted, 0},
        {"empty, loop one", 0, 0, PlaybackLoop::one, QueueAdvance::exhausted, 0},
        {"middle", 3, 1, PlaybackLoop::none, QueueAdvance::next, 2},
        {"last, no loop", 3, 2, PlaybackLoop::none, QueueAdvance::exhausted, 2},
        {"last, loop all wraps", 3, 2, PlaybackLoop::all, QueueAdvance::next, 0},
        {"last, loop one repeats", 3, 2, PlaybackLoop::one, QueueAdvance::repeatCurrent, 2},
    };
    for (const auto& c : cases) {
        PlaybackQueue::TrackList list;
        for (int i = 0; i < c.count; ++i) list.push_back(trackNamed(QString::number(i)));
        const auto q = PlaybackQueue::of(list, c.loop, c.index);
        // The queue is const: advance returns the moved queue together with the outcome, and q
        // itself keeps its index.
        const auto [after, outcome] = q.advance();
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(after.index(), c.indexAfter) << c.name;
    }
}

// An index is clamped into 0 to count - 1, so in a list of three 9 becomes 2 and -1 becomes 0. An
// empty queue also reports index 0, so the index alone does not prove that there is a track.
TEST(PlaybackQueueTest, ClampsAndRetreatsWithoutWrapping) {
    EXPECT_EQ(PlaybackQueue::of(tracks({"a", "b", "c"}), PlaybackLoop::none, 9).index(), 2);
    EXPECT_EQ(PlaybackQueue::of(tracks({"a", "b", "c"}), PlaybackLoop::none, -1).index(), 0);
    EXPECT_EQ(PlaybackQueue::of({}, PlaybackLoop::none, 4).index(), 0);
    const auto q = PlaybackQueue::of(tracks({"a", "b", "c"}), PlaybackLoop::all, 0);
    // Stepping back ignores the loop mode: with loop all it stays at 0, although advance would
    // wrap from the last track to the first.
    EXPECT_EQ(q.retreat().index(), 0);
    EXPECT_EQ(q.jumpTo(2).retreat().index(), 1);
    EXPECT_EQ(q.jumpTo(7).index(), 2);
}

// These checks compare addresses, not contents. Moving the index or changing the loop must hand on
// the same list object, and a copy with equal tracks would fail here. The temporary queues live
// until the end of each expression, so their addresses are still valid when compared.
TEST(PlaybackQueueTest, JumpAdvanceAndLoopShareTheList) {
    const auto q = PlaybackQueue::of(tracks({"a", "b", "c"}), PlaybackLoop::none, 0);
    EXPECT_EQ(&q.jumpTo(2).tracks(), &q.tracks());
    EXPECT_EQ(&q.advance().first.tracks(), &q.tracks());
    EXPECT_EQ(&q.withLoop(PlaybackLoop::all).tracks(), &q.tracks());
}

// Only the part behind the current track is mixed. With index 1, "a" and "b" keep their places and
// "c", "d" and "e" may move, so the playing track and those before it do not jump.
TEST(PlaybackQueueTest, ShuffleKeepsTheHeadAndUnshuffleFindsTheTrack) {
    const auto q = PlaybackQueue::of(tracks({"a", "b", "c", "d", "e"}), PlaybackLoop::all, 1);
    // A "random" source that always picks the first candidate: the tail rotates.
    const auto shuffled = q.withShuffle(true, [](std::size_t) { return std::size_t(0); });
    EXPECT_TRUE(shuffled.isShuffled());
    EXPECT_EQ(shuffled.index(), 1);
    EXPECT_EQ(shuffled.loop(), PlaybackLoop::all);
    const QStringList order = idsOf(shuffled);
    EXPECT_EQ(order.mid(0, 2), QStringList({"a", "b"}));
    // Compared as sets, because the order of the tail is left open here and only the loss of a
    // track or a foreign one matters.
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()), QSet<QString>({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(shuffled.shuffleOrder(), std::vector<int>({0, 1, 2, 3, 4}));
    EXPECT_TRUE(shuffled.withLoop(PlaybackLoop::one).isShuffled());
    EXPECT_EQ(&shuffled.withShuffle(true).tracks(), &shuffled.tracks());  // already shuffled: unchanged

    // Move to a track whose place differs between the orders, then unshuffle.
    const int at = int(order.indexOf("c"));
    // Unshuffling looks the current track up in the original order instead of keeping the number.
    // "c" sits at 2 in a, b, c, d, e, so the result is 2 wherever the shuffle had put it.
    const auto restored = shuffled.jumpTo(at).withShuffle(false);
    EXPECT_FALSE(restored.isShuffled());
    EXPECT_EQ(idsOf(restored), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(restored.index(), 2);
}

TEST(PlaybackQueueTest, ShuffleAtTheLastTrackAndAppendDropsTheShuffle) {
    // Behind the last track there is nothing to mix, so the order stays a, b, c, yet the queue
    // still counts as shuffled. The flag therefore says that shuffle is on, not that the order
    // differs.
    const auto last = PlaybackQueue::of(tracks({"a", "b", "c"}), PlaybackLoop::none, 2).withShuffle(true);
    EXPECT_TRUE(last.isShuffled());
    EXPECT_EQ(idsOf(last), QStringList({"a", "b", "c"}));
    EXPECT_EQ(last.withShuffle(false).index(), 2);

    const auto shuffled = PlaybackQueue::of(tracks({"a", "b", "c", "d"}), PlaybackLoop::none, 0)
                              .withShuffle(true, [](std::size_t bound) { return bound - 1; });
    const QStringList order = idsOf(shuffled);
    // Appending makes the current play order the plain order. "x" and "y" go behind the shuffled
    // tracks and the shuffle is dropped, so a later withShuffle(false) cannot bring back a, b, c,
    // d.
    const auto appended = shuffled.append(tracks({"x", "y"}));
    EXPECT_FALSE(appended.isShuffled());
    EXPECT_EQ(idsOf(appended), order + QStringList({"x", "y"}));
    EXPECT_EQ(idsOf(appended.withShuffle(false)), order + QStringList({"x", "y"}));
    // Appending nothing hands on the same list object and does not build a new one.
    EXPECT_EQ(&shuffled.append({}).tracks(), &shuffled.tracks());
}

// Unlike a queue standing at its last track, an empty one does not take the shuffle flag. Its
// current track is null, so a caller has to test the pointer before using it.
TEST(PlaybackQueueTest, EmptyQueueShuffleIsUnchanged) {
    const PlaybackQueue empty;
    EXPECT_FALSE(empty.withShuffle(true).isShuffled());
    EXPECT_EQ(empty.current(), nullptr);
}

// ---- lyrics ----

TEST(LyricMatchTest, KeywordStemAndHighMatch) {
    // Without a title the search keyword is the filename without its extension. With one it is the
    // trimmed title followed by the artist, so the word order changes between the two calls.
    MusicListItem entry;
    entry.filename = QStringLiteral("Moss Tidewell - Glass River.flac");
    EXPECT_EQ(buildLyricKeyword(entry, QString()), "Moss Tidewell - Glass River");
    entry.title = QStringLiteral(" Glass River ");
    entry.artist = QStringLiteral("Moss Tidewell");
    EXPECT_EQ(buildLyricKeyword(entry, QString()), "Glass River Moss Tidewell");
    // A leading dot does not start an extension, so ".hidden" stays whole. A backslash also ends a
    // folder name, and only the last extension is cut, so "a.b.mp3" gives "a.b".
    EXPECT_EQ(lyricFileStem(QStringLiteral("/m/.hidden")), ".hidden");
    EXPECT_EQ(lyricFileStem(QStringLiteral("C:\\m\\a.b.mp3")), "a.b");
    // Both sides of a comparison go through this form: letters in lower case, spaces and
    // punctuation dropped, non-Latin letters kept.
    EXPECT_EQ(normalizeLyricText(QStringLiteral(" Glass-River 城市 (Live)!")), "glassriver城市live");

    // The stem becomes "mosstidewellglassriver", which contains the normalized title "glassriver".
    // That containment is the title half of a high match.
    const QString stem = normalizeLyricText(lyricFileStem(QStringLiteral("/m/Moss Tidewell - Glass River.flac")));
    struct Case {
        const char* name;
        LyricSearchItem result;
        qint64 durationMs;
        bool high;
    };
    // The length half allows 5000 ms: 184000 against 180000 is 4000 off and passes, 185001 is 5001
    // off and fails. A length of 0 counts as unknown and cannot match. The title "!!" normalizes
    // to empty text, which is contained in any name, so it has to be refused explicitly.
    const Case cases[] = {
        {"same title, length within 5 s", {"1", "Glass River", 184000, ""}, 180000, true},
        {"length 5.001 s off", {"1", "Glass River", 185001, ""}, 180000, false},
        {"title not in the name", {"1", "Paper Signal", 180000, ""}, 180000, false},
        {"unknown length", {"1", "Glass River", 0, ""}, 180000, false},
        {"title of punctuation only", {"1", "!!", 180000, ""}, 180000, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isHighLyricMatch(c.result, c.durationMs, stem), c.high) << c.name;
}

}  // namespace
}  // namespace nas::music
