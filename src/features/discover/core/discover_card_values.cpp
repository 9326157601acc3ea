/*
 * Turns one row of server data into what a media card draws. The functions keep no state, so their
 * results can be worked out again at any time. A poster goes from posterPathOf through
 * proxiedImage to an address on the server, while score and badge each take the first case that
 * matches.
 */
#include "features/discover/core/discover_card_values.h"

#include "features/discover/core/discover_controller.h"

#include <QUrl>

namespace nas::discover {

namespace {

constexpr quint32 kGreen = 0xFF43A047;
constexpr QLatin1String kSizedImages("/t/p/");

}  // namespace

QString proxiedImage(const QString& url, const QString& size, const QString& serverBaseUrl) {
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty()) return QString();
    QString path = trimmed;
    if (const qsizetype sized = trimmed.indexOf(kSizedImages); sized >= 0) {
        // A catalogue image URL: drop its host and size segment, keep the image path.
        const QString rest = trimmed.mid(sized + kSizedImages.size());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        // For a URL ending in "/t/p/w500/x.jpg" the rest is "w500/x.jpg", its slash is at 4 and
        // the path becomes "/x.jpg". Without a slash the path is empty, and the next test returns
        // the trimmed input.
        path = slash < 0 ? QString() : rest.mid(slash);
    }
    if (!path.startsWith(QLatin1Char('/'))) return trimmed;
    QString base = serverBaseUrl;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // The slash is encoded too: "/x.jpg" goes out as "%2Fx.jpg".
    return base + QStringLiteral("/api/v1/discover/image?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path, "!*'()")) +
           QStringLiteral("&size=") + size;
}

QString posterPathOf(const Json& row) {
    const QString path = rowText(row, "poster_path");
    return path.isEmpty() ? rowText(row, "poster_url") : path;
}

QString posterOf(const Json& row, const QString& size, const QString& serverBaseUrl) {
    return proxiedImage(posterPathOf(row), size, serverBaseUrl);
}

quint32 ratingColor(double score) {
    // Tested from the top down: 7.9 fails the first test and gets green.
    if (score >= 8) return 0xFFF4511E;
    if (score >= 7) return kGreen;
    if (score >= 6) return 0xFF1E88E5;
    return 0xFF78909C;  // also for a score that does not compare (NaN)
}

StateBadge stateBadgeOf(const Json& row) {
    // Only a JSON true counts; 1 or "true" does not.
    const auto flag = [&row](const char* key) { return row.is_object() && row.value(key, Json(false)) == Json(true); };
    if (flag("owned")) return {true, QString(), kGreen};
    const QString state = rowText(row, "download_state");
    if (state == QLatin1String("downloading")) return {false, QStringLiteral("discover_downloading"), 0xFF1976D2};
    if (state == QLatin1String("downloaded")) return {false, QStringLiteral("discover_downloaded"), 0xFF455A64};
    const bool tv = rowMediaType(row) == QLatin1String("tv");
    // One card is one title: the singular name of its kind.
    return {false, tv ? QStringLiteral("discover_tv_one") : QStringLiteral("discover_movie_one"), 0x8A000000};
}

}  // namespace nas::discover
