#pragma once

#include <functional>

class QWidget;

namespace nas::ui {

// Runs `rebuild` (which replaces views under `page`) and puts the scroll areas under `page` back where they were,
// matched by name (the n-th area of a name takes the n-th place of that name), once the new views are laid out: a
// page that fills itself again (in a new language, or in a narrow frame) stays where the person had scrolled to.
void rebuildKeepingScroll(QWidget* page, const std::function<void()>& rebuild);

// For a page that builds its views from its data: `refill` after every change of the interface language, for as
// long as `page` lives, keeping the scroll places as above.
void refillOnLanguageChange(QWidget* page, std::function<void()> refill);

}  // namespace nas::ui
