#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nas::music {

// Saves one server file into the download folder ("VidiZovDownload" in the documents folder unless another is
// set) under the last segment of its path. The body goes to "<name>.part", renamed only once it is whole; a
// failure leaves an earlier copy as it was. Names that cannot be files (".", "..", names invalid on Windows)
// are refused without a request. `saveAs`, when given, is the name to save under instead (checked alike).
// Never throws.
QCoro::Task<bool> downloadRemoteFile(QString path, QString saveAs = {});

// The folder files are saved to; an empty text restores the default.
void setMusicDownloadFolder(const QString& folder);
QString musicDownloadFolder();

// The last segment of a server path when it can be a file name here, else empty.
QString downloadFileNameOf(const QString& serverPath);

}  // namespace nas::music
