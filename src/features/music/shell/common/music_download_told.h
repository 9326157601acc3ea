#pragma once

#include <QStringList>
#include <qcoro/qcorotask.h>

namespace nas::music {

// Downloads the songs at `paths` into the download folder, and tells in a toast how many were saved and where (with
// a button that opens the folder) and how many could not be.
QCoro::Task<void> downloadMusicAndTell(QStringList paths);

}  // namespace nas::music
