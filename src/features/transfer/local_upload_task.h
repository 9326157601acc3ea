#pragma once

#include "nas_core/api/errors.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nas {

// A picked file that could not be read.
class TransferReadError : public Error {
public:
    using Error::Error;
};

// A local file picked for upload (its bytes are read by the chunked upload, one chunk at a time).
class PickedFile {
public:
    explicit PickedFile(QString path);

    const QString& path() const { return _path; }
    const QString& name() const { return _name; }
    // The current length on disk; raises TransferReadError when the file cannot be read.
    qint64 length() const;

private:
    QString _path;
    QString _name;
};

// One upload that this process was asked to make.
struct LocalUploadTask {
    PickedFile file;
    QString remoteDir;
    // The name on the server when it is not the file's own (the user kept both files).
    QString serverName;
    QString sessionId;
    qint64 size = 0;
    // Bytes sent or held by the server in the upload under way (or the last one).
    qint64 transferred = 0;
    qint64 totalChunks = 1;
    bool cancelled = false;
    bool paused = false;
    bool completed = false;
    bool running = false;
    std::optional<QString> error;
    // The failure behind `error`, worded again in the language on screen whenever it is shown.
    std::exception_ptr failure;

    const QString& name() const { return file.name(); }
    // The name the file takes on the server.
    const QString& targetName() const { return serverName.isEmpty() ? file.name() : serverName; }
    // The folder without trailing "/", then "/" and the target name.
    QString remotePath() const;
    bool isPending() const { return !running && !completed && !cancelled && !paused && !error; }
};

// Tasks by key (a session id or a draft key), in the order they were stored.
using LocalUploadTasks = std::vector<std::pair<QString, std::shared_ptr<LocalUploadTask>>>;

}  // namespace nas
