#pragma once

#include "features/music/shell/music_main_controller.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace nas::music {

// What the track-list overlay is asked to show: the list's kind ("series", "album", ...), its name and, for a
// series, the id of its entry.
struct MusicSubListPayload {
    QString kind;
    QString name;
    std::optional<qint64> seriesIndexId;

    bool operator==(const MusicSubListPayload&) const = default;
};

// The music area's switch for the track-list overlay over the current page: any view opens a list through it, the
// page shows it while a payload is set. Found in the area's registry (also as the overlay the shell's reset
// closes) and made there on first use.
class MusicSubListOverlayController : public QObject, public MusicClosableOverlay {
    Q_OBJECT
public:
    static std::shared_ptr<MusicSubListOverlayController> findOrCreate();

    const std::optional<MusicSubListPayload>& payload() const { return _payload; }
    // Shows the list; a name that is blank once trimmed does nothing.
    void open(const QString& kind, const QString& name, std::optional<qint64> seriesIndexId = std::nullopt);
    void close() override;

signals:
    void payloadChanged();

private:
    std::optional<MusicSubListPayload> _payload;
};

}  // namespace nas::music
