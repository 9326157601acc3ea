#pragma once

#include "features/music/shell/compat/base_api_service.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas::music {

// A folder on the server that feeds the music library, with its scan settings.
struct MusicSource {
    qint64 id = 0;
    QString path;
    bool exists = true;
    qint64 scanWhenStart = 0;
    qint64 scanWhenChange = 1;
    qint64 isShow = 1;
    QString showType = QStringLiteral("music");  // "music" or "series"
    std::optional<QString> ctime;
    qint64 scanInterval = 0;
    qint64 scanIntervalMs = 0;
    std::optional<QString> scanIntervalConfig;
    qint64 lastScanTime = 0;

    static MusicSource fromJson(const Json& json);
    // True when the server scans it at intervals.
    bool scansAtIntervals() const { return scanInterval == 1 || scanIntervalMs > 0; }
    bool operator==(const MusicSource&) const = default;
};

// The settings a source update changes; only the given ones are sent.
struct MusicSourcePatch {
    std::optional<qint64> scanWhenStart;
    std::optional<qint64> scanWhenChange;
    std::optional<qint64> scanInterval;
    std::optional<qint64> scanIntervalMs;
    std::optional<QString> showType;

    MusicSource applyTo(const MusicSource& source) const;
    Json body() const;
};

// The music sources through the request adapter.
class MusicSourceApiService : public BaseApiService {
public:
    static std::shared_ptr<MusicSourceApiService> instance();

    // The sources; none on a failure (an answer that is not a list included).
    QCoro::Task<std::optional<std::vector<MusicSource>>> listSources() const;
    QCoro::Task<ApiResponse<Json>> addSource(QString path) const;
    // `path` is a source's path, or "all".
    QCoro::Task<ApiResponse<Json>> scanSource(QString path) const;
    QCoro::Task<ApiResponse<Json>> updateSource(qint64 id, MusicSourcePatch patch) const;
    QCoro::Task<ApiResponse<Json>> deleteSource(qint64 id) const;
    QCoro::Task<ApiResponse<Json>> relocateSource(qint64 id, QString newPath) const;
};

}  // namespace nas::music
