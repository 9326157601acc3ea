/*
 * Computes MD5 digests of local files and of files on the server, so that the two can be compared
 * as equal hexadecimal text. Local files are read on the background pool, while server files are
 * hashed piece by piece as the reply arrives. lookup() tells a missing file from a failed request,
 * and md5Of() folds both into no value.
 */
#include "features/photo/backup/engine/backup_digest.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/background_work.h"
#include "nas_core/api/errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

namespace nas::backup {
namespace {

std::optional<QString> digestOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Reads the device to its end in pieces; a read error gives no digest instead of one for part
    // of the file.
    if (!hash.addData(&file)) return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

QCoro::Task<std::optional<QString>> md5OfFile(QString path) {
    QFuture<std::optional<QString>> reading = QtConcurrent::run(nas::backgroundWork(), &digestOfFile, path);
    co_return co_await reading;
}

RemoteDigest::RemoteDigest() : _network(std::make_unique<QNetworkAccessManager>()) {}
RemoteDigest::~RemoteDigest() = default;

QCoro::Task<std::optional<QString>> RemoteDigest::md5Of(QUrl url, QMap<QString, QString> headers) {
    const RemoteFile file = co_await lookup(std::move(url), std::move(headers));
    co_return file.state == RemoteFile::State::held ? std::optional<QString>(file.md5) : std::nullopt;
}

QCoro::Task<RemoteFile> RemoteDigest::lookup(QUrl url, QMap<QString, QString> headers) {
    QNetworkRequest request(url);
    // A redirect comes back as its own 3xx status, which the checks below turn into a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    std::unique_ptr<QNetworkReply> reply(_network->get(request));
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Md5);
    QNetworkReply* raw = reply.get();
    // Hashing each piece as it arrives keeps the file out of memory. The handler shares ownership
    // of the hash.
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, hash] { hash->addData(raw->readAll()); });
    // Ten minutes cover the whole transfer, not just the first byte.
    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished(std::chrono::minutes(10));
    RemoteFile file;
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested first because Qt also reports a 404 as a reply error, which would otherwise end as a
    // failure below.
    if (raw->isFinished() && status == 404) {
        file.state = RemoteFile::State::absent;
    } else if (!raw->isFinished()) {
        file.failure = std::make_exception_ptr(TransportError(TransportError::Kind::HeadTimeout, QStringLiteral("no answer in time")));
    } else if (status == 0) {
        // Status 0 means that no HTTP status line was received.
        file.failure = std::make_exception_ptr(TransportError(TransportError::Kind::ConnectionFailed, raw->errorString()));
    } else if (raw->error() != QNetworkReply::NoError || status != 200) {
        // Also reached by a transfer that broke off after a 200, so a partial body never yields a
        // digest.
        file.failure = std::make_exception_ptr(ApiError(status, {}, {}));
    } else {
        // Takes in bytes still buffered since the last readyRead before the digest is closed.
        hash->addData(raw->readAll());
        file.state = RemoteFile::State::held;
        file.md5 = QString::fromLatin1(hash->result().toHex());
    }
    co_return file;
}

}  // namespace nas::backup
