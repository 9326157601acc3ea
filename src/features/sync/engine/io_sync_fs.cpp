/*
 * Gives sync its access to local files and to this computer's identity. Walks over a whole folder
 * tree run on the background pool and are awaited as futures, while sizes, chunk reads and deletes
 * work directly on the caller's thread. A failed scan or delete raises SyncFsError; a size or
 * chunk that cannot be read comes back empty instead. The device name, and the id when the
 * registry gives none, come from the host name source passed in.
 */
#include "features/sync/engine/io_sync_fs.h"

#include "features/sync/engine/sync_scan.h"
#include "nas_core/api/background_work.h"
#include "nas_core/i18n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <variant>

namespace nas {

IoSyncFs::IoSyncFs() : IoSyncFs(std::make_shared<ProcessCommandRunner>(), &IoSyncFs::systemHostName) {}

IoSyncFs::IoSyncFs(std::shared_ptr<CommandRunner> runner, HostNameSource hostName)
    : _runner(std::move(runner)), _hostName(std::move(hostName)) {}

namespace {

using ScanOutcome = std::variant<std::vector<SyncLocalEntry>, SyncFsError>;

// Hands the error back as a value, so that scan() can throw it again with its own type on the
// awaiting side. QtConcurrent does not carry an exception that is not a QException through a
// future unchanged.
ScanOutcome scanOutcome(const QString& root, const QStringList& exclude, const SyncFilterConfig& filter, const QStringList& include) {
    try {
        return scanTree(root, exclude, filter, include);
    } catch (const SyncFsError& e) {
        return e;
    }
}

void failWhenMissing(const QString& root) {
    if (!QFileInfo(root).isDir()) throw SyncFsError(root, root, sync_code::folderMissing);
}

}  // namespace

QCoro::Task<std::vector<SyncLocalEntry>> IoSyncFs::scan(QString root, QStringList exclude, SyncFilterConfig filterConfig,
                                                        QStringList include) const {
    // Thrown inside the coroutine, so the caller meets it when awaiting the task, not at the call
    // itself.
    failWhenMissing(root);
    QFuture<ScanOutcome> future = QtConcurrent::run(nas::backgroundWork(), &scanOutcome, root, exclude, filterConfig, include);
    ScanOutcome outcome = co_await future;
    // Index 1 is SyncFsError by its place in ScanOutcome; reordering the variant would break this
    // test.
    if (outcome.index() == 1) throw std::get<1>(outcome);
    co_return std::move(std::get<0>(outcome));
}

QCoro::Task<int> IoSyncFs::removeTemporaries(QString root) const {
    QFuture<int> removing = QtConcurrent::run(nas::backgroundWork(), &removeTemporaryFiles, root);
    const int removed = co_await removing;
    co_return removed;
}

std::optional<qint64> IoSyncFs::sizeOf(const QString& path) const {
    const auto st = statLocal(path);
    if (!st) return std::nullopt;
    return st->size;
}

QByteArray IoSyncFs::readChunk(const QString& path, qint64 start, qint64 end) const {
    QFile file(path);
    // The end is exclusive: start 10 and end 15 read at most the five bytes 10 to 14. An empty or
    // reversed range returns before the file is opened.
    if (end <= start || !file.open(QIODevice::ReadOnly) || !file.seek(start)) return {};
    return file.read(end - start);
}

void IoSyncFs::deleteLocal(const QString& path) const {
    const auto st = statLocal(path);
    if (!st) return;
    // Checked before the trash is tried, so that a folder now standing at this path is not removed
    // with its contents.
    if (!st->regular) throw SyncFsError(QStringLiteral("not a regular file: %1").arg(path), path);
    // The trash keeps a way back; volumes without one get a plain delete.
    if (moveFileToTrash(path)) return;
    // A failed removal counts only while the path still exists; a file that vanished in the
    // meantime is already the wanted result.
    if (!QFile::remove(path) && statLocal(path)) throw SyncFsError(QStringLiteral("cannot delete %1").arg(path), path);
}

QString IoSyncFs::systemHostName() {
    const QString env = qEnvironmentVariable("COMPUTERNAME");
    if (!env.isEmpty()) return env;
    const QString host = QHostInfo::localHostName();
    return host.isEmpty() ? QStringLiteral("device") : host;
}

QString IoSyncFs::hostName() const { return _hostName(); }

QCoro::Task<QString> IoSyncFs::resolveDeviceId() const {
    // Stored tasks carry the id this gives, so the query and its expression must not change.
    const QStringList args{QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Cryptography"),
                           QStringLiteral("/v"), QStringLiteral("MachineGuid")};
    const CommandResult result = co_await _runner->run(QStringLiteral("reg"), args, std::chrono::seconds(6));
    if (result.started && !result.timedOut) {
        static const QRegularExpression guid(QStringLiteral("MachineGuid\\s+(.{8}-.{4}-.{4}-.{4}-.{12})"));
        const auto match = guid.match(QString::fromLocal8Bit(result.standardOutput));
        if (match.hasMatch()) co_return QStringLiteral("win-") + match.captured(1).toLower();
    }
    // Reached when the command did not start, timed out or printed nothing that matches. "My-PC"
    // gives "host-my-pc".
    co_return QStringLiteral("host-") + hostName().toLower();
}

QCoro::Task<QString> IoSyncFs::resolveDeviceName() const { co_return hostName(); }

}  // namespace nas
