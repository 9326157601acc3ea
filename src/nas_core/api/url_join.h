#pragma once

#include <QString>

namespace nas {

enum class AbsoluteUrls { Refuse, Allow };

// Joins a url that the server gave to the server's base address. The url must be a path that begins with a single
// "/" (so that it can never name another host); with AbsoluteUrls::Allow a url that begins with "http" is used as
// issued. Anything else raises FormatError. The base address carries no trailing "/".
QString joinServerUrl(const QString& baseUrl, const QString& url, AbsoluteUrls absolute = AbsoluteUrls::Refuse);

}  // namespace nas
