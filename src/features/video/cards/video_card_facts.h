#pragma once

// What the video cards show of an item, as text: art addresses with their headers, the one-line summary, the
// technical flags and the ranking facts. Every video page uses these.

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace nas {

// The width posters are decoded at in every grid and list.
inline constexpr int kPosterDecodeWidth = 320;

struct VideoItem;

// A picture (not a video) among a library's items.
bool isPicture(const VideoItem& item);

// The art address of an item on the server at `baseUrl`: a file thumbnail for picture items, the generated poster
// for items without art, else the art of `kind` ("poster", "fanart") at `size` pixels wide when size is 1 or more.
QString videoPosterUrl(const QString& baseUrl, const VideoItem& item, const QString& kind = QStringLiteral("poster"),
                       int size = 0);
// The same against the signed-in session's server.
QString videoPosterUrl(const VideoItem& item, const QString& kind = QStringLiteral("poster"), int size = 0);

// `value` percent-encoded for a query of a server address.
QString videoQueryEncoded(const QString& value);

// The headers of every art request: the bearer authorisation when there is a token (art addresses carry none).
QMap<QString, QString> videoArtHeaders(const std::optional<QString>& token);
QMap<QString, QString> videoArtHeaders();

// "2019 · 1080p · H.265 · 128 minutes · Drama"; dimensions and size for picture items. Facts that are missing,
// zero or negative are left out; empty when none applies.
QString videoMetaLine(const VideoItem& item);

// "4K", then at most one of "DV", "HDR10+", "HDR", "HLG", then "Atmos".
QStringList videoFlagsOf(const VideoItem& item);

// The best (smallest) of the daily, weekly and monthly ranks above 0; none without one.
std::optional<qint64> videoBestRank(const VideoItem& item);
// The three ranks for the rank pill's tooltip, "-" for each that is missing.
QString videoRankDetail(const VideoItem& item);

}  // namespace nas
