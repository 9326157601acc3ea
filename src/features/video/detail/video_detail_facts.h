#pragma once

// What the detail page derives from an item before drawing: the people with cleaned names, their avatars and second
// lines, the episode order and the media facts.

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nas {

struct VideoItem;

// Trimmed, without web links and without a trailing number of three or more digits.
QString cleanPersonName(const QString& raw);

struct VideoPerson {
    QString kind;  // "director" or "actor"
    QString name;  // cleaned
    bool operator==(const VideoPerson&) const = default;
};
// Directors, then actors, with cleaned names; names that clean to nothing are dropped.
std::vector<VideoPerson> videoPeopleOf(const VideoItem& item);
// The names whose performer details are asked for: the first 48 cleaned names, directors first, empty names and
// repeats kept (the server answers by position as well as by name).
QStringList videoAvatarQueryNames(const VideoItem& item);
inline constexpr int kMaxAvatarQueryNames = 48;

// The avatar address of a performer's details: only an http(s) address with a host; anything else (a file or share
// path, another scheme, no text) gives none and the tile shows the person icon.
std::optional<QString> personAvatarUrl(const Json& info);
// The second line of a person tile: "172 cm · 1990-01-02" (highlighted) when a height above 0 is known, else the
// role label.
struct PersonSecondLine {
    QString text;
    bool highlighted = false;
};
PersonSecondLine personSecondLine(const Json& info, const QString& roleLabel);

// The episodes by season, then episode number; a missing number counts as 0.
std::vector<VideoItem> sortedEpisodes(std::vector<VideoItem> episodes);

// The head's facts: year, the first three genres and the first region in the interface language (as stored when the
// tables do not know them), the scraped running time; " · " between.
QString videoHeadFactsLine(const VideoItem& item);
// The file section's movie cell: the year and the first genre in the interface language, " · " between.
QString videoMovieFact(const VideoItem& item);
// Where the metadata came from, in words: a text as it stands, a record by its kind and file, "none" when unset.
QString videoSourceFact(const std::optional<Json>& source);
// The head's badges: the code, then the technical flags.
QStringList videoHeadBadges(const VideoItem& item);

// Mbps from size and duration; 0 when either is missing or below 1.
double videoBitRateMbps(const VideoItem& item);
// "4K", "1080P", "720P", or "—" without a height.
QString videoResolutionClass(const VideoItem& item);

}  // namespace nas
