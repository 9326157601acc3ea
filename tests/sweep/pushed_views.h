#pragma once

#include "sweep_states.h"

#include <QString>

#include <vector>

namespace nas::sweep {

// The views a user reaches from a page with a click on what the page shows: the detail pages and viewers pushed over
// the page (an album, a film, a photo), the settings' sections and the tabs of a user's detail. Each is opened through
// the control a user clicks (a tile, a card, a row, a section's entry, a tab), never built by hand.
// Those of `app` the sweep shows at a window `width` wide.
std::vector<SweepView> pushedViews(const QString& app, int width);
// A user's detail (`user` brings it up) and its tabs after the first, each chosen with its chip; each left with the
// detail's back button where the detail stands in place of the list.
std::vector<SweepView> accountViews(const SweepView& user);

// Leaves what a view pushed over the app's page with the back action a user takes, until only `depth` back steps
// are left (what stood before the view).
void goBackTo(const QString& app, int depth);

}  // namespace nas::sweep
