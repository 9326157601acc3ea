#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace nas::music {

using LyricTime = std::chrono::microseconds;

// One timed piece of a word-timed line, spaces included.
struct LyricWord {
    QString text;
    LyricTime start{0};
    std::optional<LyricTime> end;

    QString debugText() const;
    bool operator==(const LyricWord&) const = default;
};

struct LyricLine {
    LyricTime time{0};
    std::optional<LyricTime> end;
    QString text;
    std::optional<std::vector<LyricWord>> words;
    std::optional<QString> translation;

    bool hasTranslation() const { return translation && !translation->trimmed().isEmpty(); }
    QString debugText() const;
    bool operator==(const LyricLine&) const = default;
};

// A timed lyric: its lines ordered by start time. Replaced as a whole, never edited.
struct LyricModel {
    std::vector<LyricLine> lines;

    QString debugText() const;
};

// The time tags at the head of one raw lyric line and the text after them.
struct LrcLine {
    std::vector<LyricTime> times;
    QString text;

    QString debugText() const;
};

// Reads line-timed lyric text. Never fails: what it cannot read is dropped.
struct LrcParser {
    static LyricModel parse(const QString& text);
    // The leading run of time tags of a line and its text, or nothing when the line does not start with a tag.
    static std::optional<LrcLine> extractLine(const QString& line);
};

// Lyric times are kept within this bound, so that any number of minutes in a tag or mark stays a valid time.
inline constexpr qint64 kLyricMaxMinutes = 1'000'000;
// minutes × 60 s + seconds + the fraction padded to milliseconds ("5" is 500 ms, "05" is 50 ms); digits that
// cannot be read count as 0; minutes beyond the bound are clamped to it.
LyricTime lyricTimeOf(QStringView minutes, QStringView seconds, QStringView fraction);
// Meta tags such as artist, title or offset: not a lyric line.
bool isLyricMetaLine(const QString& trimmedLine);
// Stable by start time, so lines of equal time keep their source order.
void sortLyricLinesByTime(std::vector<LyricLine>& lines);

}  // namespace nas::music
