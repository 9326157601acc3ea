/*
 * Checks the exact HTTP request behind the podcast operations: method, path with query, and JSON
 * body. Each table row pairs a client call with the request it should produce, and expectWire
 * compares the two. Bodies are compared with literal text, so key order and number formatting
 * count as part of the contract.
 */
#include "nas_core/api/models/blog.h"
#include "support/wire_check.h"

namespace nas::test {
namespace {

// Filled by position with eight different values, so two swapped fields would change the JSON
// below: worldGeneral is second and must come out as 2.
const BlogCounts kCounts{1, 2, 3, 4, 5, 6, 7, 8};
// This is a macro because adjacent string literals are joined at compile time, which lets the
// counts sit in the middle of a larger raw string.
#define COUNTS_JSON R"({"domesticGeneral":1,"worldGeneral":2,"domesticTech":3,"worldTech":4,"domesticAi":5,)" \
                    R"("worldAi":6,"domesticFinance":7,"worldFinance":8})"

TEST(BlogWire, EpisodeOperationsSendTheirRequests) {
    // The page argument is an offset, not a page number: with a limit of 20, the third page starts
    // at 40. A space in an id becomes a plus in the query, and a whole speed of 1 is still written
    // as 1.0.
    const WireCase cases[] = {
        {"episodes, first page", WIRE_CALL(blogEpisodes(0)), "GET", "/api/v1/blog/episodes?limit=20&offset=0", nullptr},
        {"episodes, third page", WIRE_CALL(blogEpisodes(40)),
         "GET", "/api/v1/blog/episodes?limit=20&offset=40", nullptr},
        {"generate", [](const ApiClient& c) { return discardResult(c.blogGenerate({.counts = kCounts, .voice = "v1", .speed = 1})); },
         "POST", "/api/v1/blog/generate", R"({"counts":)" COUNTS_JSON R"(,"voice":"v1","speed":1.0})"},
        {"status", WIRE_CALL(blogStatus("e 1")), "GET", "/api/v1/blog/status?id=e+1", nullptr},
        {"script", WIRE_CALL(blogScript("e1")), "GET", "/api/v1/blog/script?id=e1", nullptr},
        {"remove", WIRE_CALL(blogRemove({.id = "e1"})), "POST", "/api/v1/blog/remove", R"({"id":"e1"})"},
        {"resynth", WIRE_CALL(blogResynth({.id = "e2"})), "POST", "/api/v1/blog/resynth", R"({"id":"e2"})"},
        {"audio url", WIRE_CALL(blogAudioUrl("e1")), "GET", "/api/v1/blog/audio-url?id=e1", nullptr},
    };
    for (const auto& wc : cases) expectWire(wc);
}

TEST(BlogWire, SettingsVoiceAndModelOperationsSendTheirRequests) {
    // The empty apiKey and the false llmEnabled are deliberate: both must appear in the body
    // instead of being dropped as unset.
    const BlogSettingsBody settings{.voice = "v", .speed = 1.5, .counts = kCounts, .planHour = 7, .planMinute = 30, .planEnabled = true,
                                    .apiProvider = "custom", .apiKey = "", .apiBase = "http://127.0.0.1:1", .apiModel = "m",
                                    .llmEnabled = false, .webSearch = true};
    // The row that saves settings captures the local body by reference, so the table must not
    // outlive this function. Downloads, cancels and warm-up are POSTs without a body, marked by
    // nullptr.
    const WireCase cases[] = {
        {"settings", WIRE_CALL(blogSettings()), "GET", "/api/v1/blog/settings", nullptr},
        {"save settings", [&](const ApiClient& c) { return discardResult(c.blogSaveSettings(settings)); }, "POST", "/api/v1/blog/settings",
         R"({"voice":"v","speed":1.5,"counts":)" COUNTS_JSON
         R"(,"planHour":7,"planMinute":30,"planEnabled":true,"apiProvider":"custom","apiKey":"",)"
         R"("apiBase":"http://127.0.0.1:1","apiModel":"m","llmEnabled":false,"webSearch":true})"},
        {"voices", WIRE_CALL(blogVoices()), "GET", "/api/v1/blog/voices", nullptr},
        {"voice upload", WIRE_CALL(blogVoiceUpload({.name = "me", .data = "UklGRg=="})),
         "POST", "/api/v1/blog/voices/upload",
         R"({"name":"me","data":"UklGRg=="})"},
        {"preview", WIRE_CALL(blogPreview({.voice = "v"})), "POST", "/api/v1/blog/preview", R"({"voice":"v"})"},
        {"tts model", WIRE_CALL(blogTtsModel()), "GET", "/api/v1/blog/tts/model", nullptr},
        {"tts download", WIRE_CALL(blogTtsModelDownload()), "POST", "/api/v1/blog/tts/model/download", nullptr},
        {"tts cancel", WIRE_CALL(blogTtsModelCancel()), "POST", "/api/v1/blog/tts/model/cancel", nullptr},
        {"mt model", WIRE_CALL(blogMtModel()), "GET", "/api/v1/blog/mt/model", nullptr},
        {"mt download", WIRE_CALL(blogMtModelDownload()), "POST", "/api/v1/blog/mt/model/download", nullptr},
        {"mt cancel", WIRE_CALL(blogMtModelCancel()), "POST", "/api/v1/blog/mt/model/cancel", nullptr},
        {"warm-up", WIRE_CALL(blogWarmup()), "POST", "/api/v1/blog/warmup", nullptr},
    };
    for (const auto& wc : cases) expectWire(wc);
}

}  // namespace
}  // namespace nas::test
