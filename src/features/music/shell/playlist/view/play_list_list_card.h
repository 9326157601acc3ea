#pragma once

#include "features/music/shell/playlist/service/play_list_records.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace nas::ui {
class NasIconButton;
class NasMenuPopup;
}  // namespace nas::ui

namespace nas::music {

// One playlist: its cover collage with the name along the bottom. Outside select mode a more button and a right
// click open "重命名" and "删除", and the card grows by 2 % while the pointer is over it (160 ms, easing out).
class PlayListListCard : public QWidget {
public:
    struct Actions {
        std::function<void()> onTap;
        std::function<void()> onRename;
        std::function<void()> onDelete;
    };
    static constexpr int kHeaderHeight = 50;

    PlayListListCard(const PlayListItem& item, bool selectMode, Actions actions, QWidget* parent = nullptr);

    const PlayListItem& item() const { return _item; }
    ui::NasIconButton* moreButton() const { return _more; }
    // Opens the card's menu at a global position.
    ui::NasMenuPopup* openMenu(const QPoint& globalPos);
    // The card's scale: 1 at rest, up to kHoverScale under the pointer.
    double scale() const { return _scale; }
    static constexpr double kHoverScale = 1.02;
    static constexpr int kHoverMs = 160;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void placeContent();
    void animateTo(double scale);

    PlayListItem _item;
    bool _selectMode;
    Actions _actions;
    QWidget* _cover;
    QWidget* _name;
    ui::NasIconButton* _more = nullptr;
    QVariantAnimation* _hover = nullptr;
    double _scale = 1.0;
};

}  // namespace nas::music
