#pragma once

#include "features/music/shell/detail/view/music_action_button.h"

#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace nas::ui {
class NasIconButton;
}

namespace nas::music {

class MusicDetailController;
class MusicIntroSection;
class MusicSubListController;

// "返回" with a back arrow: pops the top detail.
QWidget* makeMusicDetailBackRow();

// The name of the album, artist or playlist: large, bold, wrapping.
QWidget* makeMusicDetailTitle(const QString& name, int pixelSize);

// The column of a wide side panel inside `side`, starting with the back row and a gap.
QVBoxLayout* makeMusicDetailSideColumn(QWidget* side, int margin);

// The column of a narrow header inside `header`, starting with the small cover and, beside it, `facts` one under
// the other, then a gap.
QVBoxLayout* makeMusicDetailNarrowColumn(QWidget* header, QWidget* cover, const std::vector<QWidget*>& facts);

// The introduction of an album or artist, folded or open as the controller says, the controller's fold switch as
// its action; nothing for a blank summary.
MusicIntroSection* makeMusicDetailIntro(MusicDetailController& controller, const QString& summary, QMargins padding);

// The kind of an album by its track count: 单曲 up to 3, EP up to 6, else 专辑 (the text key).
QString musicAlbumTypeKey(qint64 trackCount);
// The kind as a small outlined label in the primary colour.
QWidget* makeMusicAlbumTypeChip(qint64 trackCount);

// A name that opens a detail: the primary colour, a chevron after it when asked.
QWidget* makeMusicDetailLink(const QString& text, bool chevron, std::function<void()> onTap);

// The multi-select switch of a detail page's track list: a checklist mark, in the primary colour while on;
// without action until rows are loaded.
class MusicMultiSelectToggle : public QWidget {
public:
    explicit MusicMultiSelectToggle(MusicSubListController& controller, QWidget* parent = nullptr);
    void sync();
    ui::NasIconButton* button() const { return _button; }

private:
    MusicSubListController& _controller;
    ui::NasIconButton* _button;
};

// The actions of a detail page: play all, shuffle, favourite all, and, where the layout has them, download all and
// copy info. As a column (the wide side panel: play all across, then pairs) or a wrapping row (narrow pages).
// Every action but copy info has none while no rows are loaded.
class MusicDetailActionButtons : public QWidget {
public:
    struct Shape {
        bool column = true;
        bool download = true;
        bool copy = true;
    };

    MusicDetailActionButtons(MusicDetailController& controller, Shape shape, QWidget* parent = nullptr);
    // Takes the rows and their favourites again.
    void sync();
    MusicActionButton* button(const QString& key) const;

private:
    MusicDetailController& _controller;
    MusicActionButton* _play;
    MusicActionButton* _shuffle;
    MusicActionButton* _favorite;
    MusicActionButton* _download = nullptr;
    MusicActionButton* _copy = nullptr;
    // The rows the buttons were last set for: a change that leaves them as they were reads none of them again.
    const void* _syncedList = nullptr;
    quint64 _syncedRevision = 0;
    bool _synced = false;
};

}  // namespace nas::music
