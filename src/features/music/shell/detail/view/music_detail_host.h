#pragma once

#include "features/music/shell/detail/music_detail_router.h"

#include <QWidget>

namespace nas::music {

// The page of one detail target: the album, artist or playlist page, filling the host. A host is built per
// target (the shell builds a new one whenever the top target's key changes), so a page for another target is a
// new page with its own controller.
class MusicDetailHost : public QWidget {
public:
    explicit MusicDetailHost(MusicDetailTarget target, QWidget* parent = nullptr);

    const MusicDetailTarget& target() const { return _target; }
    QWidget* page() const { return _page; }

private:
    MusicDetailTarget _target;
    QWidget* _page;
};

// Makes the music shell show these pages for its detail targets.
void installMusicDetailPages();

}  // namespace nas::music
