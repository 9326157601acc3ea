/*
 * Builds request URLs from the base URL, a fixed endpoint and percent-encoded query values. Server
 * paths pass through _clean before they are encoded, while a live photo's id is encoded as given.
 */
#include "nas_media/media_urls.h"

#include "nas_core/api/json/percent_encoding.h"

namespace nas {

QString encodeUriComponent(const QString& text) { return QString::fromStdString(encodePathSegment(text)); }

// "photos\a.jpg" becomes "/photos/a.jpg"; an empty path becomes "/".
QString MediaUrls::_clean(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
    return p;
}

QString MediaUrls::thumbnail(const QString& path, int size, std::optional<double> at) const {
    QString url = _baseUrl + QStringLiteral("/api/v1/files/thumb?path=") + encodeUriComponent(_clean(path)) + QStringLiteral("&size=") +
                  QString::number(size);
    // A missing, zero or negative time adds no parameter; 1.5 adds "&at=1.50".
    if (at && *at > 0) url += QStringLiteral("&at=") + QString::number(*at, 'f', 2);
    return url;
}

QString MediaUrls::file(const QString& path) const {
    return _baseUrl + QStringLiteral("/api/v1/files/download?path=") + encodeUriComponent(_clean(path));
}

QString MediaUrls::livePhoto(const QString& id) const { return _baseUrl + QStringLiteral("/api/v1/photo/live?id=") + encodeUriComponent(id); }

}  // namespace nas
