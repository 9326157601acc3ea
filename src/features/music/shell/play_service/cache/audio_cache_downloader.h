#pragma once

#include "features/music/shell/compat/lite_http_client.h"
#include "features/music/shell/play_service/cache/audio_cache_types.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace nas::music {

// One download job of the audio cache.
struct AudioCacheTransfer {
    QString partFile;
    QString finalFile;
    qint64 startBytes = 0;
    qint64 expectedSize = 0;
    UrlProvider urlProvider;
    TokenRefresh refreshToken;
    CancelTokenPtr cancelToken;
    ProgressSink onProgress;
};

// Moves one track's bytes from its stream into the cache: resumes a part file with a range request, starts over
// when the range is not honoured, reports progress at most every 120 ms, tries once more after a 401 or 403, and
// renames the part file only when its length is the total the answer announced.
class AudioCacheDownloader {
public:
    static constexpr std::chrono::milliseconds kProgressInterval{120};

    explicit AudioCacheDownloader(std::unique_ptr<LiteHttpClient> client);
    LiteHttpClient& client() { return *_client; }

    // Completes once the complete file is in place; throws on failure or cancellation (the part file is closed by then).
    QCoro::Task<void> transfer(AudioCacheTransfer job);

    // Streams into the part file and renames it once whole; answers the response when it was refused (401 or 403),
    // throws on any other failure.
    QCoro::Task<std::optional<LiteHttpResponse>> _streamToFile(const AudioCacheTransfer& job, qint64 startBytes, QString url);
    QCoro::Task<LiteHttpResponse> _request(const AudioCacheTransfer& job, const QString& url, qint64 startBytes);
    // The progress total: the expected size, else the announced length.
    static qint64 _totalLength(const LiteHttpResponse& response, qint64 expectedSize, qint64 startBytes);
    // The length the answer announces for the whole file (Content-Range, or start + Content-Length), 0 when none.
    static qint64 announcedTotal(const LiteHttpResponse& response, qint64 startBytes);

private:
    std::unique_ptr<LiteHttpClient> _client;
};

}  // namespace nas::music
