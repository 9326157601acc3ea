#include "features/music/shell/common/music_download_told.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/service/download_controller.h"

namespace nas::music {

QCoro::Task<void> downloadMusicAndTell(QStringList paths) {
    QCoro::Task<int> submitting = submitMusicDownload(std::move(paths));
    const int unsaved = co_await std::move(submitting);
    if (unsaved > 0) ToastUtil::show([unsaved] { return countText("music_download_failed_count", unsaved); });
}

}  // namespace nas::music
