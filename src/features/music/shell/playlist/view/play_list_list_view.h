#pragma once

#include "features/music/shell/common/one_shot_timer.h"
#include "features/music/shell/playlist/service/play_list_records.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QStackedLayout;

namespace nas::ui {
class NasActionSheet;
class NasButton;
class NasIconButton;
class NasMenuPopup;
class NasSearchField;
class NasTextController;
}  // namespace nas::ui

namespace nas::music {

class MusicCardGrid;
class MusicListBody;
class MusicSearchField;
class MusicPagedListFooter;
class MusicSquareButton;
class PlayListController;
class PlayListListCard;

// The desktop bar above the playlists: create, sort (marked while a search or another order than the newest
// first is in force) and the search field.
class PlayListTopBar : public QWidget {
public:
    static constexpr int kHeight = 52;

    explicit PlayListTopBar(PlayListController& controller, QWidget* parent = nullptr);

    MusicSquareButton* sortButton() const { return _sort; }
    MusicSquareButton* createButton() const { return _create; }
    ui::NasSearchField* searchField() const { return _search; }
    bool sortActive() const;
    ui::NasMenuPopup* openSortMenu();

private:
    void sync();

    PlayListController& _controller;
    MusicSquareButton* _create;
    MusicSquareButton* _sort;
    ui::NasTextController* _searchText;
    ui::NasSearchField* _search;
};

// The phone-sized bar above the playlists: the open search field filling the row, sort (its choices in a sheet)
// and create.
class AppPlayListTopBar : public QWidget {
public:
    static constexpr int kHeight = 60;

    explicit AppPlayListTopBar(PlayListController& controller, QWidget* parent = nullptr);

    MusicSquareButton* sortButton() const { return _sort; }
    MusicSquareButton* createButton() const { return _create; }
    MusicSearchField* searchField() const { return _search; }
    ui::NasActionSheet* openSortSheet();

protected:
    // The area's low container colour behind the row.
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    PlayListController& _controller;
    MusicSearchField* _search;
    MusicSquareButton* _sort;
    MusicSquareButton* _create;
};

// Whether the sort button shows as active: a search typed, or another order than the newest first.
bool playListSortActive(const PlayListController& controller, const QString& typed);
// The four sort choices of the playlists, the current one checked (with their own icons in the menu).
std::vector<ui::NasMenuEntry> playListSortEntries(PlayListController& controller, bool withIcons);

// The bar of the playlist picker: a close button ("返回") that closes the picker with nothing, and the title
// "选择歌单"; 52 high over a wide window, 44 on a phone.
class PlayListSelectBar : public QWidget {
public:
    static constexpr int kHeight = 52;
    static constexpr int kCompactHeight = 44;

    explicit PlayListSelectBar(std::function<void()> onClose, QWidget* parent = nullptr);

    ui::NasIconButton* closeButton() const { return _close; }
    void setCompact(bool compact);

private:
    ui::NasIconButton* _close;
};

// The playlists: a top bar over a grid of playlist cards that loads further pages as it scrolls (and on its own
// while the cards do not fill the view). On the playlists page a card opens its playlist and its menu renames or
// deletes it; in select mode (the picker) a card, or a playlist created from the empty picker, is the answer.
// Its controller is registered under the view's own tag while the view lives, so an open picker and the page
// each have their own; it reloads when the last detail page over the shown view closes.
class PlayListListView : public QWidget {
public:
    static constexpr int kCompactBelow = 600;
    // Answers the picker: the chosen playlist, or none when it was closed.
    using ClosePicker = std::function<void(std::optional<PlayListItem>)>;

    // The playlists page.
    explicit PlayListListView(std::unique_ptr<OneShotTimer> searchTimer = nullptr, QWidget* parent = nullptr);
    // The picker's body, in select mode (the page when `closePicker` is empty).
    explicit PlayListListView(ClosePicker closePicker, std::unique_ptr<OneShotTimer> searchTimer = nullptr, QWidget* parent = nullptr);
    ~PlayListListView() override;

    bool selectionMode() const { return bool(_closePicker); }
    const QString& tag() const { return _tag; }
    PlayListController& controller() const { return *_controller; }
    PlayListTopBar* topBar() const { return _topBar; }
    // The bar shown below 600 wide in place of the desktop one.
    AppPlayListTopBar* compactBar() const { return _compactBar; }
    PlayListSelectBar* selectBar() const { return _selectBar; }
    // The empty picker's "新建".
    ui::NasButton* createForSelectionButton() const { return _createForSelection; }
    const std::vector<PlayListListCard*>& cards() const { return _cards; }
    MusicPagedListFooter* footer() const { return _footer; }
    QWidget* currentBody() const;
    QWidget* failureLine() const { return _failureLine; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void rebuildCards();
    void loadOnIfShort();
    void placeBars(int width);
    QCoro::Task<void> createForSelection();
    void reloadWhenDetailsClosed();

    ClosePicker _closePicker;
    QString _tag;
    std::shared_ptr<PlayListController> _controller;
    PlayListTopBar* _topBar = nullptr;
    AppPlayListTopBar* _compactBar = nullptr;
    PlayListSelectBar* _selectBar = nullptr;
    ui::NasButton* _createForSelection = nullptr;
    QWidget* _failureLine;
    MusicListBody* _body;
    MusicCardGrid* _scroll;
    MusicPagedListFooter* _footer;
    std::vector<PlayListListCard*> _cards;
    std::vector<std::pair<qint64, QString>> _shown;
};

}  // namespace nas::music
