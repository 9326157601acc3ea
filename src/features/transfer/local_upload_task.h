#pragma once

#include "nas_core/api/errors.h"

#include <QByteArray>
#include <QString>

#include <optional>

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
    QString sessionId;
    qint64 size = 0;
    qint64 totalChunks = 1;
    bool cancelled = false;
    bool paused = false;
    bool completed = false;
    bool running = false;
    std::optional<QString> error;

    const QString& name() const { return file.name(); }
    // The folder without trailing "/", then "/" and the file name.
    QString remotePath() const;
    bool isPending() const { return !running && !completed && !cancelled && !paused && !error; }
};

}  // namespace nas
