/*
 * Keeps one backup's bookkeeping on disk in two forms: small JSON documents that a save rewrites
 * whole, and line logs that grow by appending. The task and the runs are answered from memory
 * after their first load, and their savers update that copy before handing the text to _io. The
 * logs are read by free functions on a background thread, and the coroutines waiting for them fill
 * the members. Await loadUnproven before markUnproven or markSettled, and loadHash before
 * saveHash.
 */
#include "features/photo/backup/engine/photo_backup_store.h"
#include "nas_core/api/background_work.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace nas::backup {
namespace {

const QString kTask = QStringLiteral("task.json");
const QString kStatus = QStringLiteral("status.json");
const QString kRuns = QStringLiteral("runs.json");
const QString kFiles = QStringLiteral("files.jsonl");
const QString kHandled = QStringLiteral("handled.jsonl");
const QString kHashes = QStringLiteral("hash.jsonl");
const QString kUnproven = QStringLiteral("unproven.jsonl");

// Gives nullopt alike for an absent document, an empty one, broken JSON and a value that is no
// object, so callers have one failure to handle. The false passed to the parser turns its
// exceptions off; broken text then comes back as a discarded value.
std::optional<Json> parsedObject(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    Json j = Json::parse(text->toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// A file that can't be opened reads the same as an empty one. It uses no member of the store, so
// the log readers can call it on a worker thread.
QString readWhole(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Each usable line of a tab-separated log: the text before the first tab (unescaped) and the text after it.
template <class F>
void forEachTabbedLine(const QString& text, F&& take) {
    for (const QString& line : nonBlankLines(text)) {
        const qsizetype tab = line.indexOf(u'\t');
        // Drops a line without a tab (-1) and one with nothing before the tab (0). A line with a
        // key and nothing after the tab is passed on, because readUnproven takes that form as a
        // settlement.
        if (tab <= 0) continue;
        // Just the first field is unescaped here; a reader whose second field was escaped must
        // undo that itself, as readUnproven does.
        take(unescapeLogField(line.left(tab)), line.mid(tab + 1));
    }
}

QSet<QString> readHandled(const QString& path) {
    QSet<QString> out;
    forEachTabbedLine(readWhole(path), [&](const QString& id, const QString& status) {
        // Other statuses are passed over but take nothing out: an id logged as success and later
        // as error stays in the set.
        if (status == QLatin1String("success") || status == QLatin1String("skipped")) out.insert(id);
    });
    return out;
}

QHash<QString, QString> readHashes(const QString& path) {
    QHash<QString, QString> out;
    // insert replaces, so the last line of a key wins over the earlier ones.
    forEachTabbedLine(readWhole(path), [&](const QString& key, const QString& digest) { out.insert(key, digest); });
    return out;
}

// The merges still to prove; the log is written again with just them when it holds more lines (no write is under
// way: this runs before the first merge of the store's first run).
QHash<QString, QString> readUnproven(const QString& path) {
    QHash<QString, QString> out;
    qsizetype lines = 0;
    forEachTabbedLine(readWhole(path), [&](const QString& server, const QString& id) {
        ++lines;
        if (id.isEmpty())
            out.remove(server);
        else
            out.insert(server, unescapeLogField(id));
    });
    // With the lines /a 1, /b 2 and then /a with an empty id, three lines leave one entry, so the
    // log shrinks to the line of /b. Equal counts mean that each line still stands and the file is
    // left alone.
    if (lines > out.size()) {
        QByteArray kept;
        for (auto it = out.cbegin(); it != out.cend(); ++it) kept += (escapeLogField(it.key()) + u'\t' + escapeLogField(it.value()) + u'\n').toUtf8();
        replaceFile(path, kept);
    }
    return out;
}

// Parses the whole log and filters by run afterwards, so the cost grows with the log and not with
// the run. File order is kept.
std::vector<BackupFileRecord> readFileRecords(const QString& path, const QString& runId) {
    std::vector<BackupFileRecord> out;
    const QString text = readWhole(path);
    if (text.isEmpty()) return out;
    for (const QString& line : nonBlankLines(text)) {
        const Json j = Json::parse(line.toStdString(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        try {
            BackupFileRecord record = BackupFileRecord::fromJson(j);
            if (record.runId == runId) out.push_back(std::move(record));
        } catch (const std::exception&) {
            // A line that is no record is skipped.
        }
    }
    return out;
}

QString runsText(const std::vector<BackupRun>& runs) {
    Json array = Json::array();
    for (const auto& r : runs) array.push_back(r.toJson());
    // The -1 writes the array without line breaks. The replace handler puts a substitute character
    // where a string holds invalid UTF-8, where the default handler would throw.
    return QString::fromStdString(array.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

QString PhotoBackupStore::directoryFor(const QString& root, const QString& origin, const QString& user) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(origin.toUtf8());
    // The separator keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would
    // feed the digest the same bytes.
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(user.toUtf8());
    // 24 hex digits are the first 12 bytes of the digest. Changing this length, or what is hashed
    // above, leads existing users to a new, empty folder.
    const QString scope = QString::fromLatin1(hash.result().toHex().left(24));
    return QDir(root).filePath(QStringLiteral("photo_backup/") + scope);
}

QString PhotoBackupStore::defaultRoot() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

BackupTask PhotoBackupStore::loadTask() {
    if (_taskCache) return *_taskCache;
    BackupTask task;
    if (const auto j = parsedObject(_io.readText(kTask))) {
        try {
            task = BackupTask::fromJson(*j);
        } catch (const std::exception&) {
            task = BackupTask{};
        }
    }
    // The default task is cached too, so a missing or unusable document is read once and not again
    // on each call.
    _taskCache = task;
    return task;
}

void PhotoBackupStore::saveTask(const BackupTask& task) {
    // The cache is set before the write, so a loadTask right after this call gives the new task
    // without waiting for the disk.
    _taskCache = task;
    _io.writeText(kTask, task.encode());
}

std::optional<BackupStatusSnapshot> PhotoBackupStore::loadStatus() {
    const auto j = parsedObject(_io.readText(kStatus));
    if (!j) return std::nullopt;
    try {
        return BackupStatusSnapshot::fromJson(*j);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QFuture<void> PhotoBackupStore::saveStatus(const BackupStatusSnapshot& snapshot) { return _io.writeText(kStatus, snapshot.encode()); }

std::vector<BackupRun> PhotoBackupStore::loadRuns() {
    if (_runsCache) return *_runsCache;
    std::vector<BackupRun> runs;
    const auto text = _io.readText(kRuns);
    if (text && !text->isEmpty()) {
        const Json j = Json::parse(text->toStdString(), nullptr, false);
        if (!j.is_discarded() && j.is_array()) {
            try {
                // An element that is no object is passed over, while a throwing one ends the loop,
                // so the runs after it are not read.
                for (const auto& e : j)
                    if (e.is_object()) runs.push_back(BackupRun::fromJson(e));
            } catch (const std::exception&) {
                // The runs read before a broken one are kept.
            }
        }
    }
    // Stable, so runs with the same start time keep the order of the file, where saveRun puts a
    // new run first.
    std::stable_sort(runs.begin(), runs.end(), [](const BackupRun& a, const BackupRun& b) { return a.startedAtMs > b.startedAtMs; });
    _runsCache = runs;
    return runs;
}

void PhotoBackupStore::saveRun(const BackupRun& run) {
    auto runs = loadRuns();
    const auto it = std::find_if(runs.begin(), runs.end(), [&](const BackupRun& r) { return r.id == run.id; });
    if (it != runs.end())
        *it = run;
    else
        runs.insert(runs.begin(), run);
    // Cuts from the back, where the oldest runs are: a new run on top of 50 makes 51, and the last
    // one goes.
    if (runs.size() > std::size_t(kMaxRuns)) runs.resize(kMaxRuns);
    _runsCache = runs;
    _io.writeText(kRuns, runsText(runs));
}

void PhotoBackupStore::deleteRun(const QString& id) {
    auto runs = loadRuns();
    std::erase_if(runs, [&](const BackupRun& r) { return r.id == id; });
    _runsCache = runs;
    _io.writeText(kRuns, runsText(runs));
}

void PhotoBackupStore::appendFileRecord(const BackupFileRecord& record) {
    // The compact form keeps a record on one line, as JSON escapes a line break inside a string;
    // readFileRecords relies on one record per line.
    _io.appendLine(kFiles, QString::fromStdString(record.toJson().dump(-1, ' ', false, Json::error_handler_t::replace)));
}

QCoro::Task<std::vector<BackupFileRecord>> PhotoBackupStore::fileRecords(QString runId) {
    // The list comes back through a shared pointer: copying a large list out of the future would stall the loop.
    QFuture<std::shared_ptr<std::vector<BackupFileRecord>>> reading = QtConcurrent::run(nas::backgroundWork(), 
        [](QString path, QString id) { return std::make_shared<std::vector<BackupFileRecord>>(readFileRecords(path, id)); },
        _io.pathOf(kFiles), runId);
    const std::shared_ptr<std::vector<BackupFileRecord>> records = co_await reading;
    // The pointer is const but the list it points to is not, so the list can be moved out instead
    // of copied.
    co_return std::move(*records);
}

QCoro::Task<const QSet<QString>*> PhotoBackupStore::loadHandled() {
    if (!_handledLoaded) {
        // Callers that arrive during the read share its future, so the log is read once.
        if (!_handledLoading) _handledLoading = QtConcurrent::run(nas::backgroundWork(), &readHandled, _io.pathOf(kHandled));
        // A copy of its own, because the first caller to resume resets _handledLoading while
        // others may still be waiting.
        QFuture<QSet<QString>> loading = *_handledLoading;
        QSet<QString> read = co_await loading;
        if (!_handledLoaded) {
            if (_handled.isEmpty())
                _handled = std::move(read);
            else
                _handled.unite(read);
            _handledLoaded = true;
            _handledLoading.reset();
        }
    }
    // The pointer leads to the live member: it also shows ids that markHandled adds later, and it
    // is valid as long as the store is.
    co_return &_handled;
}

QCoro::Task<void> PhotoBackupStore::markHandled(QString id, BackupFileStatus status) {
    // Waiting first makes _handled complete before the new id joins it.
    co_await loadHandled();
    if (status != BackupFileStatus::error) _handled.insert(id);
    _io.appendLine(kHandled, escapeLogField(id) + u'\t' + fileStatusName(status));
}

QCoro::Task<const QHash<QString, QString>*> PhotoBackupStore::loadUnproven() {
    if (!_unprovenLoaded) {
        QFuture<QHash<QString, QString>> reading = QtConcurrent::run(nas::backgroundWork(), &readUnproven, _io.pathOf(kUnproven));
        QHash<QString, QString> read = co_await reading;
        // The first read to finish wins. A later one is dropped, since assigning it would wipe
        // marks made in between.
        if (!_unprovenLoaded) {
            _unproven = std::move(read);
            _unprovenLoaded = true;
        }
    }
    co_return &_unproven;
}

void PhotoBackupStore::markUnproven(const QString& serverPath, const QString& id) {
    // Memory and log change together. Before loadUnproven has finished, this entry would be lost
    // when the map read from disk replaces _unproven.
    _unproven.insert(serverPath, id);
    _io.appendLine(kUnproven, escapeLogField(serverPath) + u'\t' + escapeLogField(id));
}

void PhotoBackupStore::markSettled(const QString& serverPath) {
    // A path that is not in the map adds no line. Otherwise the line has an empty id, which makes
    // readUnproven remove the path on the next load.
    if (!_unproven.remove(serverPath)) return;
    _io.appendLine(kUnproven, escapeLogField(serverPath) + u'\t');
}

QCoro::Task<void> PhotoBackupStore::ensureHashes() {
    if (_hashesLoaded) co_return;
    if (!_hashesLoading) _hashesLoading = QtConcurrent::run(nas::backgroundWork(), &readHashes, _io.pathOf(kHashes));
    QFuture<QHash<QString, QString>> loading = *_hashesLoading;
    QHash<QString, QString> read = co_await loading;
    if (!_hashesLoaded) {
        // Digests saved meanwhile are newer than the file's.
        read.insert(_hashes);
        _hashes = std::move(read);
        _hashesLoaded = true;
        _hashesLoading.reset();
    }
}

QCoro::Task<std::optional<QString>> PhotoBackupStore::loadHash(QString key) {
    co_await ensureHashes();
    // Looked up after the wait, because ensureHashes may replace the map while this coroutine is
    // suspended.
    const auto it = _hashes.constFind(key);
    if (it == _hashes.cend()) co_return std::nullopt;
    co_return *it;
}

void PhotoBackupStore::saveHash(const QString& key, const QString& digest) {
    // A line with an empty key would start with a tab and be dropped on reading.
    if (key.isEmpty() || digest.isEmpty()) return;
    const auto it = _hashes.constFind(key);
    if (it != _hashes.cend() && *it == digest) return;
    _hashes.insert(key, digest);
    // Bounds the map in memory: passing kMaxHashes empties it, the digest just added included. The
    // log line below is written all the same.
    if (_hashes.size() > kMaxHashes) _hashes.clear();
    // The digest is written and read back without escaping, so it must not hold a line break.
    _io.appendLine(kHashes, escapeLogField(key) + u'\t' + digest);
}

}  // namespace nas::backup
