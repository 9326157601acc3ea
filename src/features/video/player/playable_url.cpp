/*
 * Decides by scheme whether a server's url is used unchanged, joined to the base address or
 * refused.
 */
#include "features/video/player/playable_url.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/url_join.h"

#include <QUrl>

namespace nas {

std::optional<QString> playableUrl(const QString& baseUrl, const QString& serverUrl) {
    const QUrl url(serverUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.isValid() && !url.host().isEmpty() ? std::optional<QString>(serverUrl) : std::nullopt;
    // Only text without a scheme gets to the join, and a FormatError there becomes none instead of
    // reaching the caller.
    if (!url.scheme().isEmpty()) return std::nullopt;
    try {
        return joinServerUrl(baseUrl, serverUrl);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

}  // namespace nas
