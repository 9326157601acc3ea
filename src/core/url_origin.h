#pragma once

#include <QUrl>

namespace nas {

// Same scheme, host (both case-insensitive) and port, with the scheme's default port filled in.
bool sameOrigin(const QUrl& a, const QUrl& b);

}  // namespace nas
