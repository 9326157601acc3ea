// Direct streams, transcode sessions (whose transcoded length grows with the clock), audio tracks and subtitles.
#include "testserver/data/media_clips.h"
#include "testserver/routes/signed_links.h"
#include "testserver/routes/video_route_helpers.h"
#include "testserver/tokens.h"

#include <cmath>

namespace testserver {
namespace {

using namespace video;

constexpr std::int64_t kTranscodeSpeed = 4;  // milliseconds of video per millisecond of clock
// The playlist header below writes EXT-X-TARGETDURATION as a literal 6, so a change of this length
// has to reach that header too.
constexpr std::int64_t kSegmentMs = VideoLibrary::kFilmSegmentMs;

// A durationMs that is null or not an integer counts as 60000 ms, so a session on such an item
// still has a finite length and can reach "done".
std::int64_t durationOf(const Json& item) { return item["durationMs"].is_number_integer() ? item["durationMs"].get<std::int64_t>() : 60000; }

// Must keep matching the index.m3u8 route pattern below; sessionPlaylist builds its segment links
// on the same prefix.
std::string sessionPath(const VideoSession& s) { return "/api/v1/player/sessions/" + s.id + "/index.m3u8"; }

// Works out a session's progress from the clock on each call; no job runs and nothing is stored.
// With a 60000 ms item started at 12000, total is 48000. At 3200 ms after creation, grown is (3200
// - 200) * 4 = 12000, so transcodedMs reads 24000 and the status is "running".
Json sessionJson(RouteContext& c, VideoSession& s) {
    const std::int64_t elapsed = nowMillis() - s.createdAt;
    const Json* item = library(c).find(s.itemId);
    const std::int64_t total = item ? durationOf(*item) - s.startedMs : 0;
    // A set frozenTranscodedMs replaces the clock, holding progress at that amount. Otherwise
    // growth starts after 200 ms, and the negative values before that are raised to 0 by the
    // clamp.
    const std::int64_t grown = library(c).frozenTranscodedMs.value_or((elapsed - 200) * kTranscodeSpeed);
    // The inner max matters: std::clamp is undefined when its upper bound lies below its lower
    // one.
    const std::int64_t transcoded = std::clamp<std::int64_t>(grown, 0, std::max<std::int64_t>(total, 0));
    // Pending until the first segment can be read, as a player opening the stream needs it.
    const bool started = elapsed >= 200 && (transcoded >= kSegmentMs || transcoded >= total);
    // The order decides: a vanished item is "failed" whatever the clock says, and "pending" is
    // tested before "done". With 6000 ms segments, a long item stays pending for 200 + 6000 / 4 =
    // 1700 ms.
    const char* status = !item ? "failed" : !started ? "pending" : transcoded >= total ? "done" : "running";
    // "segments" counts whole segments from the session's start, while transcodedMs and leadMs are
    // on the item's own timeline, hence the added startedMs. leadMs is the distance ahead of the
    // last reported position, and 0 once the player has overtaken the transcoder.
    Json j = {{"id", s.id}, {"itemId", s.itemId}, {"preset", s.preset}, {"codec", s.codec}, {"container", "hls"},
              {"subtitle", s.subtitle ? Json(*s.subtitle) : Json(nullptr)}, {"status", status}, {"segments", transcoded / kSegmentMs},
              {"transcodedMs", s.startedMs + transcoded}, {"leadMs", std::max<std::int64_t>(0, s.startedMs + transcoded - s.lastPos)},
              {"startedMs", s.startedMs}, {"error", item ? Json(nullptr) : Json("the item is gone")},
              {"url", signedLink(sessionPath(s), library(c).linkSeconds)}, {"createdAt", s.createdAt}, {"updatedAt", nowMillis()}};
    // Left out when no track was chosen, unlike subtitle, which is sent as null.
    if (s.audioIndex) j["audioIndex"] = *s.audioIndex;
    j["hdrToSdr"] = item && (*item)["hdr10"].get<bool>();
    return j;
}

// Returns the stored session itself, so a caller's change to lastPos persists. The last line
// dereferences the iterator and therefore relies on c.fail not returning.
VideoSession& sessionOf(RouteContext& c, const std::string& id) {
    auto& sessions = library(c).sessions;
    const auto it = sessions.find(id);
    if (it == sessions.end()) c.fail(404, "NOT_FOUND", "no such session");
    return it->second;
}

// Both the subtitle listing and the lookup of one subtitle go through here, so a name offered by
// the first is found by the second. The array is empty when the item has no subtitle.
Json subtitleFiles(const Json& item) {
    if (!item["hasSubtitle"].get<bool>()) return Json::array();
    const std::string base = item["fileTitle"];
    return Json::array({{{"name", base + ".zh.srt"}, {"lang", "zh"}, {"format", "srt"}, {"size", 2048}},
                        {{"name", base + ".ass"}, {"lang", nullptr}, {"format", "ass"}, {"size", 4096}},
                        {{"name", "#embedded:0"}, {"lang", "und"}, {"format", "mov_text"}, {"size", 0}}});
}

// The clip an item's stream and sessions serve.
std::string clipOf(RouteContext& c, const std::string& id) {
    // Items without an entry in clips share the generic video.mp4.
    const auto it = library(c).clips.find(id);
    return it == library(c).clips.end() ? "video.mp4" : it->second;
}

// The playlist of a session: its 6-second segments transcoded so far, each link signed; closed once it is done.
std::string sessionPlaylist(RouteContext& c, VideoSession& s) {
    // Status and segment count come from one snapshot, so the closing tag and the listed segments
    // can't disagree when the clock moves on between two reads.
    const Json state = sessionJson(c, s);
    const std::int64_t segments = state["segments"];
    const bool done = state["status"] == "done";
    const std::int64_t total = std::max<std::int64_t>(0, durationOf(*library(c).find(s.itemId)) - s.startedMs);
    // While running, only whole segments are listed; once done, the count is rounded up to include
    // a short last one. With 20000 ms left to play, that is (20000 + 5999) / 6000 = 4 segments
    // instead of 3.
    const std::int64_t listed = done ? (total + kSegmentMs - 1) / kSegmentMs : segments;
    // An EVENT playlist may only grow at its end. That holds here because listed segments are
    // never dropped, which is also why the media sequence stays 0.
    std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-PLAYLIST-TYPE:EVENT\n#EXT-X-MEDIA-SEQUENCE:0\n";
    const std::string dir = "/api/v1/player/sessions/" + s.id + "/";
    for (std::int64_t i = 0; i < listed; ++i) {
        // The last segment may be shorter: for 20000 ms, the one at index 3 lasts 20000 - 18000 =
        // 2000 ms and is written as 2.000.
        const double seconds = std::min<std::int64_t>(kSegmentMs, total - i * kSegmentMs) / 1000.0;
        char length[32];
        std::snprintf(length, sizeof length, "%.3f", seconds);
        // Links are signed anew on each fetch of the playlist, not once per session.
        playlist += "#EXTINF:" + std::string(length) + ",\n" + signedLink(dir + "seg-" + std::to_string(i) + ".ts", library(c).linkSeconds) + "\n";
    }
    // Without this tag a player takes the stream as still growing and keeps reloading the
    // playlist.
    if (done) playlist += "#EXT-X-ENDLIST\n";
    return playlist;
}

// Segment `index` of a session: the film's own segment at that place, or the generic segment for other items.
const std::string& sessionSegment(RouteContext& c, const VideoSession& s, std::int64_t index) {
    const auto it = library(c).clips.find(s.itemId);
    if (it == library(c).clips.end()) return mediaClipOr("segment.ts", videoStreamBytes());
    // Session indexes count from the session's start, film indexes from the film's. startedMs is a
    // multiple of the segment length, so the division is exact: a start at 12000 ms puts index 3
    // at film segment 5, film-seg-005.ts.
    const std::int64_t film = s.startedMs / kSegmentMs + index;
    if (film < 0 || film >= VideoLibrary::kFilmSegments) c.fail(404, "NOT_FOUND", "no such segment");
    char name[32];
    std::snprintf(name, sizeof name, "film-seg-%03lld.ts", (long long)film);
    return mediaClipOr(name, videoStreamBytes());
}

// Formats non-negative milliseconds as a WebVTT time: 3725042 becomes 01:02:05.042. Hours are not
// wrapped at 24.
std::string vttTime(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", (long long)(ms / 3600000), (long long)(ms / 60000 % 60),
                  (long long)(ms / 1000 % 60), (long long)(ms % 1000));
    return text;
}

}  // namespace

// Playback takes one of two paths. stream-url reports whether the codecs need transcoding and
// hands out a signed link for the direct stream. Otherwise a POST creates a session, GET polls its
// state and reports the position, and the player follows the signed playlist to the signed
// segments.
TESTSERVER_ROUTES(video_playback) {
    router.get("/api/v1/video/stream-url", [](RouteContext& c) {
        const Json& item = itemOf(c, c.query("id"));
        const std::int64_t lifetime = library(c).linkSeconds;
        const std::int64_t expires = nowSeconds() + lifetime;
        const std::string id = item["id"];
        // True exactly when the reasons list below gets an entry, so a new codec has to be added
        // in both places.
        const bool needTranscode = item["videoCodec"] == "hevc" || item["audioCodec"] == "eac3";
        Json reasons = Json::array();
        if (item["videoCodec"] == "hevc") reasons.push_back("video codec hevc");
        if (item["audioCodec"] == "eac3") reasons.push_back("audio codec eac3");
        // The signature covers id and expiry together. The stream route recomputes it from the
        // query, so changing either value in the link leads to a 403.
        c.json({{"url", "/api/v1/video/stream?id=" + id + "&exp=" + std::to_string(expires) + "&sig=" + library(c).streamSignature(id, expires)},
                {"expiresInSec", lifetime},
                {"compat", {{"needTranscode", needTranscode}, {"videoCodec", item["videoCodec"]}, {"audioCodec", item["audioCodec"]},
                            {"width", item["width"]}, {"height", item["height"]}, {"reasons", reasons}}}});
    });

    // The signed url carries its own access: no bearer token needed, but the signature and expiry are checked.
    router.get("/api/v1/video/stream", [](RouteContext& c) {
        const std::string id = c.query("id");
        // A missing exp becomes 0, which lies in the past and is refused as expired.
        const std::int64_t expires = c.queryInt("exp", 0);
        if (expires < nowSeconds() || c.query("sig") != library(c).streamSignature(id, expires)) c.fail(403, "FORBIDDEN", "invalid or expired stream url");
        // Called for its 404 alone: a link can outlive the item it was signed for.
        itemOf(c, id);
        const std::string& clip = mediaClipOr(clipOf(c, id), videoStreamBytes());
        // A positive rate sends the clip slowly at that many bytes per second; otherwise it is
        // sent without a limit.
        if (const std::int64_t rate = library(c).streamBytesPerSecond; rate > 0) c.slowBytes(clip, "video/mp4", rate);
        else c.bytes(clip, "video/mp4");
    }, Access::Public);

    router.post("/api/v1/player/sessions", [](RouteContext& c) {
        const Json body = c.body();
        VideoSession s;
        s.itemId = requiredText(c, body, "id");
        const Json& item = itemOf(c, s.itemId);
        if (item["mediaType"] != "video") c.fail(400, "BAD_REQUEST", "not a video");
        s.preset = requiredText(c, body, "preset");
        s.codec = requiredText(c, body, "codec");
        if (!body.contains("leadMinutes") || !body["leadMinutes"].is_number_integer()) c.fail(400, "BAD_REQUEST", "leadMinutes is required");
        if (body.contains("subtitle")) s.subtitle = requiredText(c, body, "subtitle");
        if (body.contains("audioIndex")) s.audioIndex = body["audioIndex"].get<std::int64_t>();
        // Streams begin on a segment boundary at or before the asked position.
        const std::int64_t asked = std::clamp<std::int64_t>(body.value("startMs", std::int64_t(0)), 0, durationOf(item));
        // Integer division rounds down: a request for 14500 ms starts at 12000. sessionSegment
        // depends on this alignment to find the film's segment.
        s.startedMs = asked / kSegmentMs * kSegmentMs;
        // Starting at startedMs rather than 0 keeps the skipped part of the item out of leadMs.
        s.lastPos = s.startedMs;
        s.createdAt = nowMillis();
        s.id = "ps-" + std::to_string(++library(c).sessionCounter);
        library(c).sessions[s.id] = s;
        Json answer = {{"id", s.id}, {"url", signedLink(sessionPath(s), library(c).linkSeconds)}};
        // Sent only when the stream begins later than the item does; a request for 4000 ms rounds
        // down to 0 and leaves it out.
        if (s.startedMs > 0) answer["startedMs"] = s.startedMs;
        c.json(answer);
    });

    router.get("/api/v1/player/sessions", [](RouteContext& c) {
        VideoSession& s = sessionOf(c, c.query("id"));
        // Stored before the answer is built, so leadMs already reflects the position just
        // reported. Fractions of a millisecond are cut off.
        if (c.hasQuery("pos")) s.lastPos = std::int64_t(c.queryDouble("pos", 0));
        c.json(sessionJson(c, s));
    });

    // Session streams are read by the player without the bearer header: every link is signed.
    router.get("/api/v1/player/sessions/([^/]+)/index.m3u8", [](RouteContext& c) {
        // The signature is checked before the session is looked up.
        requireSignedLink(c);
        c.response.set_content(sessionPlaylist(c, sessionOf(c, c.param(1))), "application/vnd.apple.mpegurl");
    }, Access::Public);

    router.get("/api/v1/player/sessions/([^/]+)/seg-([0-9]+)\\.ts", [](RouteContext& c) {
        requireSignedLink(c);
        const VideoSession& s = sessionOf(c, c.param(1));
        c.bytes(sessionSegment(c, s, std::stoll(c.param(2))), "video/mp2t");
    }, Access::Public);

    router.get("/api/v1/video/audio-tracks", [](RouteContext& c) {
        const Json& item = itemOf(c, c.query("id"));
        Json items = Json::array({{{"index", 0}, {"codec", item["audioCodec"]}, {"language", "chi"}, {"title", "Mandarin"}, {"channels", 6},
                                   {"channelLayout", "5.1"}, {"isDefault", true}}});
        // Only videos whose id begins with 'm' get a second, stereo track; the others have just
        // the default one.
        if (item["mediaType"] == "video" && item["id"].get<std::string>()[0] == 'm')
            items.push_back({{"index", 1}, {"codec", "aac"}, {"language", "eng"}, {"title", nullptr}, {"channels", 2},
                             {"channelLayout", "stereo"}, {"isDefault", false}});
        c.json({{"items", items}});
    });

    router.get("/api/v1/video/subtitles", [](RouteContext& c) { c.json({{"items", subtitleFiles(itemOf(c, c.query("id")))}}); });

    router.get("/api/v1/video/subtitle", [](RouteContext& c) {
        // An item without subtitles yields an empty list here, so the loop is skipped and the
        // request ends in the 404 below.
        const Json files = subtitleFiles(itemOf(c, c.query("id")));
        for (const auto& f : files) {
            if (f["name"] != c.query("name")) continue;
            Json cues = Json::array();
            std::string vtt = "WEBVTT\n\n";
            // The film carries a caption every 3 s (as its own subtitle track does); other items five lines.
            const bool film = library(c).clips.count(c.query("id")) > 0;
            for (int i = 0; i < (film ? 40 : 5); ++i) {
                // Each cue lasts 2500 ms and leaves 500 ms before the next. The film's run from
                // 0-2500 to 117000-119500, those of other items from 1000-3500 to 13000-15500.
                const std::int64_t start = film ? i * 3000 : 1000 + i * 3000, end = start + 2500;
                const std::string text = (film ? "Caption " : "Line ") + std::to_string(i + 1);
                cues.push_back({{"startMs", start}, {"endMs", end}, {"text", text}});
                // The empty line after the text is what ends a cue in WebVTT.
                vtt += vttTime(start) + " --> " + vttTime(end) + "\n" + text + "\n\n";
            }
            return c.json({{"name", f["name"]}, {"lang", f["lang"]}, {"format", f["format"]}, {"cues", cues}, {"vtt", vtt}});
        }
        c.fail(404, "NOT_FOUND", "no such subtitle");
    });
}

}  // namespace testserver
