#pragma once

#include <QString>

#include <optional>

namespace nas {

// The address the player may open for a url the server gave: an absolute http(s) url as issued, a path on the
// server joined to `baseUrl`; none for anything else (another scheme, a relative or host-relative url).
std::optional<QString> playableUrl(const QString& baseUrl, const QString& serverUrl);

}  // namespace nas
