/*
 * Carries out the two actions that need an item's stream address: playing it and copying it. Both
 * first await askPlayableStream, which returns an answer only if its address is usable and
 * otherwise reports the reason itself. The callers therefore just stop on an empty result. The
 * page is tracked by a guarded pointer throughout, because it can disappear while the server is
 * being asked.
 */
#include "features/video/detail/video_play_actions.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/platform/native_dialogs.h"
#include "features/video/detail/video_play_request.h"
#include "features/video/player/player_page.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "shell/full_window_route.h"

#include <QPointer>

namespace nas {
namespace {

// The item's stream answer when its address can be opened; else none, told on `page` while it lives.
QCoro::Task<std::optional<VideoStreamUrlResponse>> askPlayableStream(QPointer<QWidget> page, ApiSession& session,
                                                                     QString itemId) {
    // Shares ownership of the client for the length of the request. The session itself is only
    // referenced, so it has to outlive this task.
    const std::shared_ptr<const ApiClient> client = session.clientPtr();
    QString failure;
    try {
        QCoro::Task<VideoStreamUrlResponse> asking = client->videoStreamUrl(itemId);
        VideoStreamUrlResponse answer = co_await std::move(asking);
        // Returning only answers that pass this check is what lets callers dereference the address
        // they derive from them, given the same base address.
        if (copyablePlayUrl(session.baseUrl(), answer)) co_return answer;
        failure = unusablePlayUrlReason();
    } catch (const std::exception& error) {
        failure = errorMessageOf(error);
    }
    if (page) ui::NasSnack::show(page, [failure] { return playUrlFailedText(failure); }, true);
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<void> openDirectPlayer(QWidget* page, VideoItem item, PlayerEnvironment env) {
    QPointer<QWidget> guard(page);
    QCoro::Task<std::optional<VideoStreamUrlResponse>> asking = askPlayableStream(guard, *env.session, item.id);
    const auto answer = co_await std::move(asking);
    // A missing answer has already been reported; a missing page leaves nothing to open the player
    // over.
    if (!answer || !guard) co_return;
    // Builds on the same address check that askPlayableStream passed, which is why the result is
    // dereferenced below without another test.
    auto args = directPlayArgs(env.session->baseUrl(), item, *answer);
    auto* player = new PlayerPage(std::move(*args), std::move(env));
    QCoro::Task<void> shown = pushFullWindowPage(guard, player);
    co_await std::move(shown);
}

QCoro::Task<void> copyPlayUrl(QWidget* page, VideoItem item, ApiSession& session) {
    QPointer<QWidget> guard(page);
    QCoro::Task<std::optional<VideoStreamUrlResponse>> asking = askPlayableStream(guard, session, item.id);
    const auto answer = co_await std::move(asking);
    if (!answer) co_return;
    // The copy does not depend on the page: if it closed during the request, the link still
    // reaches the clipboard and only the message is left out.
    nativeDialogs().setClipboardText(*copyablePlayUrl(session.baseUrl(), *answer));
    if (guard)
        ui::NasSnack::show(guard, [hours = playLinkHours(answer->expiresInSec)] { return countedText(QStringLiteral("video.copyUrl"), hours, QStringLiteral("hours")); });
}

}  // namespace nas
