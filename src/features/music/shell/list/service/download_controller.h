#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>

namespace nas::music {

// Saves server files to the download folder, one batch at a time and one file after another. Lives from the
// first download to the end of the run.
class DownloadController {
public:
    // Saves one file under a name; answers whether it was saved. The default is downloadRemoteFile.
    using SaveFile = std::function<QCoro::Task<bool>(QString path, QString saveAs)>;

    static DownloadController& instance();

    bool busy() const { return _busy; }
    // Saves each path in order and answers how many were saved. Nothing happens (0) for no paths or while a
    // batch runs: a second request is ignored, not queued. Two files of one batch with the same name do not
    // overwrite each other: the later ones become "name (2).ext", "name (3).ext", ...
    QCoro::Task<int> handleDownload(QStringList paths);

    void setSaveFileForTest(SaveFile save) { _save = std::move(save); }

private:
    bool _busy = false;
    SaveFile _save;
};

// `name`, or, when the batch already wrote a file of that name (letter case aside), the first free
// "base (n).ext" from n = 2.
QString nameFreeInBatch(const QString& name, const QSet<QString>& takenFolded);

struct MusicDownloadOutcome {
    int saved = 0;
    int failed = 0;
};

// Hands the paths to the download controller; how many songs were saved and how many could not be (none of
// either for a batch dropped while another runs).
QCoro::Task<MusicDownloadOutcome> submitMusicDownload(QStringList paths);

}  // namespace nas::music
