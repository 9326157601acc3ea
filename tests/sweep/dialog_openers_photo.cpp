// The photo area's dialogs (the library, its intelligence pages, maps, sources and trash), each opened through the page's own controls.
#include "dialog_openers.h"

namespace nas::sweep {

const std::vector<ControlOpener>& photoControls() {
    static const std::vector<ControlOpener> all = {};
    return all;
}

}  // namespace nas::sweep
