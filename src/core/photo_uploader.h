#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace nas {

// Sends one photo into a photo library in a single request (no chunking). The request has no total time limit,
// but fails once nothing has moved in either direction for `stallTimeout`.
class PhotoUploader {
public:
    struct Target {
        QString baseUrl;
        std::optional<QString> token;
    };
    using TargetProvider = std::function<Target()>;

    static constexpr std::chrono::seconds kStallTimeout{60};

    // The session's address and token at the moment of each upload.
    static PhotoUploader forSession();
    explicit PhotoUploader(TargetProvider target, std::chrono::milliseconds stallTimeout = kStallTimeout)
        : _target(std::move(target)), _stallTimeout(stallTimeout) {}

    // The server path under which the photo was stored.
    QCoro::Task<QString> upload(QByteArray bytes, QString fileName, QString libraryId) const;
    // The same, streaming the file from disk so that large files never sit in memory whole.
    QCoro::Task<QString> uploadFile(QString localPath, QString fileName, QString libraryId) const;
    QUrl uploadUri(const QString& fileName, const QString& libraryId) const;

private:
    TargetProvider _target;
    std::chrono::milliseconds _stallTimeout;
};

}  // namespace nas
