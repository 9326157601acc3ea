#pragma once

#include "features/music/shell/detail/view/music_detail_page.h"
#include <QLabel>

namespace nas::music {

class MusicDetailActionButtons;
class MusicDetailCover;
class PlaylistDetailController;

// One playlist over the music area: the first track's cover, the name and track count beside (wide) or above
// (narrow) its tracks, with play, shuffle, favourite, download and copy. Everything comes from its track list.
class PlaylistDetailPage : public MusicDetailPage {
public:
    PlaylistDetailPage(qint64 playlistId, const QString& name, QWidget* parent = nullptr);

    PlaylistDetailController& controller() const { return *_ctrl; }
    MusicDetailActionButtons* actions() const { return _actions; }
    MusicDetailCover* cover() const;
    // "12 首" under the name.
    QLabel* countLine() const { return _count; }

protected:
    Shown shown() const override;
    QWidget* buildLayout(bool wide) override;
    void tracksChanged() override;

private:
    PlaylistDetailPage(std::shared_ptr<PlaylistDetailController> controller, QString tag, QWidget* parent);
    QWidget* buildCover();
    void syncCounts();

    std::shared_ptr<PlaylistDetailController> _ctrl;
    QPointer<MusicDetailSlot> _cover;
    QString _coverShown;
    QPointer<MusicDetailActionButtons> _actions;
    QPointer<QLabel> _count;
    QPointer<QLabel> _barCount;
};

}  // namespace nas::music
