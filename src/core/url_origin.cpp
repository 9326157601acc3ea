/*
 * Compares two URLs by scheme, host and effective port.
 */
#include "core/url_origin.h"

namespace nas {

namespace {

int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // Other schemes without a port give -1, so two of them still match on port.
    const int fallback = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return url.port(fallback);
}

}  // namespace

bool sameOrigin(const QUrl& a, const QUrl& b) {
    // Testing one host is enough: an empty second host then differs from it.
    if (!a.isValid() || !b.isValid() || a.host().isEmpty()) return false;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

}  // namespace nas
