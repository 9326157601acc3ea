#include "features/photo/backup/engine/backup_digest.h"
#include "nas_core/api/background_work.h"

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
    if (!hash.addData(&file)) return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

QCoro::Task<std::optional<QString>> md5OfFile(QString path) {
    QFuture<std::optional<QString>> reading = QtConcurrent::run(nas::backgroundWork(), &digestOfFile, path);
    co_return co_await reading;
}

bool isMd5Text(const QString& text) {
    if (text.size() != 32) return false;
    for (const QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) return false;
    return true;
}

RemoteDigest::RemoteDigest() : _network(std::make_unique<QNetworkAccessManager>()) {}
RemoteDigest::~RemoteDigest() = default;

QCoro::Task<std::optional<QString>> RemoteDigest::md5Of(QUrl url, QMap<QString, QString> headers) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    std::unique_ptr<QNetworkReply> reply(_network->get(request));
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Md5);
    QNetworkReply* raw = reply.get();
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, hash] { hash->addData(raw->readAll()); });
    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished(std::chrono::minutes(10));
    if (!raw->isFinished() || raw->error() != QNetworkReply::NoError ||
        raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    hash->addData(raw->readAll());
    co_return QString::fromLatin1(hash->result().toHex());
}

}  // namespace nas::backup
