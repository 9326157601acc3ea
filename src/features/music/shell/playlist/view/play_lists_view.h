#pragma once

#include "features/music/shell/common/one_shot_timer.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;
class QStackedLayout;

namespace nas::ui {
class NasActionSheet;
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

// The playlists page: the top bar over a grid of playlist cards that loads further pages as it scrolls (and on
// its own while the cards do not fill the view); a card opens its playlist.
class PlayListsView : public QWidget {
public:
    static constexpr int kCompactBelow = 600;

    explicit PlayListsView(std::unique_ptr<OneShotTimer> searchTimer = nullptr, QWidget* parent = nullptr);
    ~PlayListsView() override;

    PlayListController& controller() const { return *_controller; }
    PlayListTopBar* topBar() const { return _topBar; }
    // The bar shown below 600 wide in place of the desktop one.
    AppPlayListTopBar* compactBar() const { return _compactBar; }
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

    std::unique_ptr<PlayListController> _controller;
    PlayListTopBar* _topBar;
    AppPlayListTopBar* _compactBar;
    QWidget* _failureLine;
    MusicListBody* _body;
    MusicCardGrid* _scroll;
    MusicPagedListFooter* _footer;
    std::vector<PlayListListCard*> _cards;
    std::vector<std::pair<qint64, QString>> _shown;
};

}  // namespace nas::music
