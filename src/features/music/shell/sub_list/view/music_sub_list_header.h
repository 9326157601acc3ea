#pragma once

#include "nas_ui/controls/nas_icon_button.h"
#include "features/music/shell/sub_list/view/music_hover_menu_gate.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <QPointer>

#include <QWidget>

#include <functional>
#include <memory>

namespace nas::ui {
class NasButton;
class NasElidedLabel;
}  // namespace nas::ui

namespace nas::music {

class MusicCoverImage;
class MusicSearchField;
class MusicSubListController;

// A round icon button of the track-list headers, with an optional ring in the divider colour or a fill.
class MusicCircleButton : public ui::NasIconButton {
public:
    enum class Kind { plain, ringed, filled };
    // `tooltipKey` names the tooltip, kept in the language of the moment.
    MusicCircleButton(ui::NasIcon icon, int box, int iconSize, Kind kind, const char* tooltipKey, std::function<void()> onPressed,
                      QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind _kind;
};

// The sort menu of a track list: a round, ringed sort button whose menu offers the choices by file name, title,
// duration and date added, each group behind a divider, the current one checked. The menu opens when the pointer
// enters the button and closes 160 ms after it left both the button and the menu; a press opens or closes it.
class MusicSubListSortMenu : public MusicCircleButton {
public:
    explicit MusicSubListSortMenu(MusicSubListController& controller, QWidget* parent = nullptr);
    ~MusicSubListSortMenu() override;
    // Opens the menu 6 below the button, or answers the one already open.
    ui::NasMenuPopup* open();
    void closeMenu();
    ui::NasMenuPopup* menu() const { return _menu; }
    MusicHoverMenuGate& gate() const { return *_gate; }
    std::vector<ui::NasMenuEntry> entries() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MusicSubListController& _controller;
    QPointer<ui::NasMenuPopup> _menu;
    std::unique_ptr<MusicHoverMenuGate> _gate;
    bool _pointerInMenu = false;
};

// What both headers of the track list show: the cover of the first track, the back button (not for the play
// history), the list's name, play, sort (not for the history) and the search field. The wide header adds the
// multi-select button; the phone header plays from a round button.
class MusicSubListHeaderBase : public QWidget {
public:
    // Takes the controller's state again.
    void sync();
    QWidget* backButton() const { return _back; }
    ui::NasElidedLabel* title() const { return _title; }
    QWidget* playButton() const { return _play; }
    MusicSubListSortMenu* sortMenu() const { return _sort; }
    QWidget* multiSelectButton() const { return _multi; }
    MusicSearchField* searchField() const { return _search; }
    MusicCoverImage* cover() const { return _cover; }

protected:
    struct Sizes {
        int cover;
        int coverRadius;
        int titleLine;
        bool phone;
    };
    MusicSubListHeaderBase(MusicSubListController& controller, std::function<void()> onBack, Sizes sizes, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MusicSubListController& _controller;
    Sizes _sizes;
    MusicCoverImage* _cover;
    QWidget* _back = nullptr;
    ui::NasElidedLabel* _title;
    QWidget* _play;
    ui::NasButton* _playLabelled = nullptr;
    MusicSubListSortMenu* _sort = nullptr;
    QWidget* _multi = nullptr;
    MusicSearchField* _search;
    QWidget* _actions;
};

// The wide header: a 100 cover, the play button labelled with the list's total, sort, multi-select and a search
// field a third of the line wide (110 to 200).
class MusicSubListHeader : public MusicSubListHeaderBase {
public:
    MusicSubListHeader(MusicSubListController& controller, std::function<void()> onBack, QWidget* parent = nullptr);
};

// The phone header: an 80 cover, a round play button, sort and an open search field (at most 190).
class MusicSubListMobileHeader : public MusicSubListHeaderBase {
public:
    MusicSubListMobileHeader(MusicSubListController& controller, std::function<void()> onBack, QWidget* parent = nullptr);
};

}  // namespace nas::music
