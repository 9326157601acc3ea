/*
 * Supplies the two headers that name the program and its interface language, and sets them on a
 * request; the locale is read on each call, with en-US for an empty one.
 */
#include "core/client_headers.h"

#include "nas_core/i18n.h"

#include <QNetworkRequest>

namespace nas {

QByteArray clientUserAgent() { return QByteArrayLiteral("VidiZovOs"); }

QByteArray clientAcceptLanguage() {
    const QString locale = I18n::instance().locale();
    return locale.isEmpty() ? QByteArrayLiteral("en-US") : locale.toLatin1();
}

void setClientHeaders(QNetworkRequest& request) {
    request.setRawHeader(QByteArrayLiteral("User-Agent"), clientUserAgent());
    request.setRawHeader(QByteArrayLiteral("Accept-Language"), clientAcceptLanguage());
}

}  // namespace nas
