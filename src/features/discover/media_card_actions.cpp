/*
 * Carries out a media card's actions and builds the menu that offers them. Each action works from
 * the card's JSON row, and the calls to the controller run as detached tasks that nobody waits
 * for.
 */
#include "features/discover/media_card_actions.h"

#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_openers.h"
#include "nas_core/detached_task.h"

#include <QPointer>

namespace nas::discover {

namespace {

constexpr int kMenuMaxWidth = 350;

}  // namespace

void toggleSubscription(DiscoverController& controller, const Json& row) {
    const auto media = MediaRef::of(row);
    if (!media) return;
    // The task may start or go on after the caller has left, so it holds a QPointer. The lambdas
    // take their values as parameters, not captures: parameters are copied into the coroutine's
    // frame, while captures would die with the temporary lambda.
    QPointer<DiscoverController> owner(&controller);
    if (const auto id = controller.subscriptionIdOf(media->id, media->mediaType))
        runDetached([](QPointer<DiscoverController> c, qint64 sub) -> QCoro::Task<void> {
            if (c) co_await c->unsubscribe(sub);
        }(owner, *id));
    else
        runDetached([](QPointer<DiscoverController> c, MediaRef m) -> QCoro::Task<void> {
            if (c) co_await c->subscribe(m);
        }(owner, *media));
}

void searchTrackers(QWidget* context, DiscoverController& controller, const Json& row) {
    if (const auto id = rowId(row)) runDetached(_showPtResults(context, controller, *id));
}

ui::NasMenuPopup* openMediaCardMenu(QWidget* owner, DiscoverController& controller, const Json& row, const QPoint& globalPos) {
    const auto media = MediaRef::of(row);
    if (!media) return nullptr;
    QPointer<DiscoverController> c(&controller);
    QPointer<QWidget> context(owner);
    // Decides only the label and star. The chosen entry calls toggleSubscription, which looks the
    // subscription up again, so it acts on the state at the click. The row is copied into the
    // callbacks because the menu can outlive the caller's reference.
    const bool subscribed = controller.isSubscribed(media->id, media->mediaType);
    std::vector<ui::NasMenuEntry> entries{
        {dtr(subscribed ? "discover_sub_added" : "discover_sub_add"), subscribed ? ui::NasIcon::starFilled : ui::NasIcon::star,
         [c, row] {
             if (c) toggleSubscription(*c, row);
         }},
        {dtr("discover_search"), ui::NasIcon::search, [c, context, row] {
             if (c && context) searchTrackers(context, *c, row);
         }}};
    auto* menu = new ui::NasMenuPopup(entries, owner);
    menu->setMaximumWidth(kMenuMaxWidth);
    menu->popupAt(globalPos);
    return menu;
}

}  // namespace nas::discover
