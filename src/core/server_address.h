#pragma once

#include <QString>

namespace nas {

// A base URL in one comparable form: scheme and host in lower case, the scheme's default port written out,
// no trailing "/". Text that does not parse as an absolute URL is only trimmed of trailing "/".
QString normalizedServerUrl(const QString& url);

bool sameServer(const QString& a, const QString& b);

}  // namespace nas
