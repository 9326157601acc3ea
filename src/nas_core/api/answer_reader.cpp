#include "nas_core/api/answer_reader.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace nas {

QThreadPool* answerReaders() {
    static QThreadPool readers;
    static QThreadPool* const pool = [] {
        readers.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
        // Threads are kept between answers: starting one again would be made on the UI thread that hands the answer
        // over. The pool is waited for when the application ends, as the global one is.
        readers.setExpiryTimeout(-1);
        qAddPostRoutine([] { readers.waitForDone(); });
        return &readers;
    }();
    return pool;
}

QCoro::Task<void> readAnswer(ApiResponse response, std::function<void(const ApiResponse&)> read) {
    if (response.body().size() <= kInlineAnswerBytes) {
        read(response);
        co_return;
    }
    // The worker also lets go of the answer and of what `read` decoded on its way, so that freeing them costs the
    // caller nothing either.
    auto work = [response = std::move(response), read = std::move(read)]() mutable -> std::exception_ptr {
        std::exception_ptr error;
        try {
            read(response);
        } catch (...) {
            error = std::current_exception();
        }
        read = nullptr;
        response = ApiResponse(0, {});
        return error;
    };
    // Named, not a temporary of the co_await expression: GCC mishandles such temporaries across the suspension.
    QFuture<std::exception_ptr> reading = QtConcurrent::run(answerReaders(), std::move(work));
    const std::exception_ptr error = co_await reading;
    if (error) std::rethrow_exception(error);
}

}  // namespace nas
