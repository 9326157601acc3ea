/*
 * Downloads one file over HTTP into a temporary file beside the target and moves it into place
 * once the body has passed its checks. save() asks for the target and passes the session's address
 * and headers to download(), which runs one request per redirect hop. Signals from the reply only
 * restart the stall timer and wake the coroutine; reading, writing and checking happen in its
 * loop. Errors leave as exceptions, and the destructor of PartFile then removes the unfinished
 * file.
 */
#include "features/photo/shared/photo_download_io.h"

#include "core/api_session.h"
#include "core/client_headers.h"
#include "core/coalesced_wake.h"
#include "core/platform/native_dialogs.h"
#include "core/reply_abort.h"
#include "core/reply_transport_error.h"
#include "core/url_origin.h"
#include "nas_core/api/failure_kinds.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace nas {
namespace {

constexpr int kMaxRedirects = 5;
constexpr qint64 kBlock = 256 * 1024;

// The file the body streams into. It exists only while this is open and holds the file: names that are taken
// are skipped, never reused, and the file is removed unless it was moved into place.
class PartFile {
public:
    // NewOnly makes the open fail when the name exists, so finding a free name and claiming it are
    // one step. For "a.jpg" the names tried are "a.jpg.part", "a.jpg.1.part" and so on up to 999.
    explicit PartFile(const QString& target) {
        for (int n = 0; n < 1000; ++n) {
            const QString name = n == 0 ? target + QStringLiteral(".part") : QStringLiteral("%1.%2.part").arg(target).arg(n);
            _file.setFileName(name);
            if (_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
            // A failed open with no file of that name has another cause, such as a folder that
            // cannot be written, and further names would not help.
            if (!QFileInfo::exists(name)) throw LocalFileError(QStringLiteral("cannot create %1: %2").arg(name, _file.errorString()));
        }
        throw LocalFileError(QStringLiteral("cannot create a temporary file beside %1").arg(target));
    }
    // Does not run when the constructor throws, so files that merely occupied a tried name are
    // left alone. The file is closed first because some systems refuse to remove an open one.
    ~PartFile() {
        if (_committed) return;
        _file.close();
        QFile::remove(_file.fileName());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    void write(const QByteArray& block) {
        // A short write, as on a full disk, counts as a failure too.
        if (_file.write(block) != block.size()) throw LocalFileError(QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()));
    }
    // Moves the finished file over `target` in one step: the old target stays until the new one is whole.
    void commit(const QString& target) {
        // Flushing first brings out write errors of buffered data while the old target is still
        // untouched. If this or the rename fails, _committed stays false and the destructor
        // removes the temporary file.
        if (!_file.flush()) throw LocalFileError(QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()));
        _file.close();
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(_file.fileName().toStdU16String()), std::filesystem::path(target.toStdU16String()), ec);
        if (ec) throw LocalFileError(QStringLiteral("cannot replace %1: %2").arg(target, QString::fromStdString(ec.message())));
        _committed = true;
    }
    QString name() const { return _file.fileName(); }

private:
    QFile _file;
    bool _committed = false;
};

// Other 3xx codes, such as 304, are not followed and end as an HTTP error in download().
bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

QNetworkRequest requestFor(const QUrl& url, const QUrl& origin, const QMap<QString, QString>& headers) {
    QNetworkRequest request(url);
    setClientHeaders(request);
    // Redirects are left to the loop in download(), which has to compare the origin before it
    // sends anything to the new address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0);  // the stall watch below
    // The length check compares what arrives with what the server announced: no transparent decompression.
    request.setRawHeader("accept-encoding", "identity");
    if (sameOrigin(url, origin))
        for (auto it = headers.begin(); it != headers.end(); ++it) request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    return request;
}

// 60000 ms gives "60" and 1500 ms gives "1.5".
QString secondsText(std::chrono::milliseconds d) { return QString::number(double(d.count()) / 1000.0); }

}  // namespace

QString PhotoDownload::safeFileName(const QString& suggestedName) {
    QString name = suggestedName;
    // Both separators count, whatever the platform: "x/y\c:d?.jpg" is cut to "c:d?.jpg" and then
    // becomes "c_d_.jpg". A name that ends in a separator leaves nothing and falls back to
    // "download", as ".." does.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0) name = name.mid(cut + 1);
    for (QChar& ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || QStringLiteral("<>:\"|?*").contains(ch)) ch = u'_';
    // Names made of dots, or ending in dots or blanks, mean something else to some file systems.
    while (!name.isEmpty() && (name.endsWith(u'.') || name.endsWith(u' '))) name.chop(1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("download") : name;
}

QCoro::Task<std::optional<QString>> PhotoDownload::save(QWidget* parent, const ApiSession& session, QString suggestedName, QUrl url,
                                                        Options options) {
    // Address and headers are copied before the dialog suspends the coroutine, so the session is
    // not used after that wait.
    const QUrl origin(session.baseUrl());
    const QMap<QString, QString> headers = session.authHeaders();
    SaveFileOptions dialog;
    dialog.suggestedName = safeFileName(suggestedName);
    dialog.startIn = StartFolder::pictures;
    const std::optional<QString> target = co_await nativeDialogs().pickSaveFile(parent, dialog);
    if (!target || target->isEmpty()) co_return std::nullopt;
    co_await download(std::move(url), origin, headers, *target, options);
    co_return target;
}

QCoro::Task<void> PhotoDownload::download(QUrl url, QUrl origin, QMap<QString, QString> headers, QString target, Options options) {
    const QUrl start = url;
    // Locals are destroyed in reverse order, and this order relies on it: the temporary file goes
    // first, then the reply, and only then the timer, the wake and the manager that the reply and
    // its handlers use.
    QNetworkAccessManager client;
    CoalescedWake wake;  // a turn after the reply moved
    QTimer stall;
    stall.setSingleShot(true);
    bool stalled = false;
    std::unique_ptr<QNetworkReply> reply;
    std::unique_ptr<PartFile> part;
    qint64 received = 0;

    for (int hop = 0;; ++hop) {
        reply.reset(client.get(requestFor(url, origin, headers)));
        reply->setReadBufferSize(1 << 20);  // the network waits for the disk instead of piling up in memory
        QNetworkReply* r = reply.get();
        QObject::connect(r, &QNetworkReply::metaDataChanged, &stall, [&stall, &options] { stall.start(options.stallTimeout); });
        QObject::connect(r, &QNetworkReply::readyRead, &stall, [&stall, &wake, &options] {
            stall.start(options.stallTimeout);
            wake.poke();
        });
        QObject::connect(r, &QNetworkReply::finished, &stall, [&stall, &wake] {
            stall.stop();
            wake.poke();
        });
        // The flag is set before the abort, as aborting finishes the reply and wakes the loop,
        // which then has to know the reason.
        QObject::connect(&stall, &QTimer::timeout, r, [&stalled, r] {
            stalled = true;
            abortUnlessFailing(r);
        });
        stall.start(options.stallTimeout);

        bool headChecked = false;
        for (;;) {
            // Waits for the first body bytes or the end of the reply, then judges the status
            // before anything is written. The temporary file is created for a 200 alone, so the
            // text of an error page never reaches the disk.
            if (!headChecked && (r->bytesAvailable() > 0 || r->isFinished())) {
                const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                if (status.isValid()) {
                    headChecked = true;
                    if (isRedirect(status.toInt())) break;
                    if (status.toInt() != 200) throw Error(QStringLiteral("HTTP %1").arg(status.toInt()));
                    part = std::make_unique<PartFile>(target);
                } else if (r->isFinished()) {
                    break;  // no answer at all: reported below
                }
            }
            // Buffered data is drained block by block before isFinished() is looked at; the other
            // way round, the tail of a reply that has already finished would be lost.
            if (part && r->bytesAvailable() > 0) {
                const QByteArray block = r->read(kBlock);
                part->write(block);
                received += block.size();
                continue;
            }
            if (r->isFinished()) break;
            co_await wake.next();
        }
        // After a redirect the timer may still be running. Detached from this reply, it cannot
        // mark the download as stalled before the next hop starts it anew.
        QObject::disconnect(&stall, nullptr, r, nullptr);
        // Tested ahead of the reply's own error, which after the abort would only report a
        // cancelled request.
        if (stalled) throw TransportError(TransportError::Kind::BodyTimeout, QStringLiteral("download stalled: nothing arrived for %1 s").arg(secondsText(options.stallTimeout)));
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!part && isRedirect(status)) {
            // Hops count from 0, so five redirects are followed and the sixth raises the error.
            if (hop >= kMaxRedirects) throw TransportError(TransportError::Kind::Other, QStringLiteral("too many redirects"));
            // Location may be relative, so it is resolved against the address just requested, not
            // the first one.
            const QUrl next = url.resolved(QUrl(QString::fromUtf8(r->rawHeader("location"))));
            // A redirect may not lead the request, or the headers that go with it, to another server.
            if (!sameOrigin(next, start)) throw TransportError(TransportError::Kind::Other, QStringLiteral("redirect to another server refused"));
            url = next;
            continue;
        }
        if (r->error() != QNetworkReply::NoError) throw transportErrorOf(r, url);
        break;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Without an announced length, as in a chunked answer, this check is skipped. With 1000 bytes
    // announced and 900 received the download fails, and the target stays as it was.
    if (length.isValid() && length.toLongLong() != received)
        throw TransportError(TransportError::Kind::BrokenStream, QStringLiteral("download incomplete: %1 of %2 bytes").arg(received).arg(length.toLongLong()));
    if (!part) throw TransportError(TransportError::Kind::ConnectionFailed, QStringLiteral("download failed: no answer"));
    // An empty body is an error even when the announced length was 0, so an existing target is
    // never replaced by an empty file.
    if (received == 0) throw FormatError(QStringLiteral("empty body"));
    part->commit(target);
}

}  // namespace nas
