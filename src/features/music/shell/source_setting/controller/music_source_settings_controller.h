#pragma once

#include "features/music/shell/source_setting/service/music_source_api_service.h"

#include <QObject>
#include <functional>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <vector>

namespace nas::music {

// The music sources page's state: the sources, with changes shown at once and undone when the server refuses
// them. Undoing finds the source by its id, so a list fetched meanwhile is never given a second copy of it.
class MusicSourceSettingsController : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kHourMs = 3'600'000;

    explicit MusicSourceSettingsController(QObject* parent = nullptr);

    void onInit();
    const std::vector<MusicSource>& sources() const { return _sources; }
    bool loading() const { return _loading; }
    // The last read of the sources failed (the sources shown are the ones read before, if any).
    bool loadFailed() const { return _loadFailed; }
    bool scanning() const { return _scanning; }

    QCoro::Task<void> fetchSources();
    // Adds the folders one by one (blank and repeated ones dropped); stops at the first refusal. The list is
    // fetched afterwards in both cases, since the folders added before a refusal are on the server.
    QCoro::Task<bool> addSources(QStringList paths);
    // One source by its path, or every source with "all"; a scan already running for it reads "正在扫描中，请稍候".
    QCoro::Task<void> scanSource(QString path);
    QCoro::Task<void> updateSourceOptimistic(MusicSource source, MusicSourcePatch patch);
    QCoro::Task<void> deleteSourceOptimistic(MusicSource source);
    QCoro::Task<void> relocateSource(MusicSource source, QString newPath);

    // The scan interval in whole hours, 1 to 24 (2 while none is set).
    static int getIntervalHours(const MusicSource& source);
    // The failure text of an answer: the data's "message", else the answer's, else "操作失败"; none on success.
    static std::optional<std::function<QString()>> failureTextOf(const ApiResponse<Json>& answer, bool needsData);

signals:
    void changed();

private:
    int indexOf(qint64 id) const;
    void _restore(int index, const MusicSource& source);

    std::shared_ptr<MusicSourceApiService> _api;
    std::vector<MusicSource> _sources;
    bool _loading = false;
    bool _loadFailed = false;
    bool _scanning = false;
};

}  // namespace nas::music
