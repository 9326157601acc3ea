#pragma once

#include <qcoro/qcorotask.h>

namespace nas::music {

// A music request was refused with 401 although it carried the session's token: the server may no longer accept
// the sign-in (it forgot it on a restart, or it expired). The session is asked to check it with its own probe; where
// the server refuses it there too, the session ends the sign-in as it does for any other request, and the sign-in
// page replaces the area (the saved password stays). A refusal that concerns only the music request leaves the
// session alone. One check runs at a time; the returned task completes once it has.
QCoro::Task<void> checkMusicSignInAfterRefusal();

}  // namespace nas::music
