#pragma once

#include "features/music/shell/detail/music_detail_router.h"

#include <QString>

#include <functional>

class QWidget;

namespace nas::music {

// The pages of the music shell by navigation id. Each page's owner installs its builder; an id without one shows
// a pending pane, and an id the area does not know shows the songs.
using MusicPageFactory = std::function<QWidget*(const QString& pageId)>;
void setMusicPageFactory(const QString& pageId, MusicPageFactory factory);

// The id whose page is shown for `pageId`: itself when the area has such a page, else "songs".
QString resolvedMusicPageId(const QString& pageId);
// A new page for the navigation id.
QWidget* buildMusicPage(const QString& pageId);

// The player's dock (given the action that opens the full-screen player) and the full-screen player (given its
// close action); without a builder the shell shows no dock and no full-screen player.
using MusicDockFactory = std::function<QWidget*(std::function<void()> openFullPlayer)>;
using MusicStageFactory = std::function<QWidget*(std::function<void()> closeFullPlayer)>;
void setMusicDockFactory(MusicDockFactory factory);
void setMusicStageFactory(MusicStageFactory factory);
QWidget* buildMusicDock(std::function<void()> openFullPlayer);
QWidget* buildMusicStage(std::function<void()> closeFullPlayer);

// The album, artist or playlist detail page of a target (a pending pane until the detail pages are installed).
using MusicDetailPageFactory = std::function<QWidget*(const MusicDetailTarget& target)>;
void setMusicDetailPageFactory(MusicDetailPageFactory factory);
QWidget* buildMusicDetailPage(const MusicDetailTarget& target);

}  // namespace nas::music
