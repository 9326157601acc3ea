// Readers and writers of the video records beyond the item: what passes, what fails, and what is written back.
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/models/video_browse.h"
#include "nas_core/api/models/video_collections.h"
#include "nas_core/api/models/video_libraries.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_core/api/models/video_scrape.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/api/models/video_state.h"

#include <gtest/gtest.h>

#include <functional>

namespace nas {
namespace {

// One answer: the reader must accept it (and then write `written` back, when given) or fail with a type error.
struct ReadCase {
    // Goes into the failure trace, since the rows share one assertion line.
    const char* name;
    std::function<Json(const Json&)> roundTrip;  // reads and writes back; throws RecordTypeError on a bad answer
    const char* answer;
    const char* written;  // nullptr: the read fails
};

// Hides the record type behind one function signature, so a single table can hold rows for many
// records. A bad answer throws out of fromJson before toJson is reached.
template <class R>
std::function<Json(const Json&)> via() {
    return [](const Json& j) { return R::fromJson(j).toJson(); };
}

// The written text is compared exactly, so each row fixes key order and the treatment of unset
// members. The rule differs by record: a history entry without a series writes "series":null,
// while a collection leaves its unset optionals out. A null in the input can also vanish, as
// compat does for the stream url. Integers widen where a double is expected, so score 7 is written
// as 7.0, but 3600.0 is refused for the integer expiresInSec. A status is kept as it came, be it a
// number or an object.
const ReadCase kReadCases[] = {
    // favourites, progress, watch
    {"history entry without series", via<VideoProgressItem>(),
     R"({"itemId":"i","title":"T","position":"1","percent":5,"updatedAt":9})",
     R"({"itemId":"i","title":"T","series":null,"season":null,"episode":null,"position":"1","percent":5,"updatedAt":9})"},
    {"history position as number", via<VideoProgressItem>(), R"({"itemId":"i","title":"T","position":1,"percent":5,"updatedAt":9})", nullptr},
    {"watch answer items as array", via<VideoWatchResponse>(), R"({"updated":1,"items":[]})", nullptr},
    // collections
    {"collection without optionals", via<VideoCollection>(),
     R"({"id":"c","name":"N","kind":"custom","items":2,"createdAt":1,"updatedAt":2})",
     R"({"id":"c","name":"N","kind":"custom","items":2,"createdAt":1,"updatedAt":2})"},
    {"collection items as array", via<VideoCollection>(),
     R"({"id":"c","name":"N","kind":"custom","items":[],"createdAt":1,"updatedAt":2})", nullptr},
    {"smart album", via<VideoSmartAlbum>(), R"({"key":"4k","count":3})", R"({"key":"4k","count":3})"},
    // series, duplicates, deletion
    {"season gap empty", via<VideoSeasonGap>(), R"({"season":2,"episodes":[]})", R"({"season":2,"episodes":[]})"},
    {"season gap without episodes", via<VideoSeasonGap>(), R"({"season":2})", nullptr},
    {"series item without cover", via<VideoSeriesItem>(), R"({"name":"S","seasons":1,"episodes":8})",
     R"({"name":"S","seasons":1,"episodes":8,"coverId":null})"},
    {"favourite series without cover", via<VideoSeriesFavoriteItem>(),
     R"({"series":"S","libraryId":"l","seasons":1,"episodes":8,"createdAt":5})",
     R"({"series":"S","libraryId":"l","seasons":1,"episodes":8,"createdAt":5})"},
    {"delete answer without sidecars", via<VideoDeleteItemsResponse>(), R"({"done":["a"],"failed":[{"id":"b","error":"busy"}],"trashedTo":"/t"})",
     R"({"done":["a"],"failed":[{"id":"b","error":"busy"}],"trashedTo":"/t"})"},
    {"delete answer without trashedTo", via<VideoDeleteItemsResponse>(), R"({"done":[],"failed":[]})", nullptr},
    // libraries
    {"library without sources", via<VideoLibraryItem>(),
     R"({"id":"l","name":"N","path":"/v","items":1,"createdAt":2,"libType":"movie","showInHome":1})",
     R"({"id":"l","name":"N","path":"/v","items":1,"createdAt":2,"lastScanAt":null,"libType":"movie","showInHome":1})"},
    {"library with empty sources", via<VideoLibraryItem>(),
     R"({"id":"l","name":"N","path":"","items":0,"createdAt":0,"lastScanAt":7,"libType":"tv","sources":[]})",
     R"({"id":"l","name":"N","path":"","items":0,"createdAt":0,"lastScanAt":7,"libType":"tv","sources":[]})"},
    {"library flag as boolean", via<VideoLibraryItem>(),
     R"({"id":"l","name":"N","path":"/v","items":1,"createdAt":2,"libType":"movie","showInHome":true})", nullptr},
    {"library with a bad source", via<VideoLibraryItem>(),
     R"({"id":"l","name":"N","path":"/v","items":1,"createdAt":2,"libType":"movie","sources":[{"id":"s","connType":"smb"}]})", nullptr},
    {"source item keeps only what is set", via<VideoSourceItem>(), R"({"id":"s","connType":"smb","path":"","host":"h","username":null})",
     R"({"id":"s","connType":"smb","path":"","host":"h"})"},
    {"probe without ids", via<VideoSourceProbeResponse>(), R"({"host":"h","onlineState":1,"checkedAt":3})",
     R"({"id":null,"host":"h","onlineState":1,"checkedAt":3})"},
    {"probe without host", via<VideoSourceProbeResponse>(), R"({"id":"l","onlineState":1,"checkedAt":3})", nullptr},
    // scraping
    {"scrape with numeric status", via<VideoScrapeResponse>(), R"({"status":3,"itemId":"i"})", R"({"status":3,"itemId":"i"})"},
    {"scrape with object status and sidecar", via<VideoScrapeResponse>(),
     R"({"status":{"a":1},"itemId":"i","fields":4,"sidecar":"kept-user"})", R"({"status":{"a":1},"itemId":"i","fields":4,"sidecar":"kept-user"})"},
    {"scrape without itemId", via<VideoScrapeResponse>(), R"({"status":"scraped"})", nullptr},
    {"batch without taskId", via<VideoScrapeBatchResponse>(),
     R"({"queued":1,"scanned":2,"scraped":3,"skipped":0,"notfound":0,"unavailable":0})",
     R"({"queued":1,"scanned":2,"scraped":3,"skipped":0,"notfound":0,"unavailable":0})"},
    {"batch without scanned", via<VideoScrapeBatchResponse>(), R"({"queued":1,"scraped":3,"skipped":0,"notfound":0,"unavailable":0})", nullptr},
    {"candidate with integer score", via<VideoTmdbCandidate>(),
     R"({"tmdbId":1,"mediaType":"movie","title":"T","originalTitle":"O","score":7,"overview":""})",
     R"({"tmdbId":1,"mediaType":"movie","title":"T","originalTitle":"O","year":null,"score":7.0,"overview":"","posterPath":null})"},
    {"candidate with text score", via<VideoTmdbCandidate>(),
     R"({"tmdbId":1,"mediaType":"movie","title":"T","originalTitle":"O","score":"7","overview":""})", nullptr},
    {"settings with integer minScore", via<VideoTmdbSettings>(),
     R"({"apiKey":"k","language":"en","writeSidecar":false,"minScore":6,"configured":true})",
     R"({"apiKey":"k","language":"en","writeSidecar":false,"minScore":6.0,"configured":true})"},
    // playback
    {"stream url without compat", via<VideoStreamUrlResponse>(), R"({"url":"/s","expiresInSec":3600,"compat":null})",
     R"({"url":"/s","expiresInSec":3600})"},
    {"stream url with compat", via<VideoStreamUrlResponse>(), R"({"url":"/s","expiresInSec":3600,"compat":{"needTranscode":true}})",
     R"({"url":"/s","expiresInSec":3600,"compat":{"needTranscode":true}})"},
    {"stream url compat as array", via<VideoStreamUrlResponse>(), R"({"url":"/s","expiresInSec":3600,"compat":[]})", nullptr},
    {"stream url compat as text", via<VideoStreamUrlResponse>(), R"({"url":"/s","expiresInSec":3600,"compat":"x"})", nullptr},
    {"stream url expiry with fraction", via<VideoStreamUrlResponse>(), R"({"url":"/s","expiresInSec":3600.0})", nullptr},
    {"session minimal", via<PlayerSessionItem>(),
     R"({"id":"s","itemId":"i","preset":"p","segments":0,"url":"/u","createdAt":1,"updatedAt":2})",
     R"({"id":"s","itemId":"i","preset":"p","subtitle":null,"status":null,"segments":0,"error":null,"url":"/u","createdAt":1,"updatedAt":2})"},
    {"session with object status", via<PlayerSessionItem>(),
     R"({"id":"s","itemId":"i","preset":"p","status":{"x":1},"segments":3,"transcodedMs":900,"url":"/u","createdAt":1,"updatedAt":2,"hdrToSdr":false})",
     R"({"id":"s","itemId":"i","preset":"p","subtitle":null,"status":{"x":1},"segments":3,"transcodedMs":900,"error":null,"url":"/u","createdAt":1,"updatedAt":2,"hdrToSdr":false})"},
    {"session without segments", via<PlayerSessionItem>(), R"({"id":"s","itemId":"i","preset":"p","url":"/u","createdAt":1,"updatedAt":2})", nullptr},
    {"created without startedMs", via<PlayerSessionCreated>(), R"({"id":"s","url":"/u"})", R"({"id":"s","url":"/u"})"},
    {"subtitle without cues", via<VideoSubtitleResponse>(), R"({"name":"a.srt","format":"srt","vtt":""})", nullptr},
    {"subtitle with empty cues", via<VideoSubtitleResponse>(), R"({"name":"a.srt","format":"srt","cues":[],"vtt":""})",
     R"({"name":"a.srt","lang":null,"format":"srt","cues":[],"vtt":""})"},
    {"audio tracks missing", via<VideoAudioTracksResponse>(), "{}", nullptr},
    // browse and image folders
    {"browse entry without id", via<VideoBrowseItem>(), R"({"name":"a","path":"/a","dir":true,"mediaType":"dir"})",
     R"({"name":"a","path":"/a","dir":true,"mediaType":"dir","id":null,"size":null,"mtime":null})"},
    {"browse entry without dir", via<VideoBrowseItem>(), R"({"name":"a","path":"/a","mediaType":"video"})", nullptr},
    {"folder node without cover", via<VideoImageFolderNode>(), R"({"name":"a","path":"/a","count":1,"imageCount":1,"videoCount":0})",
     R"({"name":"a","path":"/a","count":1,"imageCount":1,"videoCount":0,"cover":null})"},
    {"folder node with text cover", via<VideoImageFolderNode>(),
     R"({"name":"a","path":"/a","count":1,"imageCount":1,"videoCount":0,"cover":"x"})",
     R"({"name":"a","path":"/a","count":1,"imageCount":1,"videoCount":0,"cover":"x"})"},
    {"image folders without segments", via<VideoImageFolderResponse>(),
     R"({"path":"/","folders":[],"selfCount":0,"selfImageCount":0,"selfVideoCount":0,"hasSubFolders":false})", nullptr},
    {"folder delete with nothing removed", via<VideoImageFolderDeleteResponse>(), R"({"removed":0,"trashedTo":""})",
     R"({"removed":0,"trashedTo":""})"},
    // duplicates
    {"duplicate item without part", via<VideoDuplicateItem>(),
     R"({"id":"d","title":"t","path":"/p","size":1,"mtime":2,"hasArt":false,"uncensored":false,"chineseSub":false,"is4k":false,"hdr":false,"dolbyVision":false,"dolbyAtmos":false,"ltx":false,"isJp":false,"actorKeys":[],"suggestedKeep":true})",
     nullptr},
};

// To cover another record or edge case, add a row to the table; this loop picks the assertion from
// the row.
TEST(VideoFamilyRecords, ReadAndWriteBack) {
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.name);
        // Parsed outside the assertions, so malformed text in a row fails the test instead of
        // passing for a refused answer.
        const Json answer = parseJson(c.answer);
        // The comparison runs on text and not on JSON values, because equal values would hide a
        // change from 7.0 to 7 or a different key order.
        if (c.written) EXPECT_EQ(writeJson(c.roundTrip(answer)), c.written);
        else EXPECT_THROW(c.roundTrip(answer), RecordTypeError);
    }
}

// The input has 18 keys and the output 26, so the 8 optionals that the input lacks must be written
// as well.
TEST(VideoFamilyRecords, DuplicateItemWritesAll26KeysAndReadsScoreAsDouble) {
    const Json item = parseJson(
        R"({"id":"d","title":"t","path":"/p","size":1,"mtime":2,"score":8,"hasArt":false,"uncensored":false,"chineseSub":false,"is4k":false,"hdr":true,"dolbyVision":false,"dolbyAtmos":false,"ltx":true,"isJp":true,"actorKeys":["a"],"part":"cd1","suggestedKeep":true})");
    const VideoDuplicateItem read = VideoDuplicateItem::fromJson(item);
    // The input holds the integer 8, which the record widens to a double.
    EXPECT_EQ(read.score, 8.0);
    const Json written = read.toJson();
    EXPECT_EQ(written.size(), 26u);
    // Reading the output again must give the same record, so the keys added for unset members have
    // to read back as unset.
    EXPECT_EQ(VideoDuplicateItem::fromJson(written), read);
}

// The outer read checks that episodes is an array and nothing more. A successful fromJson is
// therefore no proof that the elements are numbers, and code that uses them must be ready for a
// throw.
TEST(VideoFamilyRecords, SeasonGapEpisodesAreTestedWhenUsed) {
    const VideoSeasonGap gap = VideoSeasonGap::fromJson(parseJson(R"({"season":1,"episodes":[3,"x"]})"));
    EXPECT_EQ(gap.episodes.at(0), 3);
    // Only this access fails; the good element before it stays usable.
    EXPECT_THROW(gap.episodes.at(1), RecordTypeError);
}

// Unlike the other library cases, this record never came from JSON. It shows that one filled in by
// hand writes valid output and can be read again.
TEST(VideoFamilyRecords, LibraryItemIsBuiltByCallers) {
    // Designated initializers must follow the order in which the members are declared. Those
    // skipped here keep their defaults, which leaves lastScanAt, showInHome and sources unset.
    const VideoLibraryItem built{.id = QStringLiteral("s1"), .name = QStringLiteral("Movies"), .path = QString(), .items = 12,
                                 .createdAt = 0, .libType = QStringLiteral("movie"), .onlineState = 2};
    // Unset is not the same as an empty list: the table row with empty sources writes [], while
    // this record writes no sources key.
    EXPECT_FALSE(built.sources.has_value());
    // Of the unset members, lastScanAt appears as null and the others are left out. onlineState is
    // set to 2 and so is written last.
    EXPECT_EQ(writeJson(built.toJson()),
              R"({"id":"s1","name":"Movies","path":"","items":12,"createdAt":0,"lastScanAt":null,"libType":"movie","onlineState":2})");
    // Closes the circle from record to JSON and back, which fails if a default of the struct
    // differs from what the reader makes of a missing or null member.
    EXPECT_EQ(VideoLibraryItem::fromJson(built.toJson()), built);
}

// The request and the debug text are built separately from the same source, so a new secret member
// has to be handled in the debug text as well.
TEST(VideoFamilyRecords, SmbPasswordIsSentButNeverShownInDebugText) {
    const VideoLibraryCreateBody body{.name = QStringLiteral("N"), .libType = QStringLiteral("movie"),
                                      .sources = {{.connType = QStringLiteral("smb"), .host = QStringLiteral("h"),
                                                   .username = QStringLiteral("u"), .password = QStringLiteral("pa55word")}}};
    // Looks inside the nested list, because the password belongs to a source and not to the
    // library body.
    EXPECT_EQ(body.toJson()["sources"][0]["password"], "pa55word");
    // Refers to the element inside body, so body has to outlive it.
    const VideoSourceInput& source = body.sources.front();
    EXPECT_FALSE(source.debugString().contains(QStringLiteral("pa55word")));
    // The marker shows that the member was replaced and not just left out, so a reader of a log
    // can still tell that a password was set.
    EXPECT_TRUE(source.debugString().contains(QStringLiteral("<redacted>")));
}

// Covers both directions, the body that is sent and the settings that are read, since each record
// has debug text of its own.
TEST(VideoFamilyRecords, TmdbKeysAreSentExactlyButRedactedInDebugText) {
    const VideoTmdbSettingsBody body{.apiKey = QStringLiteral("k-123"), .language = QStringLiteral("zh-CN"), .writeSidecar = false, .minScore = 6.5};
    // 6.5 has an exact binary form, so the text comparison does not depend on rounding.
    EXPECT_EQ(writeJson(body.toJson()), R"({"apiKey":"k-123","language":"zh-CN","writeSidecar":false,"minScore":6.5})");
    EXPECT_FALSE(body.debugString().contains(QStringLiteral("k-123")));
    const auto settings = VideoTmdbSettings::fromJson(
        parseJson(R"({"apiKey":"k-456","language":"en","writeSidecar":true,"minScore":5.5,"configured":true})"));
    // The key that was read must survive toJson, or writing the settings out again would lose it.
    EXPECT_EQ(settings.toJson()["apiKey"], "k-456");
    EXPECT_FALSE(settings.debugString().contains(QStringLiteral("k-456")));
}

// These settings stay raw JSON with no record around them, so hiding depends on a free function
// that finds the credentials by their key names.
TEST(VideoFamilyRecords, RawVideoSettingsDebugTextHidesSubtitleCredentials) {
    // Three secrets sit among plain members, and a second group sits beside them, so the test can
    // tell selective hiding from dropping whole sections.
    const Json settings = parseJson(R"({"subtitle":{"preExtract":true,"defaultLang":"zh","javUser":"me","javPass":"p1",
        "assrtToken":"t2","openSubtitlesKey":"k3","xunlei":true,"dailyEnable":false,"dailyHour":3},
        "transcode":{"hwaccel":"vaapi","tempDir":"/tmp/x"}})");
    const QString text = videoSettingsDebugString(settings);
    // The quotes make this a search for a complete JSON string, such as "p1" with its marks, so
    // the same two letters inside some other word would not count.
    for (const char* secret : {"p1", "t2", "k3"}) EXPECT_FALSE(text.contains(QStringLiteral("\"%1\"").arg(QLatin1String(secret)))) << secret;
    // The user name is not treated as a secret. The match also relies on the debug text having no
    // space after the colon.
    EXPECT_TRUE(text.contains(QStringLiteral("\"javUser\":\"me\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("vaapi")));
    EXPECT_EQ(settings["subtitle"]["javPass"], "p1");  // the value itself is untouched
    // Here the credentials sit at the top level, without the subtitle object around them, and must
    // still be hidden. Searching for 9 is enough, because that digit occurs in the two values and
    // in neither key name.
    EXPECT_FALSE(videoSettingsDebugString(parseJson(R"({"assrtToken":"t9","openSubtitlesKey":"k9"})")).contains(QStringLiteral("9")));
}

// One playback address as the server might give it, with the result of joining it to the base.
struct UrlCase {
    const char* url;
    const char* joined;  // nullptr: refused
};

TEST(VideoPlaybackUrl, PathsJoinToTheServerAndNothingElseCanChangeTheHost) {
    // A path with one leading slash is appended to the base, query included, and a full http or
    // https address passes through unchanged even when its host differs. The other forms are
    // refused. Two leading slashes name a new host under URL rules, and some parsers read a
    // backslash as a slash. "@host/x" set directly after the base would turn the base's own host
    // and port into user info. An empty text names nothing to play, and a line break has no place
    // in a URL.
    const UrlCase cases[] = {
        {"/api/v1/video/stream?id=1&sig=x", "http://127.0.0.1:7788/api/v1/video/stream?id=1&sig=x"},
        {"http://127.0.0.1:9000/s.m3u8", "http://127.0.0.1:9000/s.m3u8"},
        {"https://cdn.example/s", "https://cdn.example/s"},
        {"//evil.example/x", nullptr},
        {"/\\evil.example/x", nullptr},
        {"evil.example/x", nullptr},
        {"@evil.example/x", nullptr},
        {"", nullptr},
        {"/a\r\nX-Injected: 1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The text comes from a table at run time, so QStringLiteral, which needs a literal,
        // cannot be used.
        const QString url = QString::fromUtf8(c.url);
        // The base has no trailing slash, so the slash that opens the path is the only one between
        // them. A refusal is a FormatError and not the RecordTypeError that the readers throw.
        if (c.joined) EXPECT_EQ(videoPlaybackUrl(QStringLiteral("http://127.0.0.1:7788"), url), QString::fromUtf8(c.joined));
        else EXPECT_THROW(videoPlaybackUrl(QStringLiteral("http://127.0.0.1:7788"), url), FormatError);
    }
}

}  // namespace
}  // namespace nas
