#pragma once

#include "nas_ui/grid/nas_tile_grid.h"

#include <QElapsedTimer>
#include <QTimer>

class QVBoxLayout;

namespace nas::ui {
class ShownWatch;
}

namespace nas::music {

class MusicPagedListFooter;
class MusicSubListController;
class MusicSubListRowsModel;
struct MusicListItem;

// What a detail page puts around its tracks.
struct MusicTrackSliversOptions {
    bool showArtistColumn = false;
    bool showHeader = true;  // the column header (never on a phone)
    bool showAlbumSubtitle = false;
    QWidget* leading = nullptr;   // a narrow page's header block, scrolled with the rows
    QWidget* trailing = nullptr;  // shown after the rows and their footer (the album's introduction)
};

// The tracks of a detail page as one virtualised list: the leading block and the column header, one painted row
// per track (desktop rows 52 high, phone rows 56 below a window width of 600), then the spinner or the empty state
// with no rows, or the further-page footer, the trailing block, and room for the selection bar or the dock.
// A tap plays the list from that row (pauses or resumes the current track; toggles it in multi-select mode);
// the "more" cell and a secondary click open the track's menu; scrolling near the end asks for the next page.
class MusicDetailTrackTable : public ui::NasTileGrid {
    Q_OBJECT
public:
    static constexpr int kDesktopRowHeight = 52;
    static constexpr int kPhoneRowHeight = 56;
    static constexpr int kHeaderHeight = 38;
    static constexpr int kPhoneBelow = 600;
    static constexpr int kLoadAheadPx = 360;
    static constexpr int kScrollQuietMs = 120;

    MusicDetailTrackTable(MusicSubListController& controller, MusicTrackSliversOptions options, QWidget* parent = nullptr);
    ~MusicDetailTrackTable() override;

    MusicSubListController& controller() const { return _controller; }
    const MusicTrackSliversOptions& options() const { return _options; }
    bool phoneRows() const { return _phone; }
    // Scrolled within the last 120 ms: rows take no hover meanwhile.
    bool scrolling() const { return _scrollQuiet.isActive(); }
    // The row of the player's current track, or -1.
    int currentRow() const { return _currentRow; }
    QWidget* columnHeader() const { return _columnHeader; }
    MusicPagedListFooter* pagedFooter() const { return _paged; }
    QWidget* emptyState() const { return _empty; }
    QWidget* loadingState() const { return _loading; }
    int bottomSpace() const;
    // The wave's phase in [0, 1).
    double wavePhase() const;
    // What a tap on the row does (tests call it directly).
    void tapRow(int row);
    // "open" of a track's menu: the tap of the track's row now (the same id and file), outside multi-select mode.
    void openTrack(const MusicListItem& track);
    // Opens the row's menu at a global position; null when it has no entries.
    QWidget* openMenuOf(int row, const QPoint& globalPos);
    // The global point where a row's "more" button opens its menu.
    QPoint moreAnchorOf(int row) const;
    // The "more" cell of a row in viewport coordinates.
    QRectF moreCellOf(int row) const;

    // Takes the controller's and the player's state again.
    void sync();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setPhone(bool phone);
    void syncCurrent();
    void forgetCurrent();
    void loadAheadIfNearEnd();

    MusicSubListController& _controller;
    MusicTrackSliversOptions _options;
    MusicSubListRowsModel* _model;
    bool _phone = false;
    QWidget* _top;
    QWidget* _columnHeader = nullptr;
    QWidget* _bottom;
    QWidget* _loading;
    QWidget* _empty;
    MusicPagedListFooter* _paged;
    QWidget* _space;
    QTimer _scrollQuiet;
    QTimer _waveTick;
    ui::ShownWatch* _shown;
    QElapsedTimer _waveClock;
    int _currentRow = -1;
    // The player's current track and how many of the first rows were looked through for it.
    QString _currentPath;
    std::size_t _scannedRows = 0;
    quint64 _shownRevision = ~0ULL;
    QPointer<QWidget> _menu;
};

// The track list of a detail page, with the options its layout gives (the table is the one scrolling list).
MusicDetailTrackTable* buildMusicTrackSlivers(MusicSubListController& controller, MusicTrackSliversOptions options);

}  // namespace nas::music
