#pragma once

#include <QString>

class QWidget;

namespace nas::sweep {

// Whether what `top` shows has come to rest, so that a grab of it shows what a person sees: no spinner of a page
// still loading, no picture still asked for or decoding, no animation with an end still running, and every snack
// on show faded in. Animations that never end (a spinning disc, a scrolling title) are part of the resting look.
bool paintSettled(QWidget* top);

// What keeps `top` from resting, for a failure's message.
QString unsettledWhy(QWidget* top);

}  // namespace nas::sweep
