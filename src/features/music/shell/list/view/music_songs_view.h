#pragma once

#include "features/music/shell/common/one_shot_timer.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace nas::ui {
class NasIconButton;
class NasMenuPopup;
class NasSearchField;
class NasTextController;
}  // namespace nas::ui

namespace nas::music {

class MusicListController;
class MusicListBody;
class MusicListFooter;
class MusicListGrid;
class MusicListMultiSelectBottomBar;
class MusicSquareButton;

// The songs page (all songs by title) or the favourites page (favourites, latest first): a top bar with search,
// sort and source folders, the song grid with its page controls, and the batch bar in multi-select mode, which
// hides the player's dock while it shows. A failed load keeps the songs shown under a failure line with a retry;
// with nothing shown the failure fills the page.
class MusicSongsView : public QWidget {
public:
    explicit MusicSongsView(bool favorite, std::unique_ptr<OneShotTimer> searchTimer = nullptr, QWidget* parent = nullptr);
    ~MusicSongsView() override;

    MusicListController& controller() const { return *_controller; }
    MusicListGrid* grid() const { return _grid; }
    MusicListFooter* footer() const { return _footer; }
    MusicListMultiSelectBottomBar* bar() const { return _bar; }
    ui::NasSearchField* searchField() const { return _search; }
    QWidget* failureLine() const { return _failureLine; }
    QWidget* currentBody() const;
    // Opens the sort menu or the source folders under their buttons.
    ui::NasMenuPopup* openSortMenu();
    QWidget* openSourcePanel();

private:
    void sync();
    void syncPlayerBar(bool multiSelect);

    std::unique_ptr<MusicListController> _controller;
    ui::NasTextController* _searchText;
    ui::NasSearchField* _search;
    MusicSquareButton* _sortButton;
    MusicSquareButton* _sourceButton;
    QWidget* _failureLine;
    MusicListBody* _body;
    MusicListGrid* _grid;
    MusicListFooter* _footer;
    MusicListMultiSelectBottomBar* _bar;
    QPointer<QWidget> _sourcePopup;
    bool _barShown = false;
    quint64 _shownRevision = 0;
    QSet<qint64> _shownSelection;
};

}  // namespace nas::music
