/*
 * Rebuilds a base URL from scheme, host, port and path so that different spellings of one server
 * compare equal as text.
 */
#include "core/server_address.h"

#include <QUrl>

namespace nas {

namespace {

QString withoutTrailingSlashes(QString text) {
    while (text.endsWith('/')) text.chop(1);
    return text;
}

}  // namespace

QString normalizedServerUrl(const QString& url) {
    const QString trimmed = url.trimmed();
    const QUrl parsed(trimmed, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty()) return withoutTrailingSlashes(trimmed);
    const QString scheme = parsed.scheme().toLower();
    // Other schemes have no default here and get a port only when the URL names one.
    const int defaultPort = scheme == "https" ? 443 : scheme == "http" ? 80 : -1;
    const int port = parsed.port(defaultPort);
    QString text = scheme + "://" + parsed.host().toLower();
    if (port >= 0) text += ':' + QString::number(port);
    return text + withoutTrailingSlashes(parsed.path(QUrl::FullyEncoded));
}

bool sameServer(const QString& a, const QString& b) { return normalizedServerUrl(a) == normalizedServerUrl(b); }

}  // namespace nas
