/*
 * Links the gestures on a video card to item actions. A long press goes straight to the caller's
 * callback, while a secondary click builds a menu from the item. The coroutine runs one chosen
 * action and then the caller's reload.
 */
#include "features/video/pages/video_item_menus.h"

#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/models/video_items.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <QPointer>
#include <QWidget>

namespace nas {

QCoro::Task<void> runVideoItemActionAndReload(QWidget* page, ApiSession& session, QString action, VideoItem item,
                                              std::function<QCoro::Task<void>()> reload) {
    QPointer<QWidget> self(page);
    QCoro::Task<bool> running = runVideoItemAction(page, session, std::move(action), std::move(item));
    const bool changed = co_await std::move(running);
    // `reload` may use the page, so it is not called once the page was destroyed during the
    // action; without a change there is nothing to fetch.
    if (!changed || !self) co_return;
    QCoro::Task<void> reloading = reload();
    co_await std::move(reloading);
}

void attachVideoItemMenus(QWidget* card, QWidget* owner, const VideoItem& item, bool allowScrape, const QString& menuName,
                          std::function<void()> onLongPress, std::function<void(const QString&)> onAction) {
    new ui::NasLongPress(card, std::move(onLongPress));
    card->setContextMenuPolicy(Qt::CustomContextMenu);
    // The handler holds its own copy of `item`, so the menu reflects the item as it was when
    // attached. The card is the sender, so its raw pointer is valid whenever this runs.
    QObject::connect(card, &QWidget::customContextMenuRequested, owner,
                     [owner = QPointer<QWidget>(owner), card, item, allowScrape, menuName, onAction = std::move(onAction)](const QPoint& at) {
                         if (!owner) return;
                         auto* menu = new ui::NasMenuPopup(videoItemMenuEntries(item, onAction, allowScrape), owner);
                         menu->setObjectName(menuName);
                         menu->popupAt(card->mapToGlobal(at));
                     });
}

}  // namespace nas
