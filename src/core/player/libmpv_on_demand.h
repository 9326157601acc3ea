#pragma once

namespace nas {

// Whether this process has opened libmpv: it does when its first player is made, not before.
bool libmpvOpened();

}  // namespace nas
