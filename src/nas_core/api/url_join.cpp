#include "nas_core/api/url_join.h"

#include "nas_core/api/errors.h"

namespace nas {

QString joinServerUrl(const QString& baseUrl, const QString& url, AbsoluteUrls absolute) {
    if (absolute == AbsoluteUrls::Allow && url.startsWith(QLatin1String("http"))) return url;
    // "//host/x" would be read as another host; a backslash is read as "/" by some URL parsers.
    const bool plainPath = url.startsWith(QLatin1Char('/')) && !url.startsWith(QLatin1String("//")) &&
                           !url.startsWith(QLatin1String("/\\")) && !url.contains(QLatin1Char('\n')) && !url.contains(QLatin1Char('\r'));
    if (!plainPath) throw FormatError(QStringLiteral("the server gave a url that is not a path on this server: %1").arg(url));
    QString base = baseUrl;
    if (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + url;
}

}  // namespace nas
