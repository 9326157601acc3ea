#pragma once

#include <QMap>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace nas::backup {

// The MD5 of a whole local file as 32 lower-case hexadecimal digits, read on a worker thread; none when it cannot
// be read.
QCoro::Task<std::optional<QString>> md5OfFile(QString path);

// What the server holds at a path: a file with this digest, nothing (it answered 404), or no answer (the reason).
struct RemoteFile {
    enum class State { held, absent, failed };
    State state = State::failed;
    QString md5;
    std::exception_ptr failure;  // a transport or server error, worded where it is shown
};

// The MD5 of a server file, streamed from `url` into the digest (nothing is kept or written). `headers` go with
// the request; redirects are not followed.
class RemoteDigest {
public:
    RemoteDigest();
    ~RemoteDigest();
    QCoro::Task<RemoteFile> lookup(QUrl url, QMap<QString, QString> headers);
    // The digest; none on any failure, a missing file included.
    QCoro::Task<std::optional<QString>> md5Of(QUrl url, QMap<QString, QString> headers);

private:
    std::unique_ptr<QNetworkAccessManager> _network;
};

}  // namespace nas::backup
