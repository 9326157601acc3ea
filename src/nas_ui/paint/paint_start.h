#pragma once

namespace nas::ui {

// What the program does once, before its first window is painted: scroll bars are painted in bands, fields are at
// least 24 px high, Tab passes over scroll areas that hold stops of their own (the others show the focus ring), and
// the worker threads that Qt's painter hands large fills and scalings to are kept between paints. Qt ends a pool
// thread after 30 s without work, and the next large fill made it again on the painting thread (costly on some
// machines): a page opened after a pause paid for it in its first paint.
void prepareForFirstPaint();

}  // namespace nas::ui
