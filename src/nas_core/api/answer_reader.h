#pragma once

#include "nas_core/api/transport.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QThreadPool;

namespace nas {

// The threads that decode and read the server's answers: their own, so that an answer never waits behind the
// pictures the background pool decodes for the page before.
QThreadPool* answerReaders();

// Answers up to this size are decoded and read on the caller's thread; a larger one would hold the event loop for
// longer than handing it to a worker costs.
inline constexpr qsizetype kInlineAnswerBytes = 4096;

// Runs `read` over a received answer (decoding it and reading it into values): on the calling thread for a body of
// at most kInlineAnswerBytes, else on a thread of answerReaders(), from where what it raises comes back. The caller
// resumes on its own thread. `read` touches nothing shared but what it fills in for the caller, who waits for it.
QCoro::Task<void> readAnswer(ApiResponse response, std::function<void(const ApiResponse&)> read);

}  // namespace nas
