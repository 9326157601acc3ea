#pragma once

#include <QMap>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QWidget;

namespace nas {

class ApiSession;

// Saves one server file where the user chooses. The body streams into a file of its own beside the target
// ("<target>.part", or a numbered variant when that name is taken) and replaces the target in one step once it is
// complete, so an older file there stays whole until then; any failure removes that file and leaves the target
// as it was. Files this did not create are never emptied or deleted.
struct PhotoDownloadOptions {
    // Longest wait for the answer's head and then for each further piece of the body.
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(60);
};

class PhotoDownload {
public:
    using Options = PhotoDownloadOptions;

    // Asks for the target (proposing `suggestedName` made safe as a file name), then downloads `url` with the
    // session's authorisation. The saved path, or none when the user cancelled the dialog (nothing is sent then).
    // Failures raise nas::Error with the text the callers show.
    static QCoro::Task<std::optional<QString>> save(QWidget* parent, const ApiSession& session, QString suggestedName, QUrl url,
                                                    Options options = {});

    // Downloads `url` into `target`. `headers` go only to `origin` (same scheme, host and port), and redirects
    // are followed only within the origin of `url`.
    static QCoro::Task<void> download(QUrl url, QUrl origin, QMap<QString, QString> headers, QString target, Options options = {});

    // A file name for the save dialog: no folder part, no characters that file systems refuse; never empty.
    static QString safeFileName(const QString& suggestedName);
};

}  // namespace nas
