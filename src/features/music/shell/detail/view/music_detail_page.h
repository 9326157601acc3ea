#pragma once

#include "features/music/shell/detail/view/music_detail_page_pieces.h"
#include "features/music/shell/detail/view/music_detail_selection_bar.h"
#include "features/music/shell/detail/view/music_detail_track_table.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas::music {

class MusicDetailController;

// A holder whose one child is replaced as the record changes (a block inside a layout that stays).
class MusicDetailSlot : public QWidget {
public:
    explicit MusicDetailSlot(QWidget* child = nullptr, QWidget* parent = nullptr);
    void put(QWidget* child);
    QWidget* child() const { return _child; }

private:
    QPointer<QWidget> _child;
};

// What the album, artist and playlist pages share: the page's controller registered under the page's tag (and
// its track list and itself removed from the registry when the page goes), the style's backdrop, the content by
// state (skeleton, failure, not found, or the wide or narrow layout with the selection bar along the bottom) and
// the switch between the wide and the narrow layout at a window width of 1024.
class MusicDetailPage : public QWidget {
public:
    static constexpr int kWideFrom = 1024;

    ~MusicDetailPage() override;

    bool wide() const { return _wide; }
    QWidget* content() const { return _content; }
    MusicDetailTrackTable* table() const { return _table; }
    MusicDetailSelectionBar* selectionBar() const { return _bar; }
    MusicMultiSelectToggle* multiSelectToggle() const { return _toggle; }
    // Whether the window is wide enough for the wide layout.
    static bool isWideWindow(const QWidget* widget);
    // The side panel's width for the page's width: 34 % of it, from 300 to 380.
    static int sideWidthFor(int available);
    // The wide layout's side panel; null in the narrow one.
    QWidget* sidePanel() const { return _side; }

protected:
    enum class Shown { skeleton, failed, notFound, layout };

    MusicDetailPage(MusicDetailController& controller, std::function<void()> unregister, QWidget* parent = nullptr);

    virtual Shown shown() const = 0;
    virtual QString notFoundText() const { return {}; }
    // The layout for the current record; it sets the table (and the multi-select toggle) it holds.
    virtual QWidget* buildLayout(bool wide) = 0;
    // The retry of the failure views.
    virtual void retry() {}
    // The controller changed while a layout shows (the record, the fold): the pieces that show it follow.
    virtual void infoChanged() {}
    // The rows or their favourites changed.
    virtual void tracksChanged() {}
    // The wide layout: the side panel (a scrolling column) of `sideWidth` (none: following the page's width), a
    // thin line, the track area.
    QWidget* wideRow(QWidget* side, std::optional<int> sideWidth, QWidget* trackArea);
    // A bar 52 high over the tracks with borders (below, and above when asked): `leading` widgets, free space, the
    // multi-select toggle (kept as the page's toggle).
    QWidget* trackBar(const std::vector<QWidget*>& leading, bool borderAbove);
    // The track area of a wide layout: `bar` over the table.
    static QWidget* trackArea(QWidget* bar, MusicDetailTrackTable* table);
    void setTable(MusicDetailTrackTable* table) { _table = table; }
    void setToggle(MusicMultiSelectToggle* toggle) { _toggle = toggle; }
    // Builds the content again from the state.
    void rebuild();
    // The same, keeping the scroll places of the content built before.
    void rebuildInPlace();
    void start();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void onTracksChanged();
    void place();

    MusicDetailController& _controller;
    std::function<void()> _unregister;
    QWidget* _backdrop;
    QPointer<QWidget> _content;
    QPointer<MusicDetailTrackTable> _table;
    QPointer<MusicMultiSelectToggle> _toggle;
    QPointer<MusicDetailSelectionBar> _bar;
    QPointer<QWidget> _side;
    bool _sideFollowsWidth = false;
    bool _wide = false;
    bool _built = false;
    Shown _builtShown = Shown::skeleton;
};

}  // namespace nas::music
