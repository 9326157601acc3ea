#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nas {

// The listing takes and answers absolute paths ("/a/b"); the file operations take paths below the root ("a/b").

// Absolute path of `name` inside the folder `current`.
QString filesFullPathOf(const QString& current, const QString& name);
// Root-relative path of `name` inside the folder `current`.
QString filesRelativePathOf(const QString& current, const QString& name);
// The non-empty pieces of a path.
QStringList filesSegmentsOf(const QString& path);
// The folder above `path`; "/" for a top-level folder. Only for paths other than "/" and "".
QString filesParentOf(const QString& path);

// One breadcrumb: its label and the folder it opens.
struct FilesCrumb {
    QString label;
    QString path;
    bool operator==(const FilesCrumb&) const = default;
};
// The root crumb (labelled `rootLabel`) followed by one crumb per segment of `path`.
std::vector<FilesCrumb> filesCrumbsOf(const QString& path, const QString& rootLabel);

// Whether a typed name can name one entry of the current folder: not "." or "..", no "/" or "\".
bool isPlainEntryName(const QString& name);

// One search hit as the results dialog shows it.
struct FilesSearchHit {
    QString path;
    qint64 size = 0;
    bool operator==(const FilesSearchHit&) const = default;
};
// The hits of a search answer: "items" missing counts as none, a non-list throws FormatError; elements that are
// not objects are skipped.
std::vector<FilesSearchHit> filesSearchHitsOf(const Json& answer);

// The message for an index answer: `reusedText` when "reused" is true, else `startedText`.
QString filesIndexMessageOf(const Json& answer, const QString& reusedText, const QString& startedText);

// A caught failure, or none (a task cannot yield a bare exception_ptr).
struct FilesFailure {
    std::exception_ptr error;
    explicit operator bool() const { return bool(error); }
};

// Whether a caught failure is the server answering 404.
bool isNotFoundFailure(const std::exception_ptr& error);

}  // namespace nas
