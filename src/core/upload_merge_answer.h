#pragma once

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_value.h"
#include "nas_core/api/models/files.h"

#include <QString>

#include <optional>

namespace nas {

// The server did not store an upload as asked: it refused the merge, kept a file of its own, stored another path
// or size, or does not hold what was sent. The message says which, with the server's reason when it gave one.
class UploadNotStoredError : public Error {
public:
    // `code` names what happened without words ("upload_refused"); `text` says it in the language on screen.
    UploadNotStoredError(QString code, const QString& text, QString reason = {})
        : Error(text), _code(std::move(code)), _reason(std::move(reason)) {}
    // As a record keeps it: the code, and the server's reason when it gave one.
    QString stored() const { return _reason.isEmpty() ? _code : _code + QStringLiteral(": ") + _reason; }

private:
    QString _code;
    QString _reason;
};

// The failure of a merge that stored something else than was sent at `path` (the content check does not find it).
UploadNotStoredError unprovenUpload(const QString& path);

// The words for a failure kept in its stored form ("upload_<what>" and the server's reason); none for other text.
std::optional<QString> notStoredText(const QString& stored);

// Reads a merge answer: the file counts as stored only when the answer says `ok` true, not skipped, and names the
// path and size that were asked. Raises UploadNotStoredError otherwise, and RecordTypeError for an answer that says
// it stored the file in a form that cannot be read.
FilesMergeResponse storedByMerge(const Json& answer, const QString& path, qint64 size);

}  // namespace nas
