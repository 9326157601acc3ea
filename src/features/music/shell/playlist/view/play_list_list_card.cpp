/*
 * Draws one playlist as a card that answers taps and, outside select mode, offers a menu and a
 * hover effect. The cover and name ignore the mouse, so presses on them land on the card itself.
 * Entering and leaving run an animation whose values go into _scale, and placeContent() turns that
 * scale into the geometry of cover, name and button. Select mode creates neither the button nor
 * the animation, so their null pointers mark that mode for the layout code.
 */
#include "features/music/shell/playlist/view/play_list_list_card.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/playlist/view/play_list_cover_grid.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QContextMenuEvent>
#include <QVariantAnimation>

namespace nas::music {

PlayListListCard::PlayListListCard(const PlayListItem& item, bool selectMode, Actions actions, QWidget* parent)
    : QWidget(parent), _item(item), _selectMode(selectMode), _actions(std::move(actions)) {
    setObjectName(QStringLiteral("playListCard"));
    setCursor(Qt::PointingHandCursor);
    auto* cover = new PlayListCoverGrid(item.previews, this);
    cover->setBottomShade(kHeaderHeight);
    _cover = cover;
    _cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* name = ui::makeLabel(item.name, 14, QFont::Bold, QColor(Qt::white), this);
    ui::usePlainText(name);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    _name = name;
    if (!selectMode) {
        // Button and animation exist only outside select mode, so code that touches _more or
        // _hover must test for null first.
        _more = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::moreHoriz, {.box = 32, .iconSize = 20, .radius = 16, .iconColor = QColor(Qt::white)},
                                      QString(), [this] {
                                          openMenu(_more->mapToGlobal(QPoint(0, _more->height())));
                                      }, this), textOf("more"));
        _more->setObjectName(QStringLiteral("more"));
        _hover = new QVariantAnimation(this);
        _hover->setDuration(kHoverMs);
        _hover->setEasingCurve(QEasingCurve::OutCubic);
        connect(_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            _scale = value.toDouble();
            placeContent();
        });
    }
}

// Starts from the current _scale rather than a fixed end, so a pointer that leaves halfway, at
// 1.01 say, shrinks the card from 1.01 without a jump.
void PlayListListCard::animateTo(double scale) {
    if (!_hover) return;
    _hover->stop();
    _hover->setStartValue(_scale);
    _hover->setEndValue(scale);
    _hover->start();
}

void PlayListListCard::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    animateTo(kHoverScale);
}

void PlayListListCard::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    animateTo(1.0);
}

ui::NasMenuPopup* PlayListListCard::openMenu(const QPoint& globalPos) {
    if (_selectMode) return nullptr;
    std::vector<ui::NasMenuEntry> entries = {
        {MusicCompatTr::tr(QStringLiteral("rename")), ui::NasIcon::edit, _actions.onRename},
        ui::NasMenuEntry::divider(),
        {MusicCompatTr::tr(QStringLiteral("delete")), ui::NasIcon::deleteIcon, _actions.onDelete, true},
    };
    auto* menu = new ui::NasMenuPopup(entries, this);
    menu->setObjectName(QStringLiteral("playListCardMenu"));
    menu->popupAt(globalPos);
    return menu;
}

void PlayListListCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeContent();
}

// At rest the content keeps a margin of 1 % on each side; under the pointer it fills the card, which reads as
// the card growing by 2 % about its centre.
void PlayListListCard::placeContent() {
    // A card 510 wide gets a box of about 500 at scale 1 and the full 510 at 1.02. Without hover
    // the content fills the card from the start. toAlignedRect() rounds outwards, so the result is
    // cut to rect().
    const double rest = _hover ? 1.0 / kHoverScale : 1.0;
    const QSizeF size = QSizeF(this->size()) * rest * _scale;
    const QRect box = QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size).toAlignedRect() & rect();
    _cover->setGeometry(box);
    const int moreWidth = _more ? 36 : 0;
    // In a box 500 wide with a button the name spans 10 to 462 and the button strip starts at 464.
    // The + 1 is needed because QRect::bottom() and right() lie one pixel inside the edge.
    _name->setGeometry(box.left() + 10, box.bottom() + 1 - kHeaderHeight, box.width() - 12 - moreWidth, kHeaderHeight);
    if (_more) _more->move(box.right() + 1 - moreWidth, box.bottom() + 1 - kHeaderHeight + (kHeaderHeight - _more->height()) / 2);
}

// A press dragged off the card and released outside does not count as a tap.
void PlayListListCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _actions.onTap) _actions.onTap();
}

void PlayListListCard::contextMenuEvent(QContextMenuEvent* event) {
    if (_selectMode) return;
    openMenu(event->globalPos());
}

}  // namespace nas::music
