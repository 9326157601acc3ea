#pragma once

#include <QString>

namespace nas {
class AppShell;
}

namespace nas::sweep {

// Brings an app to the state in which its pages show what only content brings (an answer to a search, a playing
// track), before the sweep visits them; false when that state did not come.
bool bringContent(AppShell& shell, const QString& app);

}  // namespace nas::sweep
