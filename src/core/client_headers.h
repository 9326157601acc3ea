#pragma once

#include <QByteArray>

class QNetworkRequest;

namespace nas {

// Qt's HTTP layer gives every request that lacks them a browser's "User-Agent: Mozilla/5.0" and an
// "Accept-Language" taken from the system locale, and it has no switch to leave them out. So every request of the
// client names both itself: the program, and the language of its interface.
QByteArray clientUserAgent();
QByteArray clientAcceptLanguage();
// Sets both on a request; headers the caller sets afterwards replace them.
void setClientHeaders(QNetworkRequest& request);

}  // namespace nas
