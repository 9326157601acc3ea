// The AI news podcast: episodes that move from pending through their parts to done or failed, scripts, signed
// audio links, settings (the key is stored), voices with upload and preview, model downloads and warm-up.
#include "testserver/data/media_files.h"
#include "testserver/data/news_podcast.h"
#include "testserver/kept_state.h"
#include "testserver/router.h"
#include "testserver/routes/json_fields.h"
#include "testserver/routes/signed_links.h"
#include "testserver/tokens.h"

#include <QByteArray>

namespace testserver {
namespace {

// The same constant signs the links and fills expiresInSec in the answers, so the lifetime a
// client is told matches the one signed: 900 seconds, or 15 minutes.
constexpr std::int64_t kAudioLinkSeconds = 900;
// readCounts walks this list, so a key that is not listed here is dropped from the counts it
// returns.
constexpr const char* kCountKeys[] = {"domesticGeneral", "worldGeneral", "domesticTech", "worldTech",
                                      "domesticAi",      "worldAi",      "domesticFinance", "worldFinance"};

// All handlers and the kept settings at the end share this one slot, so a change made through the
// reference is seen by the next request.
NewsPodcast& podcast(RouteContext& c) { return c.state.slot<NewsPodcast>(); }

// Builds a fresh object from the known keys instead of passing the client's object on. Generate
// and settings both use it, so they accept the same counts.
Json readCounts(const Json& body) {
    const Json* counts = member(body, "counts");
    // counts is dereferenced below, so this relies on badField not returning.
    if (!counts || !counts->is_object()) badField("counts", "an object");
    Json out = Json::object();
    for (const char* key : kCountKeys) {
        const std::int64_t n = needInt(*counts, key);
        // Both ends are allowed: 0 and 20 pass, 21 is refused. With eight keys the sum made in
        // generate stays at 160 or less.
        if (n < 0 || n > 20) throw HttpFailure(400, "bad_request", std::string("counts.") + key + " must be 0..20");
        out[key] = n;
    }
    return out;
}

// Shared by generate and settings, so a speed that can be saved can also be used for an episode.
// Both 0.5 and 2.0 are accepted.
double readSpeed(const Json& body) {
    const double speed = required(optNumber(body, "speed"), "speed");
    if (speed < 0.5 || speed > 2.0) throw HttpFailure(400, "bad_request", "speed must be 0.5..2.0");
    return speed;
}

// The reference points at the stored episode, so callers can change it in place, but must not use
// it once the episode is erased.
PodcastEpisode& episodeOr404(RouteContext& c, const std::string& id) {
    PodcastEpisode* e = podcast(c).find(id);
    if (!e) c.fail(404, "NOT_FOUND", "no such episode");
    return *e;
}

// A recording of many minutes, computed piece by piece for the range asked for (never held whole).
void serveWav(RouteContext& c, double seconds) {
    // The context hands out a const request, but its ranges have to be cleared further down.
    auto& request = const_cast<httplib::Request&>(c.request);
    const std::size_t size = wavSize(seconds, NewsPodcast::kAudioRate);
    std::size_t start = 0;
    std::size_t end = size;  // exclusive
    const bool ranged = !request.ranges.empty();
    if (ranged) {
        // Only the first range is answered. The HTTP library marks a missing bound with -1:
        // "bytes=100-" arrives as (100, -1) and "bytes=-500" as (-1, 500).
        const auto [first, last] = request.ranges.front();
        if (first >= 0) {
            start = std::size_t(first);
            // The last byte of an HTTP range is inclusive and end is not, hence the + 1: "0-99"
            // gives end 100 and 100 bytes. A last byte beyond the recording is cut to size.
            if (last >= 0) end = std::min(size, std::size_t(last) + 1);
        } else if (last >= 0) {
            // A suffix range asks for the final bytes: of 1000 bytes, the last 300 start at 700.
            // Asking for more than there is starts at 0.
            start = size - std::min(size, std::size_t(last));
        }
        // This also catches a suffix of zero bytes, where start equals size, before end - 1 is put
        // in the header.
        if (start >= size) c.fail(416, "range", "range not satisfiable");
        c.response.status = 206;
        c.response.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(end - 1) + "/" + std::to_string(size));
    }
    // The range is answered here, so that the HTTP library does not cut the answer a second time.
    request.ranges.clear();
    c.response.set_header("Accept-Ranges", "bytes");
    // seconds and start are captured by value because the library calls this after the handler has
    // returned. offset counts from the start of this answer, so start is added to reach the place
    // in the recording.
    c.response.set_content_provider(end - start, "audio/wav", [seconds, start](size_t offset, size_t length, httplib::DataSink& sink) {
        // At most 64 KiB are made for each call; the library calls again with a higher offset
        // until the whole length is sent.
        const std::string part = wavPart(seconds, NewsPodcast::kAudioTone, NewsPodcast::kAudioRate, start + offset, std::min<size_t>(length, 64 * 1024));
        return sink.write(part.data(), part.size());
    });
}

// Only records the start; nothing is fetched here. A repeated request during a download, or after
// installation, changes nothing and so does not reset the progress.
void startDownload(PodcastModel& m) {
    if (m.installed || m.downloading) return;
    m.downloading = true;
    m.startMs = nowMillis();
    m.percent = 0;
    m.error.clear();
    // The flag is moved to this download and then reset, in that order, so it makes one download
    // fail and not the ones after it.
    m.failing = m.failNextDownload;
    m.failNextDownload = false;
}

// Without a running download nothing changes, so an installed model does not pick up a "canceled"
// error.
void cancelDownload(PodcastModel& m) {
    if (!m.downloading) return;
    m.downloading = false;
    m.error = "canceled";
}

// State, download and cancel of one model; downloading is for administrators.
void modelRoutes(Router& router, const std::string& base, PodcastModel NewsPodcast::*model, Json (NewsPodcast::*stateJson)(std::int64_t)) {
    // The member pointers choose the model, so one set of handlers serves both. They are captured
    // by value because the handlers outlive this call.
    router.get(base, [stateJson](RouteContext& c) { c.json((podcast(c).*stateJson)(nowMillis())); });
    router.post(base + "/download", [model, stateJson](RouteContext& c) {
        startDownload(podcast(c).*model);
        c.json((podcast(c).*stateJson)(nowMillis()));
    }, Access::Admin);
    router.post(base + "/cancel", [model, stateJson](RouteContext& c) {
        // Brings the model up to the present first, so that cancelDownload decides on its state
        // now and not on the one left by an earlier request.
        NewsPodcast::advance(podcast(c).*model, nowMillis());
        cancelDownload(podcast(c).*model);
        c.json((podcast(c).*stateJson)(nowMillis()));
    }, Access::Admin);
}

}  // namespace

TESTSERVER_ROUTES(blog) {
    router.get("/api/v1/blog/episodes", [](RouteContext& c) {
        auto& p = podcast(c);
        // Out-of-range values are pulled in, not refused: limit 0 becomes 1 and 500 becomes 100.
        // The answer carries the adjusted values.
        const std::int64_t limit = std::clamp<std::int64_t>(c.queryInt("limit", 20), 1, 100);
        const std::int64_t offset = std::max<std::int64_t>(0, c.queryInt("offset", 0));
        Json items = Json::array();
        // With 45 episodes, offset 40 and limit 20 give entries 40 to 44. An offset past the end
        // gives an empty list, still with the full total.
        for (std::int64_t i = offset; i < std::int64_t(p.episodes.size()) && i < offset + limit; ++i)
            items.push_back(p.episodeJson(p.episodes[std::size_t(i)], nowMillis()));
        c.json({{"items", items}, {"total", p.episodes.size()}, {"limit", limit}, {"offset", offset}});
    });

    // Every check comes before p.generate, so a refused request leaves no episode behind.
    router.post("/api/v1/blog/generate", [](RouteContext& c) {
        auto& p = podcast(c);
        const Json body = c.body();
        const Json counts = readCounts(body);
        const std::string voice = needString(body, "voice");
        const double speed = readSpeed(body);
        if (!p.voice(voice)) c.fail(400, "bad_request", "unknown voice");
        int total = 0;
        for (const auto& [k, v] : counts.items()) total += v.get<int>();
        // readCounts accepts zero for each key, so a request with nothing but zeros has to be
        // caught here.
        if (total == 0) c.fail(400, "bad_request", "no news items requested");
        const auto& e = p.generate(counts, voice, speed, nowMillis());
        c.json({{"id", e.id}, {"status", NewsPodcast::status(e, nowMillis())}});
    });

    router.get("/api/v1/blog/status", [](RouteContext& c) {
        const auto& e = episodeOr404(c, c.query("id"));
        // One time is used for both the status and the finished parts, so the two cannot disagree
        // within an answer.
        const std::int64_t now = nowMillis();
        const std::string s = NewsPodcast::status(e, now);
        const int done = NewsPodcast::doneParts(e, now);
        const std::string message = s == "pending"   ? "gathering news"
                                    : s == "running" ? "synthesising part " + std::to_string(done + 1) + " of " + std::to_string(e.parts)
                                    : s == "done"    ? "finished"
                                                     : "failed";
        c.json({{"id", e.id}, {"status", s}, {"parts", e.parts}, {"doneParts", done}, {"error", s == "failed" ? Json(e.failure) : Json()},
                {"message", message}});
    });

    router.get("/api/v1/blog/script", [](RouteContext& c) { c.json(podcast(c).scriptJson(episodeOr404(c, c.query("id")))); });

    router.post("/api/v1/blog/remove", [](RouteContext& c) {
        auto& p = podcast(c);
        const auto& e = episodeOr404(c, needString(c.body(), "id"));
        // e refers to the episode that is about to be erased, so the id is copied for the
        // comparison and for the cache below.
        const std::string id = e.id;
        std::erase_if(p.episodes, [&](const auto& x) { return x.id == id; });
        p.audioCache.erase(id);
        c.json({{"ok", true}});
    });

    router.post("/api/v1/blog/resynth", [](RouteContext& c) {
        auto& e = episodeOr404(c, needString(c.body(), "id"));
        if (NewsPodcast::status(e, nowMillis()) == "running") c.fail(409, "conflict", "the episode is still being made");
        // The episode keeps its id and is restarted by giving it a new start time and duration,
        // from which its status is then asked again.
        e.startMs = nowMillis();
        e.durationMs = 1200;
        e.failure.clear();
        // Drops the audio cached under this id, so the earlier recording is not reused for the new
        // run.
        podcast(c).audioCache.erase(e.id);
        c.json({{"id", e.id}, {"status", NewsPodcast::status(e, nowMillis())}});
    });

    router.get("/api/v1/blog/audio-url", [](RouteContext& c) {
        const auto& e = episodeOr404(c, c.query("id"));
        // Pending, running and failed episodes all get a 409; a link is handed out for finished
        // ones alone.
        if (NewsPodcast::status(e, nowMillis()) != "done") c.fail(409, "conflict", "the episode is not finished");
        c.json({{"url", signedLink("/api/v1/blog/audio/" + e.id, kAudioLinkSeconds)}, {"expiresInSec", kAudioLinkSeconds}});
    });

    // Played without an authorization header: the signed link is the permission.
    router.get("/api/v1/blog/audio/([^/]+)", [](RouteContext& c) {
        // The signature is checked before the lookup, so a request without a valid link is not
        // told whether the episode exists.
        requireSignedLink(c);
        const PodcastEpisode& e = episodeOr404(c, c.param(1));
        serveWav(c, e.audioSeconds);
    }, Access::Public);

    router.get("/api/v1/blog/settings", [](RouteContext& c) { c.json(podcast(c).settingsJson(nowMillis())); });

    router.post("/api/v1/blog/settings", [](RouteContext& c) {
        const Json body = c.body();
        // The stored settings are replaced as a whole, so every field is read from the body here,
        // not just the changed ones.
        Json s = {{"voice", needString(body, "voice")}, {"speed", readSpeed(body)}, {"counts", readCounts(body)},
                  {"planHour", needInt(body, "planHour")}, {"planMinute", needInt(body, "planMinute")},
                  {"planEnabled", needBool(body, "planEnabled")}, {"apiProvider", needString(body, "apiProvider")},
                  {"apiKey", needString(body, "apiKey")}, {"apiBase", needString(body, "apiBase")},
                  {"apiModel", needString(body, "apiModel")}, {"llmEnabled", needBool(body, "llmEnabled")},
                  {"webSearch", needBool(body, "webSearch")}};
        if (s["planHour"].get<int>() < 0 || s["planHour"].get<int>() > 23 || s["planMinute"].get<int>() < 0 || s["planMinute"].get<int>() > 59)
            c.fail(400, "bad_request", "the plan time is out of range");
        if (!podcast(c).voice(s["voice"].get<std::string>())) c.fail(400, "bad_request", "unknown voice");
        // Stored only after all checks, so a refused request leaves the earlier settings in place.
        podcast(c).settings = s;
        c.json(podcast(c).settingsJson(nowMillis()));
    });

    router.get("/api/v1/blog/voices", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& v : podcast(c).voices) items.push_back({{"id", v.id}, {"gender", v.gender}, {"builtin", v.builtin}, {"label", v.label}});
        c.json({{"items", items}, {"defaultVoice", "default"}});
    });

    router.post("/api/v1/blog/voices/upload", [](RouteContext& c) {
        auto& p = podcast(c);
        const Json body = c.body();
        const std::string name = needString(body, "name");
        // The name becomes the voice's id and one path segment of its preview link, whose route
        // does not match a slash. The limit of 64 counts bytes, not characters.
        if (name.empty() || name.size() > 64 || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
            c.fail(400, "bad_request", "invalid voice name");
        // Without this option Qt skips invalid characters and decodes the rest; with it such input
        // is reported as an error.
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(needString(body, "data")),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() < 12) c.fail(400, "bad_request", "data must be a Base64 audio file");
        // The limit applies to the decoded bytes; the Base64 text is about a third longer, four
        // characters for three bytes.
        if (std::size_t(decoded.decoded.size()) > p.voiceUploadLimit) c.fail(413, "too_large", "the recording is too large");
        if (p.voice(name)) c.fail(409, "conflict", "a voice with this name exists");
        // The name serves as both id and label. The recording itself is not kept, only this entry.
        p.voices.push_back({name, "custom", false, name});
        c.json({{"ok", true}, {"voice", {{"id", name}, {"gender", "custom"}, {"builtin", false}, {"label", name}}}});
    });

    router.post("/api/v1/blog/preview", [](RouteContext& c) {
        auto& p = podcast(c);
        const std::string voice = needString(c.body(), "voice");
        if (!p.voice(voice)) c.fail(404, "NOT_FOUND", "no such voice");
        // insert reports whether the voice was new, so its first preview answers cached false and
        // later ones true.
        const bool cached = !p.previewed.insert(voice).second;
        c.json({{"url", signedLink("/api/v1/blog/preview-audio/" + voice, kAudioLinkSeconds)}, {"expiresInSec", kAudioLinkSeconds},
                {"cached", cached}});
    });

    router.get("/api/v1/blog/preview-audio/([^/]+)", [](RouteContext& c) {
        requireSignedLink(c);
        // The prefix keeps a voice name apart from a plain episode id.
        c.bytes(podcast(c).audio("preview:" + c.param(1), 1.5), "audio/wav");
    }, Access::Public);

    modelRoutes(router, "/api/v1/blog/tts/model", &NewsPodcast::tts, &NewsPodcast::ttsJson);
    modelRoutes(router, "/api/v1/blog/mt/model", &NewsPodcast::mt, &NewsPodcast::mtJson);

    router.post("/api/v1/blog/warmup", [](RouteContext& c) {
        auto& p = podcast(c);
        // A download may have ended since the last request, so the model is advanced before
        // installed is read.
        NewsPodcast::advance(p.tts, nowMillis());
        if (!p.tts.installed) return c.json({{"ready", false}, {"available", false}, {"reason", "speech model not installed"}});
        // The first call with an installed model answers ready false and sets warm; the next one
        // answers ready true.
        const bool wasWarm = p.warm;
        p.warm = true;
        c.json({{"ready", wasWarm}, {"available", true}});
    });
}

// The podcast's settings (voice, speed, counts, plan, model), without the model's key: the file is plain text.
TESTSERVER_KEEP(
    podcast,
    [](ServerState& state) {
        // This is a copy, so erasing the key below does not touch the settings in use.
        Json settings = state.slot<NewsPodcast>().settings;
        settings.erase("apiKey");
        return settings;
    },
    [](ServerState& state, const Json& saved) {
        Json& settings = state.slot<NewsPodcast>().settings;
        // Saved values are merged one by one, so a setting missing from the file keeps its present
        // value. A key found in the file is ignored.
        for (const auto& [key, value] : saved.items())
            if (key != "apiKey") settings[key] = value;
    });

}  // namespace testserver
