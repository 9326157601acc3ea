#pragma once

#include <QMap>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace nas::backup {

// The MD5 of a whole local file as 32 lower-case hexadecimal digits, read on a worker thread; none when it cannot
// be read.
QCoro::Task<std::optional<QString>> md5OfFile(QString path);

// The MD5 of a server file, streamed from `url` into the digest (nothing is kept or written). `headers` go with
// the request; redirects are not followed. None on any failure.
class RemoteDigest {
public:
    RemoteDigest();
    ~RemoteDigest();
    QCoro::Task<std::optional<QString>> md5Of(QUrl url, QMap<QString, QString> headers);

private:
    std::unique_ptr<QNetworkAccessManager> _network;
};

// 32 hexadecimal digits.
bool isMd5Text(const QString& text);

}  // namespace nas::backup
