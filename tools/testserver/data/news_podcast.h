#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testserver {

// One podcast episode; its status follows the clock from `startMs` over `durationMs`.
struct PodcastEpisode {
    std::string id;
    std::string title;
    std::string voice;
    double speed = 1.0;
    nlohmann::ordered_json counts;
    std::int64_t createdAt = 0;  // epoch seconds
    std::int64_t startMs = 0;
    std::int64_t durationMs = 0;
    int parts = 0;
    std::string failure;  // non-empty: the synthesis fails at the end with this error
    std::vector<std::string> sections;
    std::vector<std::string> headlines;
    double audioSeconds = 0;  // the length of the finished recording
    enum class Script { normal, noItems, noLinks } script = Script::normal;
};

// A model download whose percentage follows the clock.
struct PodcastModel {
    bool installed = false;
    bool downloading = false;
    std::int64_t startMs = 0;
    std::int64_t durationMs = 1500;
    double percent = 0;
    std::string error;
    bool failNextDownload = false;  // tests set this to see a failed download
    bool failing = false;           // the running download fails half way
};

struct PodcastVoice {
    std::string id;
    std::string gender;
    bool builtin = true;
    std::string label;
};

// The AI news podcast of the stand-in server: settings, episodes, voices and the two models.
// Routes keep it in ServerState::slot<NewsPodcast>().
class NewsPodcast {
public:
    NewsPodcast();

    nlohmann::ordered_json settings;  // the saved body keys, apiKey included
    std::vector<PodcastEpisode> episodes;  // newest first
    std::vector<PodcastVoice> voices;
    std::set<std::string> previewed;
    std::map<std::string, std::string> audioCache;
    PodcastModel tts;
    PodcastModel mt;
    bool warm = false;
    int counter = 0;

    PodcastEpisode* find(const std::string& id);
    const PodcastVoice* voice(const std::string& id) const;
    // A new episode for these counts; it fails at the end when the language model is on without a key.
    PodcastEpisode& generate(const nlohmann::ordered_json& counts, const std::string& voice, double speed, std::int64_t nowMs);

    static std::string status(const PodcastEpisode& e, std::int64_t nowMs);
    static int doneParts(const PodcastEpisode& e, std::int64_t nowMs);
    nlohmann::ordered_json episodeJson(const PodcastEpisode& e, std::int64_t nowMs) const;
    nlohmann::ordered_json scriptJson(const PodcastEpisode& e) const;
    // Moves a model's download on to the present.
    static void advance(PodcastModel& m, std::int64_t nowMs);
    nlohmann::ordered_json ttsJson(std::int64_t nowMs);
    nlohmann::ordered_json mtJson(std::int64_t nowMs);
    nlohmann::ordered_json settingsJson(std::int64_t nowMs);
    const std::string& audio(const std::string& key, double seconds);
    // Recordings are mono 16-bit at this rate and computed per request (episodes run for many minutes).
    static constexpr int kAudioRate = 8000;
    static constexpr double kAudioTone = 330.0;
    // Voice uploads above this many bytes (decoded) are refused with 413.
    std::size_t voiceUploadLimit = 4 * 1024 * 1024;
};

}  // namespace testserver
