#pragma once

#include "features/music/shell/common/one_shot_timer.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace nas::ui {
class NasMenuPopup;
class NasSearchField;
class NasTextController;
}  // namespace nas::ui

namespace nas::music {

class AlbumArtistListController;
class AlbumArtistListGrid;
class MusicListBody;
class MusicPagedListFooter;
class MusicSquareButton;

// The albums or the artists page: search, sort and source folders above the tile grid, which loads further pages
// as it scrolls; its footer offers "加载更多" after a further page failed. A tile opens its album or artist.
class AlbumArtistsView : public QWidget {
public:
    AlbumArtistsView(const QString& kind, std::unique_ptr<OneShotTimer> searchTimer = nullptr, QWidget* parent = nullptr);
    ~AlbumArtistsView() override;

    AlbumArtistListController& controller() const { return *_controller; }
    AlbumArtistListGrid* grid() const { return _grid; }
    MusicPagedListFooter* footer() const { return _footer; }
    ui::NasSearchField* searchField() const { return _search; }
    QWidget* currentBody() const;
    QWidget* failureLine() const { return _failureLine; }
    ui::NasMenuPopup* openSortMenu();
    QWidget* openSourcePanel();

private:
    void sync();

    std::unique_ptr<AlbumArtistListController> _controller;
    ui::NasTextController* _searchText;
    ui::NasSearchField* _search;
    MusicSquareButton* _sortButton;
    MusicSquareButton* _sourceButton;
    QWidget* _failureLine;
    MusicListBody* _body;
    AlbumArtistListGrid* _grid;
    MusicPagedListFooter* _footer;
    QPointer<QWidget> _sourcePopup;
};

}  // namespace nas::music
