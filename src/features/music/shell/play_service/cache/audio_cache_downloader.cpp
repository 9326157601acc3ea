/*
 * Downloads one track into a part file and turns it into the cached file once its length is right.
 * A transfer gets an address, streams the answer to disk in chunks and, after a 401 or 403,
 * refreshes the token and streams a second and last time. A refusal travels back as a returned
 * response, while other failures are thrown. The part file is the state carried between attempts:
 * a cut transfer leaves it for a later range request, and it is removed when its bytes cannot
 * belong to the track.
 */
#include "features/music/shell/play_service/cache/audio_cache_downloader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace nas::music {
namespace {

const QRegularExpression& contentRange() {
    static const QRegularExpression pattern(QStringLiteral("bytes\\s+(\\d+)-\\d+/(\\d+)"));
    return pattern;
}

// A missing file counts as 0 bytes, which makes the next request start from the beginning.
qint64 fileLength(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

LiteHttpError failed(const QString& why) { return LiteHttpError(why, LiteHttpErrorType::unknown); }

// Sends progress at most every interval (the first report goes at once).
class ProgressEmitter {
public:
    ProgressEmitter(ProgressSink sink, qint64 total) : _sink(std::move(sink)), _total(total) {}
    // Restarts the clock, so the interval is measured from the last report that was really sent.
    void send(qint64 received) {
        _clock.start();
        if (_sink) _sink({received, _total, false});
    }
    void maybeSend(qint64 received) {
        // The clock is invalid until the first send, which lets that one through. With chunks 50,
        // 100 and 130 ms after a report, only the third is reported.
        if (_clock.isValid() && _clock.elapsed() < AudioCacheDownloader::kProgressInterval.count()) return;
        send(received);
    }

private:
    ProgressSink _sink;
    qint64 _total;
    QElapsedTimer _clock;
};

}  // namespace

AudioCacheDownloader::AudioCacheDownloader(std::unique_ptr<LiteHttpClient> client) : _client(std::move(client)) {}

// Content-Range wins because it names the whole file. Without it, the Content-Length of a 206
// covers only the rest: a start at 500 and a length of 500 give 1000. For a 200 the length is
// already the whole, and a missing, unreadable or non-positive value gives 0.
qint64 AudioCacheDownloader::announcedTotal(const LiteHttpResponse& response, qint64 startBytes) {
    const QRegularExpressionMatch m = contentRange().match(response.header(QStringLiteral("content-range")));
    if (m.hasMatch()) {
        const qint64 total = m.captured(2).toLongLong();
        if (total > 0) return total;
    }
    bool ok = false;
    const qint64 length = response.header(QStringLiteral("content-length")).toLongLong(&ok);
    if (!ok || length <= 0) return 0;
    return response.statusCode == 206 && startBytes > 0 ? startBytes + length : length;
}

qint64 AudioCacheDownloader::_totalLength(const LiteHttpResponse& response, qint64 expectedSize, qint64 startBytes) {
    if (expectedSize > 0) return expectedSize;
    return announcedTotal(response, startBytes);
}

QCoro::Task<LiteHttpResponse> AudioCacheDownloader::_request(const AudioCacheTransfer& job, const QString& url, qint64 startBytes) {
    LiteHttpOptions options;
    // A start of 0 sends no Range header and so asks for the whole file. A start of 500 sends
    // "bytes=500-", which means from byte 500, counted from zero, to the end.
    if (startBytes >= 1) options.headers.insert(QStringLiteral("Range"), QStringLiteral("bytes=%1-").arg(startBytes));
    // 401 and 403 come back as answers, so that the job can try once more.
    options.validateStatus = [](int status) { return status <= 499; };
    QCoro::Task<LiteHttpResponse> asked = _client->get(url, std::move(options), job.cancelToken);
    co_return co_await std::move(asked);
}

// The job is only borrowed here and in _request, so the caller has to keep it alive until the task
// is done. transfer() does so by taking it by value into its own coroutine frame.
QCoro::Task<std::optional<LiteHttpResponse>> AudioCacheDownloader::_streamToFile(const AudioCacheTransfer& job, qint64 startBytes,
                                                                                   QString url) {
    QDir().mkpath(QFileInfo(job.partFile).absolutePath());
    QCoro::Task<LiteHttpResponse> first = _request(job, url, startBytes);
    LiteHttpResponse response = co_await std::move(first);
    if (startBytes > 0) {
        // The range counts as honoured only for a 206 that starts where the part file ends.
        const QRegularExpressionMatch m = contentRange().match(response.header(QStringLiteral("content-range")));
        const bool honoured = response.statusCode == 206 && (!m.hasMatch() || m.captured(1).toLongLong() == startBytes);
        if (!honoured) {
            // Any other answer, such as a 200 with the whole body or a 416, cannot be appended to
            // the bytes on disk. The part file goes, and from here on startBytes is 0, which also
            // selects truncation and the right totals below.
            if (response.data) response.data->close();
            QFile::remove(job.partFile);
            startBytes = 0;
            QCoro::Task<LiteHttpResponse> again = _request(job, url, 0);
            response = co_await std::move(again);
        }
    }
    if (response.statusCode != 200 && response.statusCode != 206) {
        if (response.data) response.data->close();
        if (response.statusCode == 401 || response.statusCode == 403) co_return response;  // the caller may try again
        throw LiteHttpError(std::nullopt, LiteHttpErrorType::badResponse, response);
    }
    const qint64 total = announcedTotal(response, startBytes);
    if (job.expectedSize > 0 && total > 0 && total != job.expectedSize) {
        // The server announces another file than the track's: nothing of it is kept.
        if (response.data) response.data->close();
        QFile::remove(job.partFile);
        throw failed(QStringLiteral("the answer's length differs from the track's size"));
    }
    ProgressEmitter progress(job.onProgress, _totalLength(response, job.expectedSize, startBytes));
    // On a resumed download the first report already includes the bytes on disk.
    progress.send(startBytes);
    if (!response.data) throw LiteHttpError(std::nullopt, LiteHttpErrorType::unknown, response);

    QFile file(job.partFile);
    // Append keeps the bytes that the range request skipped; a fresh start truncates whatever an
    // earlier attempt left.
    if (!file.open(startBytes < 1 ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append)) {
        response.data->close();
        throw failed(QStringLiteral("cannot write the part file"));
    }
    qint64 received = startBytes;
    try {
        while (true) {
            QCoro::Task<std::optional<QByteArray>> reading = response.data->next();
            const std::optional<QByteArray> chunk = co_await std::move(reading);
            if (!chunk) break;
            if (total > 0 && received + chunk->size() > total) {
                // More than the announced length: a part file that long can never be the track.
                response.data->close();
                file.close();
                QFile::remove(job.partFile);
                throw failed(QStringLiteral("the body is longer than announced"));
            }
            // A short write, for instance on a full disk, ends the transfer before received can
            // count bytes that are not in the file.
            if (file.write(*chunk) != chunk->size()) throw failed(QStringLiteral("cannot write the part file"));
            received += chunk->size();
            progress.maybeSend(received);
        }
    } catch (...) {
        // Reached on read errors, cancellation and the throws above. The part file is closed but
        // not removed here, so what arrived before a broken connection can be resumed.
        response.data->close();
        file.flush();
        file.close();
        throw;
    }
    file.flush();
    file.close();
    const qint64 length = fileLength(job.partFile);
    const qint64 whole = total > 0 ? total : job.expectedSize;
    // With neither an announced nor an expected length, a complete body cannot be told from one
    // cut short, so the part file is not renamed.
    if (whole <= 0) throw failed(QStringLiteral("the answer announced no length"));
    if (length != whole) {
        // A short file stays for resuming: at 900 of 1000 bytes the next request can ask from 900.
        // One that is too long cannot be completed by appending and is removed.
        if (length > whole) QFile::remove(job.partFile);
        throw failed(QStringLiteral("the body ended at %1 of %2 bytes").arg(length).arg(whole));
    }
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    if (QFile::exists(job.finalFile) && !QFile::remove(job.finalFile)) throw failed(QStringLiteral("cannot replace the cached file"));
    if (!QFile::rename(job.partFile, job.finalFile)) throw failed(QStringLiteral("cannot rename the part file"));
    co_return std::nullopt;
}

QCoro::Task<void> AudioCacheDownloader::transfer(AudioCacheTransfer job) {
    QCoro::Task<QString> providing = job.urlProvider();
    QString url = (co_await std::move(providing)).trimmed();
    QCoro::Task<std::optional<LiteHttpResponse>> streaming = _streamToFile(job, job.startBytes, url);
    std::optional<LiteHttpResponse> refused = co_await std::move(streaming);
    if (!refused) co_return;
    // Refused (401 or 403): once more with a fresh token, when one can be had.
    bool refreshed = false;
    if (job.refreshToken) {
        QCoro::Task<bool> refreshing = job.refreshToken();
        refreshed = co_await std::move(refreshing);
    }
    // Without a refresh function, or when it answers false, the first refusal becomes the error.
    if (!refreshed) throw LiteHttpError(std::nullopt, LiteHttpErrorType::badResponse, std::move(refused));
    QCoro::Task<QString> providingAgain = job.urlProvider();
    url = (co_await std::move(providingAgain)).trimmed();
    // The length is measured again instead of reusing job.startBytes, because the first attempt
    // may have removed the part file. A second refusal is thrown, so there is no third attempt.
    QCoro::Task<std::optional<LiteHttpResponse>> again = _streamToFile(job, fileLength(job.partFile), url);
    refused = co_await std::move(again);
    if (refused) throw LiteHttpError(std::nullopt, LiteHttpErrorType::badResponse, std::move(refused));
}

}  // namespace nas::music
