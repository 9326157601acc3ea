#pragma once

#include <QString>

namespace nas {

// Every upload session this client opens says it comes from the desktop.
inline const QString transferOrigin = QStringLiteral("desktop");

// "tf_<micros>_<micros mod 100000, five digits>".
QString transferSessionIdAt(qint64 micros);
// A session id for now; later than every id this process made before, so two uploads started in the same
// microsecond still get distinct ids.
QString newTransferSessionId();
// The local host name without surrounding blanks, or "Windows" when it is empty.
QString detectTransferDeviceName();

}  // namespace nas
