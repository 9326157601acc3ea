/*
 * Submits a download, waits for its outcome and turns the two counts into one toast.
 */
#include "features/music/shell/common/music_download_told.h"

#include "core/platform/native_dialogs.h"
#include "features/music/shell/compat/download_remote_file.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/service/download_controller.h"

#include <QDir>
#include <QUrl>

namespace nas::music {

QCoro::Task<void> downloadMusicAndTell(QStringList paths) {
    QCoro::Task<MusicDownloadOutcome> submitting = submitMusicDownload(std::move(paths));
    const MusicDownloadOutcome outcome = co_await std::move(submitting);
    // Nothing saved means no folder to offer: failures alone are counted in a plain toast, and
    // with neither saved nor failed songs nothing is shown.
    if (outcome.saved == 0) {
        if (outcome.failed > 0) ToastUtil::show([n = outcome.failed] { return countText("music_download_failed_count", n); });
        co_return;
    }
    const QString folder = musicDownloadFolder();
    // Captures copies, since the toast can read its text after this coroutine has ended. With 3
    // saved and 1 failed it takes the "some" text. Native separators are for display only; the
    // link below is built from the unchanged path.
    ui::TextSource told = [outcome, shown = QDir::toNativeSeparators(folder)] {
        return countedParams(outcome.failed > 0 ? "music_download_saved_some" : "music_download_saved", outcome.saved,
                             {{QStringLiteral("count"), QString::number(outcome.saved)},
                              {QStringLiteral("failed"), QString::number(outcome.failed)},
                              {QStringLiteral("folder"), shown}});
    };
    ToastUtil::show(std::move(told), ToastAction{textOf("music_download_open_folder"),
                                                 [folder] { nativeDialogs().openUrl(QUrl::fromLocalFile(folder)); }});
}

}  // namespace nas::music
