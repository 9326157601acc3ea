#pragma once

#include <QString>

#include <optional>

namespace nas {
class ApiSession;
}

namespace nas::music {

// The signed-in session that the music area reads at every call (server address and token). The application's
// session unless another one is installed (tests, a second window).
ApiSession& musicSession();
void setMusicSession(ApiSession* session);  // null: the application's session again

// The session's server address as stored, and its token, trimmed (empty when signed out).
QString musicBaseUrl();
QString musicToken();
// The token as stored (empty when signed out).
QString musicRawToken();

}  // namespace nas::music
