#pragma once

#include "nas_ui/grid/nas_tile_grid.h"

#include <QAbstractListModel>

namespace nas::music {

class MusicPagedListFooter;
class MusicSubListController;
struct MusicListItem;

// A track list's rows as a list model. A further page is announced as rows inserted at the end, so that the
// table keeps its place and lays out only the new rows.
class MusicSubListRowsModel : public QAbstractListModel {
public:
    explicit MusicSubListRowsModel(const MusicSubListController& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const MusicListItem* rowAt(int row) const;
    // Takes the controller's rows again: an insert when they only grew at the end, else a reset.
    void sync();

private:
    const MusicSubListController& _controller;
    std::vector<qint64> _shownIds;
};

// Below the rows: the further-page footer (a ring while a page loads, "加载更多" while pages remain, which asks even
// after a failed page, else "没有更多了") and the room the multi-select bar and the player's dock take.
class MusicSubListFooter : public QWidget {
public:
    explicit MusicSubListFooter(MusicSubListController& controller, QWidget* parent = nullptr);
    void sync();
    MusicPagedListFooter* paged() const { return _paged; }
    // The blank below the footer: 66 in multi-select mode (else 20), and 112 more while the dock shows.
    int bottomSpace() const;

private:
    MusicSubListController& _controller;
    MusicPagedListFooter* _paged;
    QWidget* _space;
};

// The tracks of a track list, 62 high each, built only where they are in view: a tap plays the list from that
// track, or toggles it in multi-select mode; scrolling near the end asks for the next page.
class MusicSubListTable : public ui::NasTileGrid {
public:
    static constexpr int kRowHeight = 62;
    static constexpr int kLoadAheadPx = 400;

    explicit MusicSubListTable(MusicSubListController& controller, QWidget* parent = nullptr);

    MusicSubListRowsModel& rowsModel() const { return *_model; }
    MusicSubListFooter* footer() const { return _footer; }
    // Takes the controller's state again (rows, flags).
    void sync();
    void repaintRowOf(qint64 id);

private:
    void onTapped(int row);
    void loadAheadIfNearEnd();

    MusicSubListController& _controller;
    MusicSubListRowsModel* _model;
    MusicSubListFooter* _footer;
    quint64 _shownRevision = ~0ULL;
};

}  // namespace nas::music
