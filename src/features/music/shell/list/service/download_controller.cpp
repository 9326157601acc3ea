/*
 * Saves a list of server files one after another through a replaceable save function and counts
 * the successes. submitMusicDownload checks the busy flag, hands the batch to handleDownload and
 * splits the count into saved and failed. Only the flag and the save function outlive a batch; the
 * set of names taken is local to it.
 */
#include "features/music/shell/list/service/download_controller.h"

#include "features/music/shell/compat/download_remote_file.h"

namespace nas::music {
namespace {

// Clears the flag on every way out of the coroutine, an exception included. A copy would clear it
// early, so copying is off.
struct BusyScope {
    bool& flag;
    explicit BusyScope(bool& f) : flag(f) { flag = true; }
    ~BusyScope() { flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace

DownloadController& DownloadController::instance() {
    static DownloadController controller;
    return controller;
}

QString nameFreeInBatch(const QString& name, const QSet<QString>& takenFolded) {
    if (!takenFolded.contains(name.toCaseFolded())) return name;
    // Only the last dot splits the name: "a.tar.gz" becomes "a.tar (2).gz", while ".profile"
    // counts as having no extension and becomes ".profile (2)".
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExt = dot > 0;
    const QString stem = hasExt ? name.left(dot) : name, ext = hasExt ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
        if (!takenFolded.contains(candidate.toCaseFolded())) return candidate;
    }
}

QCoro::Task<int> DownloadController::handleDownload(QStringList paths) {
    if (paths.isEmpty() || _busy) co_return 0;
    BusyScope busyWhileRunning(_busy);
    const SaveFile save = _save ? _save : SaveFile([](QString path, QString saveAs) { return downloadRemoteFile(std::move(path), std::move(saveAs)); });
    QSet<QString> written;
    int saved = 0;
    for (const QString& path : paths) {
        const QString name = downloadFileNameOf(path);
        const QString saveAs = name.isEmpty() ? QString() : nameFreeInBatch(name, written);
        QCoro::Task<bool> saving = save(path, saveAs);
        if (!co_await std::move(saving)) continue;
        ++saved;
        // Only a saved file takes its name; after a failure the name stays free for the next file.
        written.insert(saveAs.toCaseFolded());
    }
    co_return saved;
}

QCoro::Task<MusicDownloadOutcome> submitMusicDownload(QStringList paths) {
    DownloadController& controller = DownloadController::instance();
    // A batch asked for while another runs is dropped; the running one goes on.
    if (paths.isEmpty() || controller.busy()) co_return MusicDownloadOutcome{};
    const int asked = int(paths.size());
    QCoro::Task<int> batch = controller.handleDownload(std::move(paths));
    const int saved = co_await std::move(batch);
    co_return MusicDownloadOutcome{saved, asked - saved};
}

}  // namespace nas::music
