#include "shell/app_launch_mode.h"

#include "nas_core/i18n.h"

namespace nas {

QString launchModeTitle(AppLaunchMode mode) {
    switch (mode) {
    case AppLaunchMode::photo: return tr(QStringLiteral("ui.shell.h2aea9e"));
    case AppLaunchMode::music: return tr(QStringLiteral("ui.shell.h8d6e63"));
    case AppLaunchMode::sync: return tr(QStringLiteral("ui.shell.hsync"));
    case AppLaunchMode::full: break;
    }
    return QStringLiteral("VidiZovOs");
}

}  // namespace nas
