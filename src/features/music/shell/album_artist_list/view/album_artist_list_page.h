#pragma once

#include "features/music/shell/album_artist_list/service/album_artist_list_api_service.h"
#include "features/music/shell/common/one_shot_timer.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace nas::ui {
class NasMenuPopup;
}

namespace nas::music {

class AlbumArtistListController;
class AlbumArtistListGrid;
class CustomLetterFilter;
class MusicListBody;
class MusicOverlayHost;
class MusicPagedListFooter;
class MusicSearchField;
class MusicSquareButton;

// The letter the index marks for a search text: the trimmed text when it is one "#" or Latin letter (upper
// case), else none.
std::optional<QString> albumArtistLetterOf(const QString& search);

// The top bar of the album and artist pages. Wide (50 high): the source and sort buttons at the left and the
// folded search field at the right. Phone (60 high, on the surface colour): the open search field filling the
// row, then the sort and source buttons. Each bar's popups open below its own buttons.
class AlbumArtistListTopBar : public QWidget {
public:
    AlbumArtistListTopBar(AlbumArtistListController& controller, bool phone, QWidget* parent = nullptr);

    // Marks the buttons and shows the controller's search text.
    void sync();
    MusicSearchField* searchField() const { return _search; }
    MusicSquareButton* sortButton() const { return _sort; }
    MusicSquareButton* sourceButton() const { return _source; }
    ui::NasMenuPopup* openSortMenu();
    QWidget* openSourcePanel();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AlbumArtistListController& _controller;
    bool _phone;
    MusicSearchField* _search;
    MusicSquareButton* _sort;
    MusicSquareButton* _source;
    QPointer<QWidget> _sourcePopup;
};

// The albums or the artists of the library as a grid of covers, 30 to a page: search, sort by song count or name,
// a filter by source folder, the letter index "#", "A" to "Z" down the right edge and the paged footer. A tile
// opens its album or artist over the music page. The page's controller is registered under a tag of this page
// alone and removed with it. The page always starts sorted by song count, most first; the sort it is given only
// goes into the tag.
class AlbumArtistListPage : public QWidget {
public:
    AlbumArtistListPage(const QString& kind, AlbumArtistListSortBy sortBy = AlbumArtistListSortBy::count, bool ascending = false,
                        std::unique_ptr<OneShotTimer> searchTimer = nullptr, QWidget* parent = nullptr);
    ~AlbumArtistListPage() override;

    // True for count, most first: the sort button is marked for every other sort.
    static bool albumSortIsDefault(AlbumArtistListSortBy sortBy, bool ascending);

    const QString& tag() const { return _tag; }
    AlbumArtistListController& controller() const { return *_controller; }
    AlbumArtistListGrid* grid() const { return _grid; }
    MusicPagedListFooter* footer() const { return _footer; }
    CustomLetterFilter* letterFilter() const { return _letters; }
    AlbumArtistListTopBar* wideBar() const { return _wideBar; }
    AlbumArtistListTopBar* phoneBar() const { return _phoneBar; }
    // The bar of the current layout.
    AlbumArtistListTopBar* topBar() const;
    MusicOverlayHost* overlayHost() const { return _host; }
    QWidget* currentBody() const;
    QWidget* failureLine() const { return _failureLine; }

    // Opens the album or artist of that name over the music page.
    void openSubList(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void applyLayout();
    void placeLetters();

    QString _tag;
    std::shared_ptr<AlbumArtistListController> _controller;
    MusicOverlayHost* _host;
    AlbumArtistListTopBar* _wideBar;
    AlbumArtistListTopBar* _phoneBar;
    QWidget* _failureLine;
    QWidget* _bodyArea;
    MusicListBody* _body;
    AlbumArtistListGrid* _grid;
    MusicPagedListFooter* _footer;
    CustomLetterFilter* _letters;
};

}  // namespace nas::music
