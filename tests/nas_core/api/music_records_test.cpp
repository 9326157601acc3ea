/*
 * Feeds fixed JSON text to the music record readers and checks what they accept, what they refuse
 * and what the writers give back. A base text that must read is paired with rows of single
 * changes, so each refusal can be traced to one key. The writers fall into two groups: the lyrics
 * record drops unset optionals, while the track list writes them as null. The last test covers
 * joinServerUrl, through which a stream link passes before it is fetched.
 */
#include "nas_core/api/models/music.h"
#include "nas_core/api/url_join.h"
#include "wire_case_table.h"

namespace nas::test {
namespace {

// The base for the change rows below has to stay valid as it stands, since a second fault would
// hide which change caused a refusal.
constexpr const char* kTrackList = R"({"items":[{"id":"t1","libraryId":"l1","path":"/music/a.flac","title":"A","artist":"X",
  "album":null,"albumArtist":"X","genre":"Pop","trackNo":3,"year":2001,"durationMs":180000,"bitrate":320,"sampleRate":44100,
  "channels":"stereo","codec":"flac","hasCover":true,"size":1234}],"nextCursor":"c2"})";

TEST(MusicRecords, TrackListReaderIsStrict) {
    // The last field is true when the changed text must be refused. std::nullopt stands for a
    // missing key and nullptr for a null value: hasCover may not be missing, durationMs may.
    // Numbers are judged by their JSON type, so trackNo refuses 3.0 although it equals 3.
    expectReaderCases<MusicListResponse>(kTrackList, {
        {"/nextCursor", std::nullopt, false},
        {"/nextCursor", nullptr, false},
        {"/nextCursor", 5, true},
        {"/items/0/channels", 2, true},
        {"/items/0/hasCover", std::nullopt, true},
        {"/items/0/size", 1.0, true},
        {"/items/0/durationMs", std::nullopt, false},
        {"/items/0/trackNo", 3.0, true},
        {"/items/0/artist", nullptr, false},
        {"/items/0/title", nullptr, true},
        {"/items/0", "t1", true},
        {"/items", nullptr, true},
    });
    const auto list = MusicListResponse::fromJson(parseJson(kTrackList));
    EXPECT_EQ(list.nextCursor, QStringLiteral("c2"));
    EXPECT_EQ(list.items.at(0).channels, QStringLiteral("stereo"));
    EXPECT_FALSE(list.items.at(0).album.has_value());
    // A null cursor has to read as an unset optional, because paging loops stop on that.
    EXPECT_FALSE(MusicListResponse::fromJson(withChange(parseJson(kTrackList), "/nextCursor", nullptr)).nextCursor);
}

TEST(MusicRecords, OtherAnswersReadStrictly) {
    // The base text has no lastScanAt, so these two rows add the key instead of changing it.
    expectReaderCases<MusicLibraryListResponse>(R"({"items":[{"id":"l1","name":"Main","path":"/music","items":10,"createdAt":1}]})", {
        {"/items/0/lastScanAt", 5, false}, {"/items/0/lastScanAt", "x", true}, {"/items/0/createdAt", std::nullopt, true}});
    expectReaderCases<MusicStatsResponse>(R"({"libraries":1,"tracks":2,"albums":3,"artists":4,"durationMs":5})",
                                          {{"/durationMs", 5.5, true}, {"/artists", std::nullopt, true}});
    expectReaderCases<MusicPlaylistListResponse>(R"({"items":[{"id":"p","name":"N","tracks":0,"coverTrackId":null,"createdAt":1}]})",
                                                 {{"/items/0/coverTrackId", "t", false}, {"/items/0/tracks", "0", true}});
    expectReaderCases<MusicStreamUrlResponse>(R"({"url":"/api/v1/music/stream/t1?sig=x","expiresInSec":600,"transcoded":false})",
                                              {{"/transcoded", std::nullopt, true}, {"/expiresInSec", 600.0, true}});
    expectReaderCases<MusicStateOk>(R"({"ok":true})", {{"/ok", "true", true}});
    expectReaderCases<MusicOkResponse>(R"({"ok":true})", {{"/ok", std::nullopt, true}});
}

constexpr const char* kLyrics = R"({"source":"embedded","synced":true,"title":null,"by":"Y",
  "lines":[{"timeMs":1000,"text":"one","translation":"eins"},{"text":"untimed"}]})";

TEST(MusicRecords, LyricsReadLinesAndWriteBackWithoutUnsetKeys) {
    expectReaderCases<MusicLyricsResponse>(kLyrics, {
        {"/lines", Json::array(), false},
        {"/lines", std::nullopt, true},
        {"/lines/1/text", std::nullopt, true},
        {"/lines/0/timeMs", 1.5, true},
    });
    const auto lyrics = MusicLyricsResponse::fromJson(parseJson(kLyrics));
    EXPECT_FALSE(lyrics.lines.at(1).timeMs.has_value());
    // The null title disappears, and the untimed line gains neither timeMs nor translation.
    EXPECT_EQ(jsonText(lyrics.toJson()),
              R"({"source":"embedded","synced":true,"by":"Y","lines":[{"timeMs":1000,"text":"one","translation":"eins"},{"text":"untimed"}]})");
}

TEST(MusicRecords, AnswerWritersWriteUnsetOptionalsAsNull) {
    // Gives just the required keys, so every optional one, nextCursor included, must turn up as
    // null in the output.
    const auto list = MusicListResponse::fromJson(parseJson(R"({"items":[{"id":"t","libraryId":"l","path":"/p","title":"T",
        "hasCover":false,"size":0}]})"));
    EXPECT_EQ(jsonText(list.toJson()),
              R"({"items":[{"id":"t","libraryId":"l","path":"/p","title":"T","artist":null,"album":null,"albumArtist":null,"genre":null,)"
              R"("trackNo":null,"year":null,"durationMs":null,"bitrate":null,"sampleRate":null,"channels":null,"codec":null,)"
              R"("hasCover":false,"size":0}],"nextCursor":null})");
}

TEST(MusicRecords, StreamUrlJoinsOnlyAsAPathOnTheServer) {
    const QString base = QStringLiteral("http://127.0.0.1:7788");
    EXPECT_EQ(joinServerUrl(base, QStringLiteral("/api/v1/music/stream/t1?sig=x")),
              QStringLiteral("http://127.0.0.1:7788/api/v1/music/stream/t1?sig=x"));
    // Text that would move the request to another host is refused rather than joined.
    for (const char* hostile : {"@evil.example/x", "//evil.example/x", "http://evil.example/x", "stream/t1"})
        EXPECT_THROW(joinServerUrl(base, QString::fromUtf8(hostile)), FormatError) << hostile;
}

}  // namespace
}  // namespace nas::test
