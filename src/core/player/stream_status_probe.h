#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>

namespace nas {

// The HTTP status the server answers a stream address with now (asked for its first byte, without the session's
// headers: a signed address carries its own access), or 0 when no answer came. The engine's own log cannot be relied
// on for it: the media library hands its messages to one engine instance of the process only.
QCoro::Task<int> streamStatusOf(QString url, std::chrono::milliseconds timeout);

}  // namespace nas
