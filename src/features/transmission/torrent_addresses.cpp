/*
 * Builds two addresses from the server's base URL: a poster through the image endpoint, and the
 * torrent web interface with its ticket. Values put into a query are percent-encoded first.
 */
#include "features/transmission/torrent_addresses.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/url_join.h"

namespace nas {
namespace {

QString withoutTrailingSlashes(QString url) {
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}

QString uriComponent(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

QString torrentPosterUrl(const QString& baseUrl, const QString& posterPath) {
    return withoutTrailingSlashes(baseUrl) + QStringLiteral("/api/v1/discover/image?path=") + uriComponent(posterPath) +
           QStringLiteral("&size=w185");
}

std::optional<QUrl> torrentWebUiUrl(const QString& baseUrl, const QString& webPath, const QString& ticket) {
    const QString base = withoutTrailingSlashes(baseUrl.trimmed());
    QString address;
    try {
        address = joinServerUrl(base, webPath.isEmpty() ? QStringLiteral("/transmission/web/") : webPath);
    } catch (const FormatError&) {
        return std::nullopt;
    }
    if (!ticket.isEmpty()) address += QStringLiteral("?t=") + uriComponent(ticket);
    const QUrl url(address);
    // Compared after parsing, since the joined text alone does not show which host it names. One
    // differing part yields no URL.
    const QUrl server(base);
    // The ticket must only ever reach the server that issued it.
    if (!url.isValid() || !server.isValid() || url.scheme() != server.scheme() || url.host() != server.host() ||
        url.port() != server.port() || url.userInfo() != server.userInfo())
        return std::nullopt;
    return url;
}

}  // namespace nas
