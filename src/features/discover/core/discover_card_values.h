#pragma once

// What a media card shows, worked out from its row: the poster address, the state badge and the colour of its score.

#include "nas_core/api/json/json_value.h"

#include <QString>

namespace nas::discover {

// Poster sizes of the image proxy.
inline constexpr const char* kPosterCard = "w342";
inline constexpr const char* kPosterThumb = "w154";
inline constexpr const char* kPosterDetail = "w780";
inline constexpr const char* kPosterDetailSmall = "w500";
inline constexpr const char* kCastPhoto = "w185";

// A film-catalogue image path (a bare "/x.jpg", or a catalogue image URL with a size segment) becomes the server's
// image proxy address for `size`; any other address is returned as it is (trimmed). Empty in, empty out.
QString proxiedImage(const QString& url, const QString& size, const QString& serverBaseUrl);
// The poster of a row as the server gave it: its "poster_path", else its "poster_url".
QString posterPathOf(const Json& row);
// The poster of a row through proxiedImage.
QString posterOf(const Json& row, const QString& size, const QString& serverBaseUrl);

// The colour (ARGB) of a score: deep orange from 8, green from 7, blue from 6, else blue-grey.
quint32 ratingColor(double score);

// The badge in a card's top-left corner.
struct StateBadge {
    bool owned = false;  // a green check instead of a label
    QString labelKey;    // the label's text key (none when owned)
    quint32 color = 0;   // ARGB background
};
StateBadge stateBadgeOf(const Json& row);

}  // namespace nas::discover
