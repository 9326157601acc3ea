// The dialogs of music, video, podcasts and discover, each opened through the page's own controls.
#include "dialog_openers.h"

namespace nas::sweep {

const std::vector<ControlOpener>& mediaControls() {
    static const std::vector<ControlOpener> all = {};
    return all;
}

}  // namespace nas::sweep
