#include "features/music/shell/compat/music_sign_in_check.h"

#include "core/api_session.h"
#include "features/music/shell/compat/music_session.h"

namespace nas::music {
namespace {

bool g_signInCheckRunning = false;

}  // namespace

QCoro::Task<void> checkMusicSignInAfterRefusal() {
    ApiSession& session = musicSession();
    if (g_signInCheckRunning || !session.token()) co_return;
    g_signInCheckRunning = true;
    // Held by the check itself: the session may build a new client meanwhile.
    const auto client = session.clientPtr();
    try {
        // A refused token makes the session's own answer hook end the sign-in; any other outcome changes nothing.
        co_await client->healthCheck();
    } catch (...) {
    }
    g_signInCheckRunning = false;
}

}  // namespace nas::music
