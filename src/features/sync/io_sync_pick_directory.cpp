/*
 * Asks for a local folder through the native dialog; an empty choice and an exception both come
 * back as no value, leaving callers one case.
 */
#include "features/sync/engine/io_sync_fs.h"

#include "core/platform/native_dialogs.h"
#include "nas_core/i18n.h"

namespace nas {

QCoro::Task<std::optional<QString>> IoSyncFs::pickDirectory(QWidget* parent) {
    std::optional<QString> chosen;
    try {
        chosen = co_await nativeDialogs().pickDirectory(parent, tr(QStringLiteral("common.select")));
    } catch (...) {
        chosen.reset();
    }
    if (chosen && chosen->isEmpty()) chosen.reset();
    co_return chosen;
}

}  // namespace nas
