#pragma once

#include "features/music/shell/common/one_shot_timer.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;
class QStackedLayout;

namespace nas::ui {
class NasMenuPopup;
class NasSearchField;
class NasTextController;
}  // namespace nas::ui

namespace nas::music {

class MusicListBody;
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

// The playlists page: the top bar over a grid of playlist cards that loads further pages as it scrolls (and on
// its own while the cards do not fill the view); a card opens its playlist.
class PlayListsView : public QWidget {
public:
    explicit PlayListsView(std::unique_ptr<OneShotTimer> searchTimer = nullptr, QWidget* parent = nullptr);
    ~PlayListsView() override;

    PlayListController& controller() const { return *_controller; }
    PlayListTopBar* topBar() const { return _topBar; }
    const std::vector<PlayListListCard*>& cards() const { return _cards; }
    MusicPagedListFooter* footer() const { return _footer; }
    QWidget* currentBody() const;
    QWidget* failureLine() const { return _failureLine; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void rebuildCards();
    void placeCards();
    void loadOnIfShort();

    std::unique_ptr<PlayListController> _controller;
    PlayListTopBar* _topBar;
    QWidget* _failureLine;
    MusicListBody* _body;
    QScrollArea* _scroll;
    QWidget* _grid;
    MusicPagedListFooter* _footer;
    std::vector<PlayListListCard*> _cards;
    std::vector<std::pair<qint64, QString>> _shown;
};

}  // namespace nas::music
