#pragma once

#include "nas_core/api/errors.h"

#include <QUrl>

class QNetworkReply;

namespace nas {

// The transport failure of a reply that ended in a network error, of the kind the error is (cannot connect, broken
// stream, other); its text names the address without query or user info, for the log.
TransportError transportErrorOf(QNetworkReply* reply, const QUrl& uri);

}  // namespace nas
