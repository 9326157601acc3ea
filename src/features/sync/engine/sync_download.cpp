/*
 * Fetches one file over HTTP into a temporary file and moves it over the target only when the
 * body's length matches both the Content-Length header, if there is one, and the plan. The
 * coroutine drains the reply in blocks and, once nothing is buffered, sleeps until the pump
 * reports the next reply event. The target object must be prepared, opened and committed in that
 * order. Each failed check throws, and unwinding lets that object's destructor remove the
 * temporary file.
 */
#include "features/sync/engine/sync_download.h"

#include "core/client_headers.h"
#include "core/coalesced_wake.h"
#include "core/reply_transport_error.h"
#include "features/sync/engine/sync_download_target.h"
#include "features/sync/engine/sync_local_entry.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace nas {
namespace {

// Wakes the download loop on any reply event and aborts the reply when a time limit passes.
class ReplyPump : public QObject {
public:
    // One timer serves all stages in turn, and each arm() restarts it. The body limit therefore
    // measures silence, not total time: with 120 s, an hour-long transfer passes as long as no gap
    // reaches 120 s.
    ReplyPump(QNetworkReply* reply, const SyncDownloadLimits& limits) : _reply(reply), _limits(limits) {
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] {
            // Recorded before the abort, because aborting finishes the reply and wakes the loop,
            // which then has to find the reason in expired().
            _expired = _stage;
            _reply->abort();
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] { arm(QStringLiteral("response head"), _limits.head); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { bodyActivity(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            bodyActivity();
            _wake.poke();
        });
        connect(reply, &QNetworkReply::finished, this, [this] {
            _timer.stop();
            _wake.poke();
        });
        arm(QStringLiteral("connection"), _limits.connect);
    }
    // Empty unless a limit expired.
    const QString& expired() const { return _expired; }
    // Completes after the reply's next event.
    CoalescedWake::Awaiter next() { return _wake.next(); }

private:
    void arm(const QString& stage, std::chrono::milliseconds limit) {
        _stage = stage;
        _timer.start(limit);
    }
    void bodyActivity() { arm(QStringLiteral("body data"), _limits.bodyStall); }

    // Not owned. downloadToFile declares the pump after the reply, so the pump is destroyed first.
    QNetworkReply* _reply;
    SyncDownloadLimits _limits;
    QTimer _timer;
    QString _stage;
    QString _expired;
    CoalescedWake _wake;
};

// A body longer or shorter than the plan says (a proxy's page, an empty answer, a cut file) is not the file.
TransportError wrongSize(qint64 received, qint64 planned) {
    return TransportError(TransportError::Kind::BrokenStream,
                          QStringLiteral("download is %1 bytes, the plan says %2").arg(received).arg(planned));
}

}  // namespace

// A rename that takes the place of an existing target. Errors come back as false instead of an
// exception, and the paths go over in the platform's native form: wide characters on Windows,
// encoded bytes elsewhere.
bool replaceFile(const QString& source, const QString& target) {
    std::error_code ec;
#ifdef Q_OS_WIN
    std::filesystem::rename(std::filesystem::path(source.toStdWString()), std::filesystem::path(target.toStdWString()), ec);
#else
    std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), ec);
#endif
    return !ec;
}

QCoro::Task<void> downloadToFile(SyncDownloadRequest request) {
    // Declared before `temp`, so on a throw the file is closed first and the destructor here then
    // removes it.
    SyncDownloadTarget target(request.root, request.rel);
    const QString tempPath = target.tempPath();
    target.prepare();

    QNetworkAccessManager client;
    // A redirect is not followed: a 302 fails the status check below, and the token goes to the
    // requested address alone.
    client.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest httpRequest(request.url);
    setClientHeaders(httpRequest);
    httpRequest.setRawHeader("authorization", "Bearer " + request.token.toUtf8());
    httpRequest.setRawHeader("accept", "*/*");
    httpRequest.setTransferTimeout(0);  // our own limits below
    std::unique_ptr<QNetworkReply> reply(client.get(httpRequest));
    reply->setReadBufferSize(1 << 20);  // the network waits for the disk instead of piling up in memory
    ReplyPump pump(reply.get(), request.limits);

    QFile temp;
    bool headChecked = false;
    qint64 received = 0;
    for (;;) {
        // Runs once, at the first body bytes or at the end for an empty body, so a planned size of
        // 0 still gets its temporary file. Without any HTTP status the code goes on to the
        // transport error checks after the loop.
        if (!headChecked && (reply->bytesAvailable() > 0 || reply->isFinished())) {
            headChecked = true;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid() && status.toInt() != 200) throw SyncError(QStringLiteral("HTTP %1").arg(status.toInt()));
            target.openTemp(temp);
        }
        if (headChecked && reply->bytesAvailable() > 0) {
            const QByteArray block = reply->read(256 * 1024);
            if (request.checkCancel) request.checkCancel();
            // Compared by subtraction before anything is written: with 1000 planned and 900
            // received, a block of 150 exceeds the remaining 100 and fails as 1050 bytes.
            if (block.size() > request.plannedSize - received) throw wrongSize(received + block.size(), request.plannedSize);
            if (temp.write(block) != block.size())
                throw SyncFsError(QStringLiteral("cannot write %1: %2").arg(tempPath, temp.errorString()), tempPath);
            received += block.size();
            if (request.onProgress) request.onProgress(block.size());
            continue;
        }
        // Tested only when the buffer is empty, so bytes that arrive together with the end of the
        // reply are still written.
        if (reply->isFinished()) break;
        co_await pump.next();
    }
    // Comes first because the abort after a time limit also leaves an error on the reply, which
    // would hide the stage that timed out.
    if (!pump.expired().isEmpty()) throw TransportError(TransportError::Kind::HeadTimeout, QStringLiteral("download timed out waiting for the %1").arg(pump.expired()));
    if (reply->error() != QNetworkReply::NoError) throw transportErrorOf(reply.get(), request.url);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != received)
        throw TransportError(TransportError::Kind::BrokenStream, QStringLiteral("download incomplete: %1 of %2 bytes").arg(received).arg(length.toLongLong()));
    // Only a short body can get here, as the loop already refused a longer one.
    if (received != request.plannedSize) throw wrongSize(received, request.plannedSize);
    if (request.beforeReplace) request.beforeReplace();
    target.commit(temp, request.mtimeMs);
}

}  // namespace nas

