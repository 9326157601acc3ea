/*
 * Derives what a video card shows from a VideoItem: addresses for its art, request headers, and
 * short texts for its details, flags and ranks. The functions keep no state; the overloads without
 * a base address or token read it from the current ApiSession at each call and pass it on. Picture
 * items are told apart first, since they take another address and another summary than videos.
 * Missing numbers and those of zero or below are treated alike throughout, as unknown.
 */
#include "features/video/cards/video_card_facts.h"

#include "core/api_session.h"
#include "features/video/labels/video_genre_labels.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"

#include <QUrl>

#include <cmath>

namespace nas {
namespace {


// Folds missing, zero and negative into 0, so callers need a single test.
qint64 positive(const std::optional<qint64>& value) { return value && *value > 0 ? *value : 0; }

// Goes by height alone, highest step first: 2159 is still 1080p, a wide film 800 high is 720p, and
// below 720 there is no label.
QString resolutionLabel(qint64 height) {
    if (height >= 2160) return QStringLiteral("4K");
    if (height >= 1080) return QStringLiteral("1080p");
    if (height >= 720) return QStringLiteral("720p");
    return {};
}

// Matches anywhere in the name and in any case, so "x265", "H265" and "HEVC" all count.
bool isHevc(const std::optional<QString>& codec) {
    if (!codec) return false;
    const QString lower = codec->toLower();
    return lower.contains(QLatin1String("265")) || lower.contains(QLatin1String("hevc"));
}

// The first genre when it is a text; a list of another shape adds nothing.
std::optional<QString> firstGenre(const VideoItem& item) {
    // Emptiness is tested first, so that index 0 exists when its type is looked at.
    if (item.genres.isEmpty() || !item.genres.json().at(0).is_string()) return std::nullopt;
    return item.genres.at(0);
}

QString rankText(const std::optional<qint64>& rank) {
    return rank && *rank >= 1 ? QString::number(*rank) : QStringLiteral("-");
}

}  // namespace

// Encodes the slash and the ampersand too: "/a b&c" becomes "%2Fa%20b%26c", so a path can't end
// its parameter early. The result is plain ASCII, which makes the Latin-1 conversion lossless.
QString videoQueryEncoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

bool isPicture(const VideoItem& item) { return item.mediaType == QLatin1String("image"); }

QString videoPosterUrl(const QString& baseUrl, const VideoItem& item, const QString& kind, int size) {
    // Pictures come before the art test, so `hasArt`, `kind` and `size` have no effect on them;
    // their thumbnail size is fixed.
    if (isPicture(item)) return baseUrl + QStringLiteral("/api/v1/files/thumb?path=") + videoQueryEncoded(item.path) + QStringLiteral("&size=720");
    if (!item.hasArt) return baseUrl + QStringLiteral("/api/v1/video/poster?id=") + videoQueryEncoded(item.id);
    QString url = baseUrl + QStringLiteral("/api/v1/video/art?id=") + videoQueryEncoded(item.id) + QStringLiteral("&kind=") + videoQueryEncoded(kind);
    // With size 0, the default, the parameter is left out altogether.
    if (size >= 1) url += QStringLiteral("&size=") + QString::number(size);
    return url;
}

QString videoPosterUrl(const VideoItem& item, const QString& kind, int size) {
    return videoPosterUrl(ApiSession::instance().baseUrl(), item, kind, size);
}

QMap<QString, QString> videoArtHeaders(const std::optional<QString>& token) {
    if (!token) return {};
    return {{QStringLiteral("authorization"), QStringLiteral("Bearer ") + *token}};
}

// The token is read at the call, so a map kept from earlier still holds the token of that time.
QMap<QString, QString> videoArtHeaders() { return videoArtHeaders(ApiSession::instance().token()); }

QString videoMetaLine(const VideoItem& item) {
    QStringList parts;
    if (isPicture(item)) {
        const qint64 width = positive(item.width), height = positive(item.height);
        // Both sides must be known; one alone adds nothing.
        if (width > 0 && height > 0) parts << QStringLiteral("%1×%2").arg(width).arg(height);
        if (item.size > 0) parts << ui::formatBytes(item.size);
        return parts.join(QStringLiteral(" · "));
    }
    if (const qint64 year = positive(item.year)) parts << QString::number(year);
    if (const QString resolution = resolutionLabel(positive(item.height)); !resolution.isEmpty()) parts << resolution;
    if (isHevc(item.videoCodec)) parts << QStringLiteral("H.265");
    // Rounded to the nearest minute: 7,680,000 ms gives 128, 30,000 ms gives 1, and 29,999 ms
    // gives 0 and is left out.
    if (const qint64 minutes = std::llround(double(positive(item.durationMs)) / 60000.0); minutes > 0)
        parts << tr(QStringLiteral("video.detail.minutes"), {{QStringLiteral("count"), minutes}});
    if (const auto genre = firstGenre(item)) parts << genreLabel(*genre);
    return parts.join(QStringLiteral(" · "));
}

QStringList videoFlagsOf(const VideoItem& item) {
    QStringList flags;
    // Taken from the item's own flag, not from its height as in the summary line, so the two can
    // differ.
    if (item.is4k) flags << QStringLiteral("4K");
    // The order decides: an item marked both Dolby Vision and HDR10 shows only "DV".
    if (item.dolbyVision) flags << QStringLiteral("DV");
    else if (item.hdr10plus) flags << QStringLiteral("HDR10+");
    else if (item.hdr10) flags << QStringLiteral("HDR");
    else if (item.hlg) flags << QStringLiteral("HLG");
    if (item.dolbyAtmos) flags << QStringLiteral("Atmos");
    return flags;
}

// Ranks of 0 or below are skipped before comparing, otherwise they would win as the smallest: 0,
// 12 and 5 give 5.
std::optional<qint64> videoBestRank(const VideoItem& item) {
    std::optional<qint64> best;
    for (const auto& rank : {item.rankDaily, item.rankWeekly, item.rankMonthly})
        if (rank && *rank > 0 && (!best || *rank < *best)) best = *rank;
    return best;
}

QString videoRankDetail(const VideoItem& item) {
    return tr(QStringLiteral("video.card.rankDetail"), {{QStringLiteral("daily"), rankText(item.rankDaily)},
                                                         {QStringLiteral("weekly"), rankText(item.rankWeekly)},
                                                         {QStringLiteral("monthly"), rankText(item.rankMonthly)}});
}

}  // namespace nas
