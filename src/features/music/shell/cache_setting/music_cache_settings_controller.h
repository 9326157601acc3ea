#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

namespace nas::music {

class MusicPlayServiceController;

// The music cache settings page's state: the counts of the player's audio cache and two busy flags. The switch and
// the maximum are the player service's own values, read through.
class MusicCacheSettingsController : public QObject {
    Q_OBJECT
public:
    explicit MusicCacheSettingsController(MusicPlayServiceController& service, QObject* parent = nullptr);

    void onInit();

    bool loading() const { return _loading; }
    bool clearing() const { return _clearing; }
    qint64 cachedCount() const { return _cachedCount; }
    qint64 cachedBytes() const { return _cachedBytes; }
    bool enabled() const;
    qint64 maxItems() const;

    // Skipped while a read with the indicator runs; a read without it does not raise the indicator.
    void refreshStats(bool showLoading = false);
    // Empties the cache (one clear at a time), then reads the counts again.
    QCoro::Task<void> clearCache();
    void setMaxItems(qint64 maxItems);
    void toggleEnabled(bool enabled);

signals:
    void changed();

private:
    MusicPlayServiceController& _service;
    bool _loading = false;
    bool _clearing = false;
    qint64 _cachedCount = 0;
    qint64 _cachedBytes = 0;
};

}  // namespace nas::music
