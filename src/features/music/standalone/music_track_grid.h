#pragma once

#include "features/music/standalone/music_track_card.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <QAbstractListModel>

#include <functional>
#include <vector>

namespace nas {
class ApiSession;
}

namespace nas::music {

// The grid's columns for a width: one per 128 pixels, 2 to 12, 8 apart; a square cover above 52 pixels.
struct MusicTrackGridLayout {
    static constexpr int kColumnWidth = 128;
    static constexpr int kSpacing = 8;
    static constexpr int kCaption = 52;

    static int columnsFor(int width);
    static int tileWidthFor(int width);
    static ui::NasTileMetrics metricsFor(int width);
};

// What the page decides for each card: its flags, its menu and what its taps do.
struct MusicTrackGridCallbacks {
    std::function<MusicTrackCardFlags(const MusicTrack&)> flagsOf;
    std::function<std::vector<ui::NasMenuEntry>(const MusicTrack&)> menuOf;
    std::function<void(int index)> onPlay;
    std::function<void(const MusicTrack&)> onToggleFavorite;
};

// The tracks as a list model, the cover address (none without a cover) under the tile grid's thumbnail role.
class MusicTrackGridModel : public QAbstractListModel {
public:
    MusicTrackGridModel(const ApiSession& session, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const MusicTrack* trackAt(int row) const;
    const std::vector<MusicTrack>& tracks() const { return _tracks; }
    // A list that starts with the shown one is appended; any other replaces it.
    void setTracks(const std::vector<MusicTrack>& tracks);

private:
    const ApiSession& _session;
    std::vector<MusicTrack> _tracks;
};

// The standalone page's track grid: only the cards in view are painted and load their covers. A tap plays from
// that card, the heart toggles the favourite, the three dots and a secondary click open the card's menu.
class MusicTrackGridSliver : public ui::NasTileGrid {
    Q_OBJECT
public:
    static constexpr int kCoverDecodeWidth = 360;

    MusicTrackGridSliver(const ApiSession& session, ui::NasImageLoader& images, MusicTrackGridCallbacks callbacks, QWidget* parent = nullptr);

    MusicTrackGridModel& tracksModel() const { return *_model; }
    void setTracks(const std::vector<MusicTrack>& tracks) { _model->setTracks(tracks); }
    MusicTrackCardFlags flagsAt(int row) const;
    // The menu open now, or null.
    ui::NasMenuPopup* openMenu() const { return _menu; }
    // Opens the menu of a card under the given global point.
    void openMenuAt(int row, QPoint globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    MusicTrackGridCallbacks _callbacks;
    MusicTrackGridModel* _model;
    QPointer<ui::NasMenuPopup> _menu;
};

}  // namespace nas::music
