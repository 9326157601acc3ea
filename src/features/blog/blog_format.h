#pragma once

// The podcast page's small rules: pager window, speeds, estimates, the plan's minute steps, the chosen voice,
// the upload name and the model cards' states.

#include <QString>

#include <optional>
#include <vector>

namespace nas {
struct BlogVoiceItem;
struct BlogTtsModelResponse;
struct BlogMtModelResponse;
struct BlogEpisodeItem;
}

namespace nas::blog {

inline constexpr int kEpisodesPerPage = 20;
inline constexpr int kPageGap = -1;

// The page buttons to offer, with kPageGap where pages are left out.
std::vector<int> pageWindow(int pages, int page);
// ceil(total / 20) within 1..9999.
int pageCount(qint64 total);

// One news category of the counts card: its key in the counts and the text key of its label.
struct BlogCategory {
    const char* key;
    const char* labelKey;
};
extern const BlogCategory kBlogCategories[8];

// A news category's label in the interface's language ("domesticGeneral" reads "Domestic headlines"); an unknown key
// stands for itself.
QString blogCategoryLabel(const QString& key);

// "1.0x", "1.25x", "2.0x": two decimals with one final "0" removed.
QString speedLabel(double rate);
// The speed button's cycle 1.0, 1.25, 1.5, 2.0; any other rate goes to 1.0.
double nextSpeed(double rate);

// Minutes a generation takes: items × 1.4 rounded, within 1..999.
int generationMinutes(int totalItems);
// Seconds of the programme: secondsPerItem (90 without settings) × items / speed, rounded.
qint64 estimateSeconds(std::optional<qint64> secondsPerItem, int totalItems, double speed);
// The plan minute entry nearest to a stored minute (steps of 5, ties to the smaller).
int nearestMinuteEntry(qint64 minute);

// The voice the drop-down shows: the chosen one when listed, else "default" when listed, else the first; none for
// an empty list.
std::optional<QString> selectedVoice(const std::vector<BlogVoiceItem>& voices, const QString& chosen);
QString voiceLabel(const BlogVoiceItem& voice);
// A file name without its last extension ("my.voice.wav" → "my.voice", "sample" stays).
QString voiceUploadName(const QString& fileName);

// The text key of an episode status.
QString statusLabelKey(const QString& status);

// What a model card shows.
struct ModelCardState {
    bool installed = false;
    bool downloading = false;
    bool failed = false;
    bool cancelled = false;
    double percent = 0;  // within 0..100
    QString percentText;  // one decimal
    QString error;
    std::optional<QString> modelDir;
    QString task;   // speech only
    QString phase;  // translation only
};
ModelCardState modelCardState(const std::optional<BlogTtsModelResponse>& status);
ModelCardState modelCardState(const std::optional<BlogMtModelResponse>& status);
// The speech download step's text key, empty when the task has none.
QString ttsStepKey(const QString& task);

// Times the player views show, in milliseconds: the length falls back to the episode's stored one, the position is
// kept within it.
struct PlayerTimes {
    qint64 totalMs = 0;
    qint64 positionMs = 0;
    double fraction = 0;
};
PlayerTimes playerTimes(qint64 durationMs, qint64 positionMs, const BlogEpisodeItem* episode);

}  // namespace nas::blog
