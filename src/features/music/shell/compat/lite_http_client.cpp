#include "features/music/shell/compat/lite_http_client.h"

#include "core/coalesced_wake.h"
#include "core/stored_failure_text.h"
#include "core/log_redaction.h"
#include "core/reply_abort.h"
#include "core/reply_transport_error.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace nas::music {
namespace {

// A connection failure as the callers show it: the kind in the form the error wording reads; the detail (address,
// system text) goes to the log.
LiteHttpError connectionError(const TransportError& failure) {
    qDebug().noquote() << "[http]" << redactSecrets(failure.toString());
    return LiteHttpError(storedFailureText(failure).value_or(QStringLiteral("TransportError")), LiteHttpErrorType::connectionError);
}

}  // namespace

// One exchange: the reply, the head and idle timers, and why it ended early (cancelled or stalled).
//
// A reader waits with `co_await stream->progress()`: one coalesced wake-up for the reply's several signals in a row,
// dropped with the stream.
class ReplyStream : public QObject {
    Q_OBJECT
public:
    // Large enough that the network thread is seldom held up waiting for the reader (with 256 KB a loopback download
    // fell to about 0.6 of curl's speed), small enough that a chunk is written to disk well within a frame.
    static constexpr qint64 kReadBuffer = 2 * 1024 * 1024;

    ReplyStream(QNetworkReply* reply, std::chrono::milliseconds head, std::chrono::milliseconds idle, CancelTokenPtr token)
        : _reply(reply), _host(reply->url().host()), _idle(idle), _token(std::move(token)) {
        _reply->setReadBufferSize(kReadBuffer);  // a fast server cannot fill memory faster than the body is read
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] {
            _stalled = true;
            abortUnlessFailing(_reply);
        });
        connect(_reply, &QNetworkReply::metaDataChanged, this, &ReplyStream::onProgress);
        connect(_reply, &QNetworkReply::readyRead, this, &ReplyStream::onProgress);
        // A reader waiting when the client goes (and deletes its replies) wakes to a closed connection.
        connect(_reply, &QObject::destroyed, this, [this] { progressed(); });
        connect(_reply, &QNetworkReply::finished, this, [this] {
            _timer.stop();
            progressed();
        });
        if (_token) connect(_token.get(), &CancelToken::cancelled, this, [this] {
            abortUnlessFailing(_reply);
        });
        _timer.start(head);
    }
    ~ReplyStream() override {
        if (!_reply) return;
        abortUnlessFailing(_reply);
        _reply->deleteLater();
    }

    QNetworkReply* reply() const { return _reply; }
    bool headArrived() const { return _reply && _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); }
    // The reply has ended, or is gone with its client.
    bool ended() const { return !_reply || _reply->isFinished(); }
    bool cancelled() const { return _token && _token->isCancelled(); }

    // The error of an exchange that ended early, or none.
    std::optional<LiteHttpError> failure() const {
        if (cancelled()) return LiteHttpError(QStringLiteral("canceled"), LiteHttpErrorType::cancel);
        if (_stalled)
            return connectionError(TransportError(TransportError::Kind::BodyTimeout,
                                                  QStringLiteral("no data from %1 within %2 s").arg(_host).arg(_idle.count() / 1000.0)));
        if (!_reply) return connectionError(TransportError(TransportError::Kind::BrokenStream, QStringLiteral("the client was closed")));
        if (_reply->error() != QNetworkReply::NoError) return connectionError(transportErrorOf(_reply, _reply->url()));
        return std::nullopt;
    }

    void close() {
        _timer.stop();
        abortUnlessFailing(_reply);
    }

    // Completes after the next sign of progress (head, bytes, end, cancel).
    CoalescedWake::Awaiter progress() { return _wake.next(); }

private:
    void onProgress() {
        if (!_reply->isFinished()) _timer.start(_idle);
        progressed();
    }
    void progressed() { _wake.poke(); }

    QPointer<QNetworkReply> _reply;  // the client deletes its replies when it goes
    QString _host;
    std::chrono::milliseconds _idle;
    CancelTokenPtr _token;
    QTimer _timer;
    bool _stalled = false;
    CoalescedWake _wake;
};

void CancelToken::cancel() {
    if (_cancelled) return;
    _cancelled = true;
    emit cancelled();
}

LiteHttpError::LiteHttpError(std::optional<QString> message, LiteHttpErrorType type, std::optional<LiteHttpResponse> response)
    : Error(message.value_or(QString())), _text(std::move(message)), _type(type), _response(std::move(response)) {}

QString LiteHttpError::toString() const {
    static const char* names[] = {"cancel", "connectionError", "badResponse", "unknown"};
    return redactSecrets(QStringLiteral("LiteHttpError [%1]: %2").arg(QLatin1String(names[int(_type)]), _text.value_or(QString())));
}

QString LiteHttpResponse::header(const QString& name) const {
    const auto it = headers.constFind(name.toLower());
    return it == headers.constEnd() || it->isEmpty() ? QString() : it->first();
}

QCoro::Task<std::optional<QByteArray>> ResponseBody::next() {
    auto stream = _stream;
    while (true) {
        if (stream->cancelled()) throw LiteHttpError(QStringLiteral("canceled"), LiteHttpErrorType::cancel);
        QNetworkReply* reply = stream->reply();
        if (reply && reply->bytesAvailable() > 0) co_return reply->read(ReplyStream::kReadBuffer);
        if (stream->ended()) {
            if (auto failure = stream->failure()) throw *failure;
            co_return std::nullopt;
        }
        co_await stream->progress();
    }
}

void ResponseBody::close() { _stream->close(); }

LiteHttpClient::LiteHttpClient() : _manager(std::make_unique<QNetworkAccessManager>()) {
    _manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

LiteHttpClient::~LiteHttpClient() = default;

void LiteHttpClient::setTimeouts(std::chrono::milliseconds head, std::chrono::milliseconds idle) {
    _headTimeout = head;
    _idleTimeout = idle;
}

QCoro::Task<LiteHttpResponse> LiteHttpClient::get(QString url, LiteHttpOptions options, CancelTokenPtr cancelToken) {
    if (cancelToken && cancelToken->isCancelled()) throw LiteHttpError(QStringLiteral("canceled"), LiteHttpErrorType::cancel);
    const QUrl uri(url, QUrl::StrictMode);
    if (!uri.isValid() || (uri.scheme() != QLatin1String("http") && uri.scheme() != QLatin1String("https")))
        throw connectionError(TransportError(TransportError::Kind::Other, QStringLiteral("not an http(s) address")));
    QNetworkRequest request(uri);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (auto it = options.headers.begin(); it != options.headers.end(); ++it)
        if (it.value()) request.setRawHeader(it.key().toUtf8(), it.value()->toUtf8());
    auto stream = std::make_shared<ReplyStream>(_manager->get(request), _headTimeout, _idleTimeout, cancelToken);
    while (!stream->headArrived() && !stream->ended()) co_await stream->progress();
    if (!stream->headArrived()) {
        auto failure = stream->failure();
        throw failure ? *failure : connectionError(TransportError(TransportError::Kind::ConnectionFailed, QStringLiteral("no answer")));
    }
    LiteHttpResponse response;
    response.statusCode = stream->reply()->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& [name, value] : stream->reply()->rawHeaderPairs())
        response.headers[QString::fromLatin1(name).toLower()].append(QString::fromLatin1(value));
    const bool valid = options.validateStatus ? options.validateStatus(response.statusCode) : response.statusCode < 400;
    if (!valid) {
        stream->close();  // the refused answer's body is not read
        throw LiteHttpError(QStringLiteral("HTTP %1").arg(response.statusCode), LiteHttpErrorType::badResponse, response);
    }
    response.data = std::make_shared<ResponseBody>(stream);
    co_return response;
}

std::unique_ptr<LiteHttpClient> createLiteHttpClient() { return std::make_unique<LiteHttpClient>(); }

}  // namespace nas::music

#include "lite_http_client.moc"

#include "moc_lite_http_client.cpp"
