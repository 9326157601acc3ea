/*
 * Takes a video from the user's transcode choice to an open player. It lists the subtitles, asks
 * for the choice, saves it as the preference, creates a session on the server and polls it until
 * it is no longer pending or the polls run out. The resulting address is checked before the player
 * page is built. The page can vanish during a wait, so a guarded pointer is tested before the page
 * is used again.
 */
#include "features/video/detail/video_transcode_start.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "core/play_preferences.h"
#include "core/quality_presets.h"
#include "features/video/detail/video_play_request.h"
#include "features/video/detail/video_transcode_dialog.h"
#include "features/video/player/playable_url.h"
#include "features/video/player/player_page.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "shell/full_window_route.h"

#include <QPointer>
#include <qcoro/qcorotimer.h>

namespace nas {
namespace {

// A missing status reads as empty text, which is neither pending nor failed, so it ends the
// polling and leads on to the address check.
QString statusOf(const PlayerSessionItem& session) {
    return session.status ? lenient::jsonText(*session.status) : QString();
}

bool pending(const PlayerSessionItem& session) { return statusOf(session) == QLatin1String("pending"); }

// Subtitle files to offer; a failure offers none.
QCoro::Task<std::vector<VideoSubtitleFile>> subtitleFilesOf(std::shared_ptr<const ApiClient> client, QString itemId) {
    // The listing is optional to playing, so whatever is thrown is swallowed here and the dialog
    // still opens, offering no subtitle files.
    try {
        QCoro::Task<VideoSubtitleListResponse> asking = client->videoSubtitles(itemId);
        VideoSubtitleListResponse answer = co_await std::move(asking);
        std::vector<VideoSubtitleFile> files = std::move(answer.items);
        co_return files;
    } catch (...) {
        co_return std::vector<VideoSubtitleFile>{};
    }
}

}  // namespace

QCoro::Task<void> openTranscodedPlayer(QWidget* page, VideoItem item, PlayerEnvironment env, std::function<void()> markBusy,
                                       TranscodePolling polling) {
    QPointer<QWidget> guard(page);
    // The shared pointer keeps the client alive across the waits, and stays usable after `env` is
    // moved into the player.
    const std::shared_ptr<const ApiClient> client = env.session->clientPtr();
    QCoro::Task<std::vector<VideoSubtitleFile>> listing = subtitleFilesOf(client, item.id);
    std::vector<VideoSubtitleFile> subtitles = co_await std::move(listing);
    if (!guard) co_return;

    PlayPreferences preferences(*env.settings);
    // An unknown height becomes 0 for the dialog and the clamping, whereas the player later gets
    // the optional as it is.
    const int sourceHeight = int(item.height.value_or(0));
    // The stored preset may not suit this source, so it is clamped to the height before it becomes
    // the dialog's starting value. The subtitle always starts unset, as it belongs to one item and
    // not to the preferences.
    TranscodeChoice initial{.preset = clampPresetForSource(preferences.preset(), sourceHeight, preferences.codec()),
                            .codec = preferences.codec(),
                            .subtitle = std::nullopt};
    QCoro::Task<std::optional<TranscodeChoice>> asking = askTranscodeChoice(guard, sourceHeight, std::move(initial), std::move(subtitles));
    const std::optional<TranscodeChoice> choice = co_await std::move(asking);
    if (!choice) co_return;
    // The choice is the default of the player and of the next dialog, whatever the session does.
    QCoro::Task<void> saving = preferences.save(choice->codec, choice->preset);
    co_await std::move(saving);
    if (!guard) co_return;
    // Calling an empty std::function would throw, so the callback is optional.
    if (markBusy) markBusy();

    // The exception is kept here so that the snack can be built after the handler, in one place
    // for creating, polling and opening.
    std::exception_ptr failure;
    try {
        PlayerSessionCreateBody body;
        body.id = item.id;
        body.preset = choice->preset;
        body.codec = choice->codec;
        body.subtitle = choice->subtitle;
        // The two audio fields are set only when the preference is on; otherwise they keep the
        // body's defaults.
        if (preferences.audioNormalize()) body.audioNormalize = true;
        if (preferences.audioDownmix()) body.audioDownmix = true;
        body.leadMinutes = preferences.leadMinutes();
        QCoro::Task<PlayerSessionCreated> creating = client->playerSessionCreate(body);
        const PlayerSessionCreated created = co_await std::move(creating);
        QCoro::Task<PlayerSessionItem> polling0 = client->playerSessionGet(created.id);
        PlayerSessionItem last = co_await std::move(polling0);
        // With the defaults of 20 extra polls and 1000 ms, a session that stays pending is asked
        // for 21 times over at least 20 seconds. One that is still pending then leaves the loop
        // and goes on to the checks below.
        for (int poll = 0; poll < polling.extraPolls && pending(last); ++poll) {
            co_await QCoro::sleepFor(polling.interval);
            // Checked right after the sleep, so that a closed page causes no further request.
            if (!guard) co_return;
            QCoro::Task<PlayerSessionItem> again = client->playerSessionGet(created.id);
            last = co_await std::move(again);
        }
        if (!guard) co_return;
        const QString status = statusOf(last);
        // These two end states are tested before the address, so the user sees the status and the
        // server's error rather than a complaint about the address.
        if (status == QLatin1String("failed") || status == QLatin1String("canceled")) {
            ui::NasSnack::show(guard, ui::translated(QStringLiteral("video.transcodeIncomplete"),
                                              {{QStringLiteral("status"), status}, {QStringLiteral("error"), last.error.value_or(QString())}}),
                               true);
            co_return;
        }
        const std::optional<QString> url = playableUrl(env.session->baseUrl(), last.url);
        if (!url) {
            // Another scheme, or an address without the server's: refused like a direct stream's.
            ui::NasSnack::show(guard, [] { return playUrlFailedText(unusablePlayUrlReason()); }, true);
            co_return;
        }
        PlayerPageArgs args;
        args.url = *url;
        args.title = item.title;
        args.itemId = item.id;
        args.preset = choice->preset;
        args.durationMs = item.durationMs;
        args.sourceHeight = item.height;
        args.size = item.size;
        // The player gets the id of the session created above, along with the subtitle that was
        // burned in.
        args.sessionId = created.id;
        args.burnedSubtitle = choice->subtitle;
        // `env` is moved from here, so nothing after this line may use it; the base address was
        // read from it earlier.
        auto* player = new PlayerPage(std::move(args), std::move(env));
        QCoro::Task<void> shown = pushFullWindowPage(guard, player);
        co_await std::move(shown);
        co_return;
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // The page may have gone while the failing call was under way, and then the failure is told
    // nowhere.
    if (guard) ui::NasSnack::show(guard, LiveText::withFailure(QStringLiteral("video.transcodeFailed"), failure), true);
}

}  // namespace nas
