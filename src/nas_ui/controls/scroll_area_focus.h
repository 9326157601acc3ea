#pragma once

namespace nas::ui {

// How scroll areas take the keyboard's focus, set once for the application. Tab passes over an area whose content
// holds stops of its own and lands on them (the area scrolls to the one reached): the area itself would hold the focus
// with nothing to show where it is. An area that stays a stop (words alone, which the keyboard scrolls from there; a
// grid that moves through its tiles) shows the focus ring around itself while it has the focus from the keyboard.
// Qt's lists, tables and text boxes keep their own ways.
void keepScrollAreaFocusSeen();

}  // namespace nas::ui
