#pragma once

#include "features/music/shell/common/one_shot_timer.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QBoxLayout;

namespace nas::ui {
class NasMenuPopup;
}  // namespace nas::ui

namespace nas::music {

class MusicListController;
class MusicListBody;
class MusicListFooter;
class MusicListGrid;
class MusicListMultiSelectBottomBar;
class MusicSearchField;
class MusicSquareButton;

// The songs page (all songs, by title) or the favourites page (favourites, latest first): a top bar with the
// source folders, the sort and the search (below 600 pixels of width the search comes first and the folders open
// in a sheet at the bottom edge), the song tiles with their page controls, a rubber band drawn with the mouse,
// and the batch bar in multi-select mode, which hides the player's dock while it shows. A failed load keeps the
// songs shown under a failure line with a retry; with nothing shown the failure fills the page.
class MusicListPage : public QWidget {
public:
    static constexpr int kPhoneWidth = 600;

    explicit MusicListPage(bool favorite, std::unique_ptr<OneShotTimer> searchTimer = nullptr, QWidget* parent = nullptr);
    ~MusicListPage() override;

    MusicListController& controller() const { return *_controller; }
    MusicListGrid* grid() const { return _grid; }
    MusicListFooter* footer() const { return _footer; }
    // The batch bar, built when multi-select mode first starts (null before).
    MusicListMultiSelectBottomBar* bar() const { return _bar; }
    MusicSearchField* searchField() const { return _search; }
    QWidget* topBar() const { return _topBar; }
    QWidget* failureLine() const { return _failureLine; }
    QWidget* currentBody() const;
    bool phoneLayout() const { return _phone; }
    // Opens the sort menu under its button, or the source folders (a pop-up, or a sheet on a phone layout).
    ui::NasMenuPopup* openSortMenu();
    QWidget* openSourcePanel();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void syncPlayerBar(bool multiSelect);
    void layOutTopBar(bool phone);
    QWidget* openSourceSheet();

    std::unique_ptr<MusicListController> _controller;
    QWidget* _topBar;
    QBoxLayout* _topRow;
    MusicSearchField* _search;
    MusicSquareButton* _sortButton;
    MusicSquareButton* _sourceButton;
    QWidget* _failureLine;
    MusicListBody* _body;
    MusicListGrid* _grid;
    MusicListFooter* _footer;
    MusicListMultiSelectBottomBar* _bar = nullptr;
    QPointer<QWidget> _sourcePopup;
    bool _phone = false;
    bool _barShown = false;
    quint64 _shownRevision = 0;
    QSet<qint64> _shownSelection;
};

}  // namespace nas::music
