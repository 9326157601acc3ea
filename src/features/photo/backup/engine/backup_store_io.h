#pragma once

#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace nas::backup {

// The file primitives of the backup's bookkeeping folder. None of them reports a failure: a read that fails counts
// as a missing file, a write or append that fails is lost.
class BackupStoreIo {
public:
    // `directory` is created (with its parents) on first use.
    explicit BackupStoreIo(QString directory);
    // Waits for the writes under way.
    ~BackupStoreIo();

    // The folder, created on the first call; empty when it cannot be made.
    const QString& resolve();
    QString pathOf(const QString& name);

    // The whole file as text; none when it does not exist or cannot be read.
    std::optional<QString> readText(const QString& name);
    // Replaces the file's content; written to a temporary file beside it and renamed over it, so a crash leaves
    // either the old or the new document. The replace waits for the disk, so it runs on the store's own writer
    // thread, one write after another in the order asked; the future ends when this one is done.
    QFuture<void> writeText(const QString& name, const QString& text);
    // Waits for every write asked so far.
    void waitForWrites() { _writer.waitForDone(); }
    // Appends `line` and a line feed in one write. A file whose last line was cut short (no final line feed) gets a
    // line feed first, so the new line starts on a line of its own.
    void appendLine(const QString& name, const QString& line);

private:
    QString _directory;
    QThreadPool _writer;
    bool _resolved = false;
    bool _usable = false;
};

// Replaces the file at `path` with `bytes` through a temporary file renamed over it; false when that failed.
bool replaceFile(const QString& path, const QByteArray& bytes);

// The first field of a tab-separated log line, written so that any text survives: "%", tab, LF and CR become
// "%25", "%09", "%0A" and "%0D". Reading turns exactly these four back; any other "%" stays as it is, so lines
// written before the escaping read as they did.
QString escapeLogField(const QString& field);
QString unescapeLogField(const QString& field);

// Lines ended by LF, CRLF or a lone CR; lines that are blank after trimming are left out.
QStringList nonBlankLines(QStringView text);

}  // namespace nas::backup
