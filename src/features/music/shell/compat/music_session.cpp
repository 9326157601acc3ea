/*
 * Resolves the session behind every address and token read, so a switch takes effect at the next
 * call.
 */
#include "features/music/shell/compat/music_session.h"

#include "features/music/shell/compat/compat_api.h"

#include "core/api_session.h"

namespace nas::music {
namespace {
ApiSession* g_session = nullptr;
}

ApiSession& musicSession() { return g_session ? *g_session : ApiSession::instance(); }

// The pointer is not owned: the session must outlive its installation. It is switched before the
// connections are closed.
void setMusicSession(ApiSession* session) {
    g_session = session;
    CompatApi::closeConnections();
}

QString musicBaseUrl() { return musicSession().baseUrl(); }

QString musicRawToken() { return musicSession().token().value_or(QString()); }

QString musicToken() { return musicSession().token().value_or(QString()).trimmed(); }

}  // namespace nas::music
