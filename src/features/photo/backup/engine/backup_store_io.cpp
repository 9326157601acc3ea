/*
 * Reads, replaces and appends the backup's small text files, and holds the text rules for its log
 * lines. Each access by name goes through pathOf(), which creates the folder on first use and
 * gives an empty path when that failed. Whole-file replaces are queued on a single writer thread,
 * while reads and appends run on the calling thread.
 */
#include "features/photo/backup/engine/backup_store_io.h"

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace nas::backup {

const QString& BackupStoreIo::resolve() {
    if (!_resolved) {
        // Set before the attempt, so a folder that could not be made is not tried again by this
        // object.
        _resolved = true;
        _usable = QDir().mkpath(_directory);
    }
    static const QString none;
    return _usable ? _directory : none;
}

QString BackupStoreIo::pathOf(const QString& name) {
    const QString& dir = resolve();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

std::optional<QString> BackupStoreIo::readText(const QString& name) {
    const QString path = pathOf(name);
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

bool replaceFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    // QSaveFile remembers a failed write, so commit() returns false for it and the old file stays.
    return file.commit();
}

// One thread is what keeps replaces in the order asked; with two, an older text could land last.
BackupStoreIo::BackupStoreIo(QString directory) : _directory(std::move(directory)) { _writer.setMaxThreadCount(1); }

BackupStoreIo::~BackupStoreIo() { _writer.waitForDone(); }

QFuture<void> BackupStoreIo::writeText(const QString& name, const QString& text) {
    const QString path = pathOf(name);
    if (path.isEmpty()) return QtFuture::makeReadyFuture();
    // The task owns its path and bytes and uses nothing of this object.
    return QtConcurrent::run(&_writer, [path, bytes = text.toUtf8()] { replaceFile(path, bytes); });
}

void BackupStoreIo::appendLine(const QString& name, const QString& line) {
    const QString path = pathOf(name);
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return;
    QByteArray bytes;
    const qint64 size = file.size();
    // A file holding "a" with no line feed becomes "a", LF, "b", LF after appending "b". An empty
    // file gets no extra line feed.
    if (size > 0 && file.seek(size - 1) && file.read(1) != "\n") bytes += '\n';
    bytes += line.toUtf8();
    bytes += '\n';
    if (!file.seek(size)) return;
    file.write(bytes);
    file.flush();
}

namespace {

struct LogEscape {
    QChar plain;
    QLatin1String escaped;
};
// "%" first when escaping, last when reading back.
constexpr LogEscape kLogEscapes[] = {{u'%', QLatin1String("%25")}, {u'\t', QLatin1String("%09")},
                                     {u'\n', QLatin1String("%0A")}, {u'\r', QLatin1String("%0D")}};

}  // namespace

QString escapeLogField(const QString& field) {
    QString out;
    out.reserve(field.size());
    // Each input character is handled once, so the "%" of an inserted code is not escaped again:
    // "%" and a tab become "%25%09".
    for (const QChar c : field) {
        const auto* escape = std::find_if(std::begin(kLogEscapes), std::end(kLogEscapes), [c](const LogEscape& e) { return e.plain == c; });
        if (escape != std::end(kLogEscapes)) out += escape->escaped;
        else out += c;
    }
    return out;
}

QString unescapeLogField(const QString& field) {
    if (!field.contains(u'%')) return field;
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto* escape = std::find_if(std::begin(kLogEscapes), std::end(kLogEscapes), [&](const LogEscape& e) {
            return QStringView(field).mid(i, 3).compare(e.escaped, Qt::CaseInsensitive) == 0;
        });
        // Skipping the whole code matters: "%2509" gives "%" and then plain "09", not a tab. A "%"
        // too near the end matches nothing and is copied.
        if (field[i] == u'%' && escape != std::end(kLogEscapes)) {
            out += escape->plain;
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

QStringList nonBlankLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    auto take = [&](qsizetype end) {
        const QStringView line = text.mid(start, end - start);
        if (!line.trimmed().isEmpty()) lines << line.toString();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        take(i);
        // Steps over the LF of a CRLF pair, so the pair ends one line. Kept lines retain their
        // outer spaces; trimming only serves the blank test.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Takes a last line that has no line ending.
    if (start < n) take(n);
    return lines;
}

}  // namespace nas::backup
