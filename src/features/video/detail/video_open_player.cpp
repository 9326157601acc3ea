/*
 * Plays a video item straight from the stream address the server gives. The coroutine asks for the
 * address, turns the answer into player arguments, and then either reports the failure on the page
 * or pushes the player and waits for it to close. The page may be destroyed during the request, so
 * it is held through a guarded pointer.
 */
#include "features/video/detail/video_open_player.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/detail/video_play_request.h"
#include "features/video/player/player_page.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_ui/feedback/nas_snack.h"
#include "shell/full_window_route.h"

#include <QPointer>

namespace nas {

QCoro::Task<void> openDirectPlayer(QWidget* page, VideoItem item, PlayerEnvironment env) {
    QPointer<QWidget> guard(page);
    // The local shared pointer keeps the client alive while the request is suspended.
    const std::shared_ptr<const ApiClient> client = env.session->clientPtr();
    const QString baseUrl = env.session->baseUrl();
    std::optional<PlayerPageArgs> args;
    QString failure;
    try {
        QCoro::Task<VideoStreamUrlResponse> asking = client->videoStreamUrl(item.id);
        const VideoStreamUrlResponse answer = co_await std::move(asking);
        args = directPlayArgs(baseUrl, item, answer);
        // A refused address throws nothing, so it sets its own reason and joins the path of a
        // failed request.
        if (!args) failure = unusablePlayUrlReason();
    } catch (const std::exception& error) {
        failure = errorMessageOf(error);
    }
    // Checked before either outcome, since both the snack and the player need the page.
    if (!guard) co_return;
    if (!args) {
        ui::NasSnack::show(guard, playUrlFailedText(failure), true);
        co_return;
    }
    auto* player = new PlayerPage(std::move(*args), std::move(env));
    QCoro::Task<void> shown = pushFullWindowPage(guard, player);
    co_await std::move(shown);
}

}  // namespace nas
