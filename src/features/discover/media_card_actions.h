#pragma once

// What a media card offers besides opening: subscribing (or unsubscribing) the title and searching the trackers
// for it, by the card's media id and type. Rows without an integer id get no actions.

#include "features/discover/core/discover_controller.h"
#include "nas_ui/menus/nas_context_menu.h"

namespace nas::discover {

void toggleSubscription(DiscoverController& controller, const Json& row);
void searchTrackers(QWidget* context, DiscoverController& controller, const Json& row);
// The card's menu at `globalPos`; none for a row without an integer id.
ui::NasMenuPopup* openMediaCardMenu(QWidget* owner, DiscoverController& controller, const Json& row, const QPoint& globalPos);

}  // namespace nas::discover
