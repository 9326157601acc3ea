/*
 * Posts one photo, from memory or from a file on disk, as a single HTTP request and turns the
 * server's answer into the stored path. Both upload methods check the token, build the address
 * with uploadUri and hand over to send(), which sets the headers, posts the payload and waits. A
 * StallWatch bound to the reply ends that wait, either because the reply finished or because
 * nothing moved for too long. After that, a stall, a missing HTTP status and a status other than
 * 200 become exceptions, in that order, and a 200 body goes to resultPath.
 */
#include "core/photo_uploader.h"

#include "core/api_session.h"
#include "core/client_headers.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/failure_kinds.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/percent_encoding.h"
#include "nas_core/api/json/utf8.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include <memory>
#include <variant>

namespace nas {
namespace {

// The server's refusal of an upload with its own words when the body is an error record or text.
ApiError refusal(int status, const QByteArray& body) {
    // An empty body is passed on as JSON null, so the parser never sees it and the error rests on
    // the status alone.
    if (body.isEmpty()) return ApiError::fromResponse(status, Json(nullptr));
    try {
        return ApiError::fromResponse(status, parseJsonBytes(body));
    } catch (const std::exception&) {
        // A body that does not parse as JSON, such as an HTML page from a proxy, is kept as text.
        // Decoding is lenient so that stray bytes do not replace the server's refusal with a
        // decoding error.
        return ApiError::fromResponse(status, QString::fromStdString(decodeUtf8Lenient(body)));
    }
}

// Aborts the reply when neither upload nor download progress is seen for the stall time-out.
class StallWatch : public QObject {
    Q_OBJECT
public:
    StallWatch(QNetworkReply* reply, std::chrono::milliseconds stall) : _reply(reply) {
        _timer.setSingleShot(true);
        _timer.setInterval(stall);
        connect(&_timer, &QTimer::timeout, this, [this] {
            // Set before abort(), because abort() emits finished at once and done() then wakes the
            // waiting coroutine, which asks stalled().
            _stalled = true;
            _reply->abort();
        });
        // start() on a running timer restarts it, so the limit applies to each gap between signs
        // of life and not to the whole upload. With 60 s, an upload of ten minutes passes as long
        // as no gap reaches 60 s.
        connect(reply, &QNetworkReply::uploadProgress, this, [this] { _timer.start(); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this] { _timer.start(); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { _timer.start(); });
        connect(reply, &QNetworkReply::finished, this, [this] {
            _timer.stop();
            emit done();
        });
        // Started here and not at the first progress, so that a connection which never gets going
        // also counts as stalled.
        _timer.start();
    }
    bool stalled() const { return _stalled; }

signals:
    void done();

private:
    QNetworkReply* _reply;
    QTimer _timer;
    bool _stalled = false;
};

// Falls back to the requested file name when the body is empty or its "path" is absent or null. A
// string is returned as it is and another JSON value as its JSON text, so 42 gives "42". A body
// that is not UTF-8 or not an object throws FormatError, even though the server answered 200.
QString resultPath(const QByteArray& body, const QString& fileName) {
    if (body.isEmpty()) return fileName;
    if (!isValidUtf8(body.constData(), std::size_t(body.size()))) throw FormatError(QStringLiteral("upload answer is not UTF-8 text"));
    const Json answer = parseJsonBytes(body);
    if (!answer.is_object()) throw FormatError(QStringLiteral("upload answer is not a JSON object"));
    const auto path = answer.find("path");
    if (path == answer.end() || path->is_null()) return fileName;
    return path->is_string() ? jsonString(*path) : QString::fromStdString(path->dump());
}

// One request on a network client of its own, closed when the upload ends.
QCoro::Task<QString> send(QUrl uri, QString token, std::variant<QByteArray, QString> payload, QString fileName,
                          std::chrono::milliseconds stall) {
    // A line break in the token would end the authorization header early and turn the rest into a
    // header of its own.
    if (token.contains(QLatin1Char('\r')) || token.contains(QLatin1Char('\n'))) throw ArgumentError(QStringLiteral("bad session token"));
    QNetworkAccessManager client;
    QNetworkRequest request(uri);
    setClientHeaders(request);
    // Redirects are not followed, so the token and the photo go to the given address alone. A 302
    // reaches the status check below and is thrown as a refusal.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("content-type", "application/x-brimnas-upload");

    // Declared before the reply because post() reads from the open file while sending. Locals are
    // destroyed in reverse order: the watch, the reply, the file and then the client.
    std::unique_ptr<QFile> file;
    QNetworkReply* raw = nullptr;
    if (const auto* bytes = std::get_if<QByteArray>(&payload)) {
        raw = client.post(request, *bytes);
    } else {
        file = std::make_unique<QFile>(std::get<QString>(payload));
        if (!file->open(QIODevice::ReadOnly)) throw LocalFileError(QStringLiteral("cannot read %1: %2").arg(file->fileName(), file->errorString()));
        request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
        raw = client.post(request, file.get());
    }
    std::unique_ptr<QNetworkReply> reply(raw);
    StallWatch watch(reply.get(), stall);
    // Waiting on a reply that has already finished would never end, since done() follows its
    // finished signal.
    if (!reply->isFinished()) co_await qCoro(&watch, &StallWatch::done);

    // Checked before the status, because an aborted reply would otherwise be reported as a general
    // failure, or by a status that arrived before the stall. The limit is shown in seconds: 1500
    // ms reads as 1.5 s.
    if (watch.stalled()) throw TransportError(TransportError::Kind::BodyTimeout, QStringLiteral("upload stalled: nothing moved for %1 s").arg(stall.count() / 1000.0));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer came, for example when the host was not found or the
    // connection was refused.
    if (!status.isValid()) throw TransportError(TransportError::Kind::Other, QStringLiteral("upload failed: %1").arg(reply->errorString()));
    const QByteArray body = reply->readAll();
    if (status.toInt() != 200) throw refusal(status.toInt(), body);
    co_return resultPath(body, fileName);
}

}  // namespace

PhotoUploader PhotoUploader::forSession() {
    return PhotoUploader([] {
        const ApiSession& session = ApiSession::instance();
        return Target{session.baseUrl(), session.token()};
    });
}

// The two values are encoded before they are joined, so that "&" or "=" in a file name is not read
// as a separator. Strict mode then takes the text as already encoded instead of repairing it.
QUrl PhotoUploader::uploadUri(const QString& fileName, const QString& libraryId) const {
    const QString query = QStringLiteral("libraryId=") + QString::fromStdString(encodeQueryComponent(libraryId)) + QStringLiteral("&fileName=") +
                          QString::fromStdString(encodeQueryComponent(fileName));
    QUrl url(_target().baseUrl + QStringLiteral("/api/v1/photo/upload"), QUrl::StrictMode);
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QCoro::Task<QString> PhotoUploader::upload(QByteArray bytes, QString fileName, QString libraryId) const {
    const Target target = _target();
    // A missing and an empty token are treated alike, and the error comes before any network
    // client is created.
    if (!target.token || target.token->isEmpty()) throw NotSignedInError();
    co_return co_await send(uploadUri(fileName, libraryId), *target.token, std::move(bytes), fileName, _stallTimeout);
}

// Differs from upload() in the payload: a QString selects the branch of send() that opens the
// file. A file that cannot be opened gives LocalFileError before anything is sent.
QCoro::Task<QString> PhotoUploader::uploadFile(QString localPath, QString fileName, QString libraryId) const {
    const Target target = _target();
    if (!target.token || target.token->isEmpty()) throw NotSignedInError();
    co_return co_await send(uploadUri(fileName, libraryId), *target.token, std::move(localPath), fileName, _stallTimeout);
}

}  // namespace nas

#include "photo_uploader.moc"
