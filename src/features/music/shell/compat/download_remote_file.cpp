/*
 * Fetches one server file over HTTP and puts it on disk under a checked name. downloadRemoteFile
 * settles base address, name and folder before any request, then streams the body chunk by chunk
 * into a part file that takes the final name as the last step. Once writing has begun, a failure
 * is thrown, so that it reaches the one cleanup at the end. The chosen folder is shared by the
 * whole process and read afresh for each download.
 */
#include "features/music/shell/compat/download_remote_file.h"

#include "features/music/shell/compat/lite_http_client.h"
#include "features/music/shell/compat/music_session.h"
#include "nas_core/api/json/percent_encoding.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace nas::music {
namespace {

// Empty stands for "not set", which is how musicDownloadFolder knows to build the default.
QString& folderSetting() {
    static QString folder;
    return folder;
}

bool validWindowsName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    // Windows drops trailing dots and spaces, so "a.mp3." would land on "a.mp3".
    if (name.endsWith(u'.') || name.endsWith(u' ')) return false;
    // Refusing both slashes keeps a saveAs such as "../a.mp3" from pointing out of the folder.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*/\\").contains(c)) return false;
    // Device names, also with an extension: CON, PRN, AUX, NUL, COM1-9, LPT1-9.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return !device.match(name).hasMatch();
}

}  // namespace

void setMusicDownloadFolder(const QString& folder) { folderSetting() = folder; }

QString musicDownloadFolder() {
    if (!folderSetting().isEmpty()) return folderSetting();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/VidiZovDownload");
}

QString downloadFileNameOf(const QString& serverPath) {
    QString p = serverPath;
    p.replace(u'\\', u'/');
    // Empty segments are skipped, so "/music/" yields "music" and "/" yields no name.
    const QStringList segments = p.split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) return {};
    const QString name = segments.last();
    return validWindowsName(name) ? name : QString();
}

QCoro::Task<bool> downloadRemoteFile(QString path, QString saveAs) {
    const QString base = musicBaseUrl();
    if (base.trimmed().isEmpty()) co_return false;
    // A refused saveAs does not fall back to the name in the path; the download fails.
    const QString name = saveAs.isEmpty() ? downloadFileNameOf(path) : (validWindowsName(saveAs) ? saveAs : QString());
    if (name.isEmpty()) co_return false;
    const QString folder = musicDownloadFolder();
    if (!QDir().mkpath(folder)) co_return false;
    const QString target = QDir(folder).filePath(name);
    const QString part = target + QStringLiteral(".part");

    LiteHttpClient client;
    LiteHttpOptions options;
    const QString token = musicRawToken();
    if (!token.isEmpty()) options.headers.insert(QStringLiteral("authorization"), QStringLiteral("Bearer ") + token);
    // Lets get() return for any status instead of throwing; the test for 200 below decides, so a
    // redirect fails too.
    options.validateStatus = [](int) { return true; };
    QFile file(part);
    try {
        const QString url = base + QStringLiteral("/api/v1/files/download?path=") + QString::fromStdString(encodeQueryComponent(path));
        QCoro::Task<LiteHttpResponse> asked = client.get(url, options);
        LiteHttpResponse response = co_await std::move(asked);
        if (response.statusCode != 200 || !response.data) {
            if (response.data) response.data->close();
            co_return false;
        }
        bool lengthOk = false;
        // Without the header the text is empty, lengthOk stays false and the length check is
        // skipped.
        const qint64 announced = response.header(QStringLiteral("content-length")).toLongLong(&lengthOk);
        // Opened only after a 200, so a refused request creates no file; Truncate discards what an
        // earlier part file held.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            response.data->close();
            co_return false;
        }
        qint64 written = 0;
        while (true) {
            QCoro::Task<std::optional<QByteArray>> reading = response.data->next();
            const std::optional<QByteArray> chunk = co_await std::move(reading);
            if (!chunk) break;
            if (file.write(*chunk) != chunk->size()) throw LiteHttpError(QStringLiteral("write failed"), LiteHttpErrorType::unknown);
            written += chunk->size();
        }
        // Flushed separately because close() returns no result that would reveal a failed write.
        if (!file.flush()) throw LiteHttpError(QStringLiteral("write failed"), LiteHttpErrorType::unknown);
        file.close();
        // With 1000 bytes announced and 800 written this throws before the earlier copy is
        // touched.
        if (lengthOk && written != announced) throw LiteHttpError(QStringLiteral("short body"), LiteHttpErrorType::connectionError);
        // The earlier copy goes only now, for a whole new one.
        if (QFile::exists(target) && !QFile::remove(target)) throw LiteHttpError(QStringLiteral("cannot replace"), LiteHttpErrorType::unknown);
        // QFile::rename does not overwrite, hence the removal first.
        if (!QFile::rename(part, target)) throw LiteHttpError(QStringLiteral("cannot rename"), LiteHttpErrorType::unknown);
        co_return true;
    } catch (const std::exception&) {
        // Every failure ends below: the part file goes and the caller hears false.
    }
    // After a throw while writing the file is still open, and Windows would not delete it like
    // that.
    file.close();
    QFile::remove(part);
    co_return false;
}

}  // namespace nas::music
