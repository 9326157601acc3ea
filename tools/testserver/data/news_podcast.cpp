/*
 * Simulates a podcast generator and two model downloads without timers or threads. Callers pass in
 * the current epoch milliseconds, and progress is worked out from the start time and the duration.
 * Episodes hold no status of their own: it is derived on each query, while the downloads store
 * their state and are moved on by advance() before their JSON is built. Settings feed into
 * generation, where a missing language model key makes the episode fail at its end.
 */
#include "testserver/data/news_podcast.h"

#include "testserver/data/media_files.h"

#include <algorithm>
#include <chrono>

namespace testserver {
namespace {

using J = nlohmann::ordered_json;

// The two tables pair up by index, and the loops that read both run to a literal 8; a new category
// needs an entry in each table and new bounds.
constexpr const char* kCategories[] = {"domesticGeneral", "worldGeneral", "domesticTech", "worldTech",
                                       "domesticAi",      "worldAi",      "domesticFinance", "worldFinance"};
constexpr const char* kCategoryTitles[] = {"国内要闻", "国际要闻", "国内科技", "国际科技", "国内AI", "国际AI", "国内财经", "国际财经"};

J defaultCounts() {
    J counts = J::object();
    for (const char* c : kCategories) counts[c] = 2;
    return counts;
}

int itemCount(const J& counts) {
    int n = 0;
    // A count that is not a number makes get<int>() throw. The default counts sum to 16.
    for (const auto& [k, v] : counts.items()) n += v.get<int>();
    return n;
}

}  // namespace

NewsPodcast::NewsPodcast() {
    settings = {{"voice", "default"}, {"speed", 1.0}, {"counts", defaultCounts()}, {"planHour", 7}, {"planMinute", 30},
                {"planEnabled", false}, {"apiProvider", "deepseek"}, {"apiKey", ""}, {"apiBase", ""}, {"apiModel", ""},
                {"llmEnabled", false}, {"webSearch", false}};
    voices = {{"default", "female", true, "默认女声"}, {"yunfeng", "male", true, "云枫"}, {"xiaoyu", "female", true, "晓雨"}};
    // A history of finished episodes of 5 to 25 minutes, three pages of them, one that failed, one whose script
    // has no items and one whose items have no links; the newest is still being made when the server starts.
    const std::int64_t day = 86'400;
    // System clock time, so the seeded start fits the epoch values later passed as nowMs.
    const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (int i = 0; i < 45; ++i) {
        PodcastEpisode e;
        e.id = "ep-seed-" + std::to_string(i + 1);
        e.title = "AI 早报 第" + std::to_string(45 - i) + "期";
        e.voice = i % 2 ? "yunfeng" : "default";
        e.counts = defaultCounts();
        // Index i lies i days back, so the list starts out newest first.
        e.createdAt = 1765500000 - i * day;
        e.startMs = e.createdAt * 1000;
        e.durationMs = 60'000;
        e.parts = 4;
        // Spreads lengths over 300 to 1500 seconds: i = 9 gives 1233 % 1201 = 32, so 332.
        e.audioSeconds = 300.0 + double((i * 137) % 1201);
        // The first one starts now and takes 4 seconds, so early requests see it pending and then
        // running.
        if (i == 0) {
            e.createdAt = nowMs / 1000;
            e.startMs = nowMs;
            e.durationMs = 4'000;
        }
        if (i == 2) e.failure = "speech synthesis ran out of memory";
        if (i == 3) e.script = PodcastEpisode::Script::noItems;
        if (i == 4) e.script = PodcastEpisode::Script::noLinks;
        e.sections = {"国内要闻", "国际科技"};
        e.headlines = {"Headline " + std::to_string(i + 1) + "a", "Headline " + std::to_string(i + 1) + "b"};
        episodes.push_back(e);
    }
}

// The pointer is good until the list changes; generate() inserts at the front and shifts the rest.
PodcastEpisode* NewsPodcast::find(const std::string& id) {
    auto it = std::find_if(episodes.begin(), episodes.end(), [&](const auto& e) { return e.id == id; });
    return it == episodes.end() ? nullptr : &*it;
}

const PodcastVoice* NewsPodcast::voice(const std::string& id) const {
    auto it = std::find_if(voices.begin(), voices.end(), [&](const auto& v) { return v.id == id; });
    return it == voices.end() ? nullptr : &*it;
}

PodcastEpisode& NewsPodcast::generate(const J& counts, const std::string& voiceId, double speed, std::int64_t nowMs) {
    PodcastEpisode e;
    e.id = "ep-" + std::to_string(++counter);
    e.title = "AI 新闻播客 #" + std::to_string(counter);
    e.voice = voiceId;
    e.speed = speed;
    e.counts = counts;
    e.createdAt = nowMs / 1000;
    e.startMs = nowMs;
    e.durationMs = 1200;
    e.parts = 3;
    // The failure is only noted here; status() reports it once the 1200 ms are over.
    if (settings.value("llmEnabled", false) && settings.value("apiKey", "").empty()) e.failure = "language model key missing";
    for (std::size_t i = 0; i < 8; ++i)
        if (counts.value(kCategories[i], 0) > 0) e.sections.push_back(kCategoryTitles[i]);
    e.headlines = {"Generated headline one", "Generated headline two"};
    // Gives 2 to 4 seconds by item count: 16 items make 2 + 16 % 3 = 3.
    e.audioSeconds = 2.0 + double(itemCount(counts) % 3);
    episodes.insert(episodes.begin(), e);
    return episodes.front();
}

// An episode of 1200 ms is pending below 120 ms, running up to 1199 and then done or failed. A
// time before the start counts as pending.
std::string NewsPodcast::status(const PodcastEpisode& e, std::int64_t nowMs) {
    const std::int64_t elapsed = nowMs - e.startMs;
    if (elapsed >= e.durationMs) return e.failure.empty() ? "done" : "failed";
    return elapsed < e.durationMs / 10 ? "pending" : "running";
}

int NewsPodcast::doneParts(const PodcastEpisode& e, std::int64_t nowMs) {
    const std::string s = status(e, nowMs);
    if (s == "done") return e.parts;
    if (s == "failed") return e.parts / 2;
    if (s == "pending") return 0;
    // Rounds down: 3 parts at 800 of 1200 ms give 2. Elapsed time is below the duration here, so a
    // running episode has fewer than all its parts.
    return int(std::int64_t(e.parts) * (nowMs - e.startMs) / std::max<std::int64_t>(1, e.durationMs));
}

// Length and size stay 0 until the episode is done. The size is worked out from the length and the
// sample rate, with no audio made.
J NewsPodcast::episodeJson(const PodcastEpisode& e, std::int64_t nowMs) const {
    const std::string s = status(e, nowMs);
    const bool done = s == "done";
    const double seconds = e.audioSeconds;
    return {{"id", e.id}, {"title", e.title}, {"voice", e.voice}, {"speed", e.speed}, {"durationSec", done ? seconds : 0.0},
            {"sizeBytes", done ? std::int64_t(wavSize(seconds, kAudioRate)) : 0}, {"itemCount", itemCount(e.counts)}, {"status", s},
            {"error", s == "failed" ? J(e.failure) : J()}, {"parts", e.parts}, {"doneParts", doneParts(e, nowMs)},
            {"sections", e.sections}, {"headlines", e.headlines}, {"createdAt", e.createdAt},
            {"finishedAt", done || s == "failed" ? J((e.startMs + e.durationMs) / 1000) : J()}};
}

J NewsPodcast::scriptJson(const PodcastEpisode& e) const {
    J items = J::array();
    std::string script = "大家好，欢迎收听" + e.title + "。";
    for (std::size_t i = 0; i < 8; ++i) {
        for (int n = 0; n < e.counts.value(kCategories[i], 0); ++n) {
            const std::string title = std::string(kCategoryTitles[i]) + " #" + std::to_string(n + 1);
            // Skipped before the text is extended, so without items the script is just the
            // greeting.
            if (e.script == PodcastEpisode::Script::noItems) continue;
            const bool linked = e.script != PodcastEpisode::Script::noLinks;
            items.push_back({{"category", kCategories[i]}, {"title", title},
                             {"link", linked ? "https://news.example/" + std::string(kCategories[i]) + "/" + std::to_string(n + 1) : ""},
                             {"source", "Example News"}});
            script += title + "。";
        }
    }
    return {{"id", e.id}, {"title", e.title}, {"script", script}, {"items", items}};
}

void NewsPodcast::advance(PodcastModel& m, std::int64_t nowMs) {
    if (!m.downloading) return;
    const double fraction = double(nowMs - m.startMs) / double(std::max<std::int64_t>(1, m.durationMs));
    // Tested before completion, so a poll that comes late, say at 200%, still fails, with the
    // percentage set back to 50.
    if (m.failing && fraction >= 0.5) {
        m.downloading = false;
        m.percent = 50.0;
        m.error = "download source unreachable";
        return;
    }
    if (fraction >= 1.0) {
        m.downloading = false;
        m.installed = true;
        m.percent = 100.0;
        return;
    }
    m.percent = std::clamp(fraction * 100.0, 0.0, 100.0);
}

J NewsPodcast::ttsJson(std::int64_t nowMs) {
    advance(tts, nowMs);
    // At 600 of 1500 ms the download stands at 40%: the bin step is over and model1 runs.
    const std::string task = tts.installed ? "model2" : tts.percent < 34 ? "bin" : tts.percent < 67 ? "model1" : "model2";
    return {{"installed", tts.installed}, {"downloading", tts.downloading}, {"percent", tts.percent},
            {"phase", tts.downloading ? "downloading" : tts.installed ? "installed" : "idle"}, {"task", task},
            {"error", tts.error.empty() ? J() : J(tts.error)}, {"binReady", tts.installed || tts.percent >= 34},
            {"modelReady", tts.installed}, {"modelDir", tts.installed ? J("/models/tts") : J()}};
}

J NewsPodcast::mtJson(std::int64_t nowMs) {
    advance(mt, nowMs);
    // Half way the server switches to another download source.
    const std::string phase = mt.downloading ? (mt.percent < 40 ? "下载中" : "切换下载源：镜像 2") : mt.installed ? "已安装" : "";
    return {{"installed", mt.installed}, {"downloading", mt.downloading}, {"percent", mt.percent}, {"phase", phase},
            {"task", mt.downloading ? "model" : ""}, {"error", mt.error.empty() ? J() : J(mt.error)},
            {"modelDir", mt.installed ? J("/models/mt") : J()}, {"sizeMb", 420}};
}

J NewsPodcast::settingsJson(std::int64_t nowMs) {
    advance(tts, nowMs);
    // Works on a copy, so the derived keys stay out of the saved settings.
    J out = settings;
    // The same two conditions as in generate(): with the model on, false here means the next
    // episode fails.
    out["llmReady"] = settings.value("llmEnabled", false) && !settings.value("apiKey", "").empty();
    out["secondsPerItem"] = 25;
    out["lastPlanDate"] = settings.value("planEnabled", false) ? J("2026-12-13") : J();
    out["ttsAvailable"] = tts.installed;
    if (!tts.installed) out["ttsReason"] = "speech model not installed";
    return out;
}

const std::string& NewsPodcast::audio(const std::string& key, double seconds) {
    // The key alone decides: a second call with another length gets the first recording.
    auto& bytes = audioCache[key];
    if (bytes.empty()) bytes = makeWav(seconds, 330.0);
    return bytes;
}

}  // namespace testserver
