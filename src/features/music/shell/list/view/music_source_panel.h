#pragma once

#include "features/music/shell/list/service/music_list_records.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace nas::music {

// The source folders a list can be limited to: a "来源" header with "重置", then one ticked or unticked row per
// folder with a mark telling whether the folder still exists ("暂无路径" when there is none).
class MusicSourcePanel : public QWidget {
public:
    struct Entry {
        QString label;
        bool valid = false;
        bool selected = false;
    };
    static constexpr int kListHeight = 150;

    MusicSourcePanel(std::vector<Entry> entries, std::function<void(int index, bool selected)> onToggle, std::function<void()> onReset,
                     QWidget* parent = nullptr);
};

// The panel over a list's folders: ticks follow at once, the owner reloads.
MusicSourcePanel* makeMusicSourcePanel(const std::vector<MusicListPathItem>& catalog, const QStringList& selected,
                                       std::function<void(const QString& path, bool selected)> onToggle, std::function<void()> onReset);

// The panel alone, as a widget for the owner to place (the anchor is not used).
QWidget* makeMusicSourcePanelWidget(QWidget* anchor, const std::vector<MusicListPathItem>& catalog, const QStringList& selected,
                                    std::function<void(const QString& path, bool selected)> onToggle, std::function<void()> onReset);

// Moves a pop-up under `anchor`, its left edge at the anchor's, then as far left and up as keeps it in the window.
void moveMusicPopupUnder(QWidget* popup, QWidget* anchor);

// The panel over a list's folders in a pop-up under `anchor`: ticks follow at once, the owner reloads.
QWidget* showMusicSourcePopup(QWidget* anchor, const std::vector<MusicListPathItem>& catalog, const QStringList& selected,
                              std::function<void(const QString& path, bool selected)> onToggle, std::function<void()> onReset);

// The same over a list controller's folders: ticking and the reset go to the controller, which reloads. Without an
// anchor, the panel alone (for a sheet).
template <class Controller>
QWidget* showMusicSourcePopupFor(QWidget* anchor, Controller& controller) {
    QPointer<Controller> target(&controller);
    return (anchor ? showMusicSourcePopup : makeMusicSourcePanelWidget)(
        anchor, controller.pathCatalog(), controller.selectedPaths(),
        [target](const QString& path, bool selected) {
            if (target) target->setPathSelected(path, selected);
        },
        [target] {
            if (target) target->clearSelectedPaths();
        });
}

}  // namespace nas::music
