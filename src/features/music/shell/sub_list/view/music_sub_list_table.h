#pragma once

#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QPointer>

class QTimer;

namespace nas::music {

class MusicPagedListFooter;
class MusicPlayServiceController;
class MusicSubListController;
struct MusicListItem;

// A track list's rows as a list model. A further page is announced as rows inserted at the end, so that the
// table keeps its place and lays out only the new rows. While the list scrolls, a row names its cover only when
// the image loader holds it already: covers load for the rows that are in view once scrolling rests.
class MusicSubListRowsModel : public QAbstractListModel {
public:
    explicit MusicSubListRowsModel(const MusicSubListController& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const MusicListItem* rowAt(int row) const;
    // Takes the controller's rows again: an insert when they only grew at the end, else a reset. Returns whether the
    // rows shown before are still the first rows (they grew, or only their values changed).
    bool sync();
    // The decode width the covers are asked at.
    void setCoverWidth(int width) { _coverWidth = width; }
    // Rows `first` to `last` name their covers again (scrolling came to rest).
    void coversChanged(int first, int last);

private:
    const MusicSubListController& _controller;
    std::vector<qint64> _shownIds;
    int _coverWidth = 0;
};

// Below the rows: the further-page footer (a ring while a page loads, a blank while further pages come by
// scrolling, "加载更多" once a further page failed, else "没有更多了") and the room the multi-select bar and the
// player's dock take.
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

// The tracks of a track list, 62 high each, painted only where they are in view (phone rows below 600 wide): a
// tap plays the list from that track, pauses or resumes the current one, or toggles it in multi-select mode; the
// heart flips the favourite, the phone row's "more" opens its sheet, a right click the desktop row's menu.
// Scrolling near the end asks for the next page; while the list scrolls no row takes the pointer's hover.
class MusicSubListTable : public ui::NasTileGrid {
public:
    static constexpr int kRowHeight = 62;
    static constexpr int kLoadAheadPx = 360;
    static constexpr int kCoverSize = 120;
    static constexpr int kWaveFrameMs = 40;

    explicit MusicSubListTable(MusicSubListController& controller, QWidget* parent = nullptr);

    MusicSubListRowsModel& rowsModel() const { return *_model; }
    MusicSubListFooter* footer() const { return _footer; }
    // Takes the controller's state again (rows, flags).
    void sync();
    void repaintRowOf(qint64 id);
    bool phoneRows() const { return _phone; }
    // The row that shows the pointer's hover, or -1.
    int hoveredRow() const { return _hoverRow; }
    // The wave of the playing row moves.
    bool waveRunning() const;
    // The menu of the last right click, while it is open.
    ui::NasMenuPopup* contextMenu() const { return _menu; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onTapped(int row);
    void onContext(int row, QPoint globalPos);
    void loadAheadIfNearEnd();
    void followPointer(const QPoint& viewportPos);
    void bindPlayer();
    void syncWave();
    const MusicPlayServiceController* player() const;

    MusicSubListController& _controller;
    MusicSubListRowsModel* _model;
    MusicSubListFooter* _footer;
    quint64 _shownRevision = ~0ULL;
    bool _phone = false;
    int _pointerRow = -1;
    int _hoverRow = -1;
    QPointer<MusicPlayServiceController> _player;
    QTimer* _waveTimer;
    QElapsedTimer _waveClock;
    QPointer<ui::NasMenuPopup> _menu;
    bool _wasScrolling = false;
};

}  // namespace nas::music
