#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

namespace nas {

// The token dialog's scope field: split at every comma, pieces trimmed, empty pieces dropped, in typed order.
QStringList splitTokenScopes(const QString& field);
// The lifetime field in days: trimmed, decimal digits with an optional sign, or hexadecimal digits after "0x";
// 0 when it does not parse.
qint64 parseLifetimeDays(const QString& field);

// The create body {uid, name, scopes, expiresInDays} from the dialog's three fields.
Json tokenCreateBody(const QString& uid, const QString& name, const QString& scopes, const QString& lifetime);

// A token row's second line: scopes, created, last used or never used, and the expiry when there is one.
QString tokenSubtitle(const Json& token);
// A token row's title: the name, and " · " and the revoked text when revoked.
QString tokenTitle(const Json& token);

}  // namespace nas
