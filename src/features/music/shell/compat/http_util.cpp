/*
 * Performs a JSON GET and folds its outcome into an HttpResult. Requests share one network manager
 * and one timeout setting. The reply is awaited to its end, decoded by its character set and
 * parsed. A broken exchange or a body that is not JSON gives an empty result, while an HTTP error
 * status is kept together with its body.
 */
#include "features/music/shell/compat/http_util.h"

#include "core/reply_abort.h"
#include "nas_core/api/json/json_parse.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QUrl>
#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace nas::music {
namespace {

// Read when a request is built, so a change affects later requests only.
std::chrono::milliseconds g_requestTimeout = HttpUtil::kTimeout;

QNetworkAccessManager& manager() {
    // Created on first use and never deleted, so static destruction at exit does not touch it.
    static auto* client = [] {
        auto* m = new QNetworkAccessManager;
        m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return m;
    }();
    return *client;
}

QByteArray charsetOf(const QByteArray& contentType) {
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        // Lower-cased for the comparison only; the value is cut from the original after the 8
        // characters of "charset=", so charset="GBK" gives GBK.
        if (part.toLower().startsWith("charset=")) return part.mid(8).trimmed().replace('"', "");
    }
    return {};
}

QString decodeBody(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // An unknown character set name falls through to UTF-8.
        if (decoder.isValid()) return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

}  // namespace

void HttpUtil::setTimeout(std::chrono::milliseconds timeout) { g_requestTimeout = timeout; }

QCoro::Task<HttpResult> HttpUtil::get(QString url, QMap<QString, QString> headers) {
    const QUrl uri(url, QUrl::StrictMode);
    if (!uri.isValid() || (uri.scheme() != QLatin1String("http") && uri.scheme() != QLatin1String("https"))) co_return {};
    QNetworkRequest request(uri);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(g_requestTimeout.count()));
    for (auto it = headers.begin(); it != headers.end(); ++it) request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    // deleteLater, because the coroutine may resume from within one of the reply's own signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(manager().get(request), [](QNetworkReply* r) { r->deleteLater(); });
    // A body past the limit is not read on: the answer is dropped.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [r = reply.get()](qint64 received, qint64 total) {
        // The total is -1 when the server announces no length, so the received count is checked
        // too.
        if (received > kMaxBodyBytes || total > kMaxBodyBytes) abortUnlessFailing(r);
    });
    co_await qCoro(reply.get()).waitForFinished();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Only these errors void the answer: Qt also reports an error for a status such as 404, whose
    // code and body must still reach the caller.
    if (!status.isValid() || reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::RemoteHostClosedError || reply->error() == QNetworkReply::ProtocolFailure)
        co_return {};
    HttpResult result{status.toInt(), std::nullopt};
    const QString text = decodeBody(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    if (!text.isEmpty()) {
        try {
            Json value = parseJson(text.toStdString());
            // An array or a bare value leaves data empty but keeps the status code, as an empty
            // body does.
            if (value.is_object()) result.data = std::move(value);
        } catch (const std::exception&) {
            // Not JSON: a failure as a whole.
            co_return {};
        }
    }
    co_return result;
}

}  // namespace nas::music
