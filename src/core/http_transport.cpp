/*
 * Sends API requests over the network and turns each outcome into an ApiResponse or a
 * TransportError. send picks one of two paths by mayResend: reading methods go through the shared
 * QNetworkAccessManager under a ReplyWatch, all others through sendOnce on a OneShotExchange. On
 * the first path the watch records how the wait ended, and send judges size, time-outs, broken
 * streams and status in that order. abortAll reaches both kinds of exchange through their QObject
 * parents, _client and _exchanges.
 */
#include "core/http_transport.h"

#include "core/client_headers.h"
#include "core/one_shot_exchange.h"
#include "core/reply_abort.h"
#include "core/reply_transport_error.h"
#include "nas_core/api/errors.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace nas {
namespace {

// Follows one reply: the first timer runs until the head arrives, the second until the body is complete. An
// answer that declares or delivers more than the body limit is cut off as soon as that shows.
class ReplyWatch : public QObject {
    Q_OBJECT
public:
    // Pending also serves as the flag that the watch is still open; once another value is set, it
    // stays.
    enum class Outcome { Pending, Finished, HeadTimeout, BodyTimeout, TooLarge };

    // The head's clock starts here, so the time spent connecting counts towards it.
    ReplyWatch(QNetworkReply* reply, std::chrono::milliseconds timeout, qint64 maxBody)
        : _reply(reply), _timeout(timeout), _maxBody(maxBody) {
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, &ReplyWatch::onTimeout);
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyWatch::onData);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyWatch::onData);
        connect(reply, &QNetworkReply::finished, this, &ReplyWatch::onFinished);
        _timer.start(_timeout);
    }

    Outcome outcome() const { return _outcome; }
    bool pending() const { return _outcome == Outcome::Pending; }
    bool tooLarge() const {
        // Nothing reads from the reply before it has ended, so bytesAvailable is the whole body
        // received so far. A body of exactly _maxBody bytes passes.
        const QVariant declared = _reply->header(QNetworkRequest::ContentLengthHeader);
        return (declared.isValid() && declared.toLongLong() > _maxBody) || _reply->bytesAvailable() > _maxBody;
    }

signals:
    void done();

private:
    void onData() {
        // Signals may still come after the outcome is settled; they must not restart the timer.
        if (!pending()) return;
        if (tooLarge()) {
            finish(Outcome::TooLarge);
            abortUnlessFailing(_reply);
            return;
        }
        if (_headSeen) return;
        _headSeen = true;
        _timer.start(_timeout);  // the body gets a time-out of its own
    }
    void onFinished() { finish(Outcome::Finished); }
    void onTimeout() {
        // One timer serves both phases, and _headSeen tells which of them ran out.
        finish(_headSeen ? Outcome::BodyTimeout : Outcome::HeadTimeout);
        abortUnlessFailing(_reply);
    }
    // The first outcome wins. Aborting a reply makes it emit finished, and onFinished would
    // otherwise turn a time-out or an oversized body into Finished. The callers therefore call
    // this before they abort.
    void finish(Outcome outcome) {
        if (!pending()) return;
        _outcome = outcome;
        _timer.stop();
        emit done();
    }

    QNetworkReply* _reply;
    std::chrono::milliseconds _timeout;
    qint64 _maxBody;
    QTimer _timer;
    bool _headSeen = false;
    Outcome _outcome = Outcome::Pending;
};

// Errors after which a status may be known although the body is cut short. Other errors can belong
// to a full answer: Qt reports a 404 as ContentNotFoundError, and send returns that as a response.
bool isBroken(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProtocolFailure ||
           error == QNetworkReply::OperationCanceledError;
}

}  // namespace

HttpTransport::HttpTransport(std::chrono::milliseconds timeout)
    : _timeout(timeout), _client(std::make_unique<QNetworkAccessManager>()), _exchanges(std::make_unique<QObject>()) {
    _client->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void HttpTransport::abortAll() {
    // Replies are children of the manager that made them. Aborted from the event loop, so that the callers
    // waiting on them do not resume inside the caller of this function.
    for (QNetworkReply* reply : _client->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
        if (!reply->isFinished()) QMetaObject::invokeMethod(reply, [reply] { abortUnlessFailing(reply); }, Qt::QueuedConnection);
    for (OneShotExchange* exchange : _exchanges->findChildren<OneShotExchange*>(Qt::FindDirectChildrenOnly))
        if (!exchange->finished()) QMetaObject::invokeMethod(exchange, &OneShotExchange::abort, Qt::QueuedConnection);
}

// Also decides the path in send. The comparison ignores case, so "get" counts; PUT and DELETE do
// not, since they change things.
bool HttpTransport::mayResend(const QString& method) {
    const QString m = method.toUpper();
    return m == QLatin1String("GET") || m == QLatin1String("HEAD") || m == QLatin1String("OPTIONS");
}

// The constructor is private, which rules out make_shared. send calls shared_from_this, so a
// transport must be owned by a shared_ptr.
std::shared_ptr<HttpTransport> HttpTransport::create(std::chrono::milliseconds timeout) {
    return std::shared_ptr<HttpTransport>(new HttpTransport(timeout));
}

QCoro::Task<ApiResponse> HttpTransport::send(QString method, QUrl uri, Headers headers, std::optional<QByteArray> body,
                                             SendLimits limits) {
    auto self = shared_from_this();  // the manager must outlive the reply, whoever drops the transport meanwhile
    // No body and an empty body are sent alike.
    QByteArray payload = body.value_or(QByteArray());
    if (!mayResend(method)) {
        ApiResponse answer = co_await self->sendOnce(method, uri, headers, std::move(payload), limits);
        co_return answer;
    }
    QNetworkRequest request(uri);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt 6 allows HTTP/2 unless told otherwise.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    setClientHeaders(request);
    // Comes after the client headers, because setRawHeader replaces a header of the same name: the
    // caller's value wins.
    for (const auto& [name, value] : headers) request.setRawHeader(name.toUtf8(), value.toUtf8());
    QNetworkReply* sent = self->_client->sendCustomRequest(request, method.toLatin1(), payload);
    // Deleted through the event loop, as this coroutine may end while one of the reply's own
    // signals is being delivered.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(sent, [](QNetworkReply* r) { r->deleteLater(); });
    ReplyWatch watch(reply.get(), self->_timeout, limits.maxBodyBytes);
    // A reply that has already finished may not signal again, and waiting would then never end.
    // The outcome may still be Pending in that case.
    if (!reply->isFinished()) co_await qCoro(&watch, &ReplyWatch::done);
    // Measured once more, since a reply that finished before the wait may not have been seen by
    // the watch.
    if (watch.outcome() == ReplyWatch::Outcome::TooLarge || watch.tooLarge()) {
        abortUnlessFailing(reply.get());
        throw TransportError(TransportError::Kind::BodyTooLarge,
                             QStringLiteral("answer from %1 is longer than the %2 bytes this call accepts")
                                 .arg(uri.host())
                                 .arg(limits.maxBodyBytes));
    }

    // Time-outs come before the reply's error: the watch aborted the reply, so its error would
    // only say that it was cancelled.
    switch (watch.outcome()) {
    case ReplyWatch::Outcome::HeadTimeout:
        throw TransportError(TransportError::Kind::HeadTimeout,
                             QStringLiteral("no answer from %1 within %2 ms").arg(uri.host()).arg(self->_timeout.count()));
    case ReplyWatch::Outcome::BodyTimeout:
        throw TransportError(TransportError::Kind::BodyTimeout,
                             QStringLiteral("answer body from %1 not complete within %2 ms").arg(uri.host()).arg(self->_timeout.count()));
    default: break;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 with its body passes as a response, while a 200 whose connection closed midway throws.
    // Replies ended by abortAll throw here too.
    if (!status.isValid() || isBroken(reply->error())) throw transportErrorOf(reply.get(), uri);
    co_return ApiResponse(status.toLongLong(), reply->readAll());
}

// Takes references, so the caller must keep the arguments alive until the task ends. send does so
// by awaiting it with the values in its own frame.
QCoro::Task<ApiResponse> HttpTransport::sendOnce(const QString& method, const QUrl& uri, const Headers& headers, QByteArray body,
                                                 SendLimits limits) {
    OneShotExchange::Request request;
    request.method = method.toLatin1();
    request.url = uri;
    OneShotExchange::setHeader(request.headers, QByteArrayLiteral("User-Agent"), clientUserAgent());
    OneShotExchange::setHeader(request.headers, QByteArrayLiteral("Accept-Language"), clientAcceptLanguage());
    for (const auto& [name, value] : headers) OneShotExchange::setHeader(request.headers, name.toUtf8(), value.toUtf8());
    request.body = std::move(body);
    request.timeout = _timeout;
    request.maxBodyBytes = limits.maxBodyBytes;
    // The parent lets abortAll find the exchange while it runs; the unique_ptr ends it with this
    // call, again through the event loop.
    std::unique_ptr<OneShotExchange, void (*)(OneShotExchange*)> exchange(new OneShotExchange(std::move(request), _exchanges.get()),
                                                                          [](OneShotExchange* e) { e->deleteLater(); });
    exchange->start();
    co_await qCoro(exchange.get(), &OneShotExchange::done);
    co_return exchange->result();
}

}  // namespace nas

#include "http_transport.moc"
