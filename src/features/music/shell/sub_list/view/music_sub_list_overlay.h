#pragma once

#include "features/music/shell/sub_list/view/music_sub_list_scaffold.h"

#include <QString>

#include <functional>
#include <optional>

namespace nas::music {

class MusicOverlayHost;

// What a track-list overlay shows: the list's kind and name, the series entry it opens and whether it is the
// play history; `onClose` is the header's back action.
struct MusicSubListOverlayArgs {
    QString kind;
    QString name;
    std::optional<qint64> seriesIndexId;
    bool isHistory = false;
    std::function<void()> onClose;
};

// One track list as a page over the current music page (and the shell's history page). Each overlay makes its own
// list controller, sorted by file name, and registers it in the area's registry under a tag of its own, so two
// overlays never share one, even for the same list; the controller leaves the registry with the overlay.
class MusicSubListOverlay : public MusicSubListScaffold {
public:
    explicit MusicSubListOverlay(MusicSubListOverlayArgs args, QWidget* parent = nullptr);
    ~MusicSubListOverlay() override;

    const QString& controllerTag() const { return _controllerTag; }
    // "music_sub_list" and the overlay's inputs, ending in `unique`.
    static QString pagedTag(const MusicSubListOverlayArgs& args, quint64 unique);

private:
    MusicSubListOverlay(MusicSubListOverlayArgs args, QString tag, QWidget* parent);

    QString _controllerTag;
};

// Shows over `host`'s page the track list that the area's overlay controller asks for, for as long as the host
// lives: a payload for another list builds a fresh overlay, none closes it. The host going closes the overlay
// controller, so that a list never stays open over another page. The song grid's series tiles open their series
// through the same controller.
void attachMusicSubListOverlay(MusicOverlayHost& host);
// `page` in a host that shows the asked track list over it.
QWidget* withMusicSubListOverlay(QWidget* page);

// The shell's "history" page: the play history as a track-list overlay; its close action is the shell's reset.
MusicSubListOverlay* makeMusicHistoryPage();

}  // namespace nas::music
