/*
 * Keeps the server's Last.fm configuration in step with what the user does: the operations are
 * coroutines that await the music service, and those that alter state store the answer and emit
 * changed() so a listener can read it again. A busy flag held across the await turns a repeated
 * call into a no-op; saving and clearing credentials share one flag, as do starting and completing
 * a link. Linking takes two calls: link() stores a token and sends the user to the browser, then
 * completeLink() hands that token back and reloads. The connection test leaves its result in the
 * state rather than in a toast.
 */
#include "features/music/shell/lastfm_setting/controller/music_lastfm_settings_controller.h"

#include "core/platform/native_dialogs.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "nas_core/detached_task.h"

#include <QDebug>
#include <QUrl>

namespace nas::music {
namespace {

using nas::music::text;

// Only a web address with a host is opened or copied: the address comes from the server.
bool isWebAddress(const QUrl& url) {
    // A file address fails on its scheme, and an https address with nothing before its path fails
    // on the empty host.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) && !url.host().isEmpty();
}

}  // namespace

MusicLastfmSettingsController::MusicLastfmSettingsController(std::shared_ptr<MusicDetailApiService> service, QObject* parent)
    : QObject(parent), _service(std::move(service)) {}

void MusicLastfmSettingsController::onInit() {
    // The lock is null when no shared pointer owns the controller; the plain reload then holds
    // only a raw pointer, so the owner must outlive it.
    if (auto self = weak_from_this().lock()) runDetached(run(std::move(self), &MusicLastfmSettingsController::reload));
    else runDetached(reload());
}

QCoro::Task<void> MusicLastfmSettingsController::run(std::shared_ptr<MusicLastfmSettingsController> controller, Operation operation) {
    // The member coroutine keeps just a raw this. The controller parameter lives in this
    // coroutine's frame, so the object cannot go before the awaited operation ends.
    QCoro::Task<void> running = (controller.get()->*operation)();
    co_await std::move(running);
}

// Listeners run inside this call, so other state has to be written before it to be seen in the
// same update.
void MusicLastfmSettingsController::set(bool& flag, bool value) {
    flag = value;
    emit changed();
}

QString MusicLastfmSettingsController::linkedText(const QString& username) {
    const QString name = username.trimmed();
    return CompatTrParams::trParams(QStringLiteral("music_lastfm_linked_as"), {{QStringLiteral("name"), name.isEmpty() ? QStringLiteral("-") : name}});
}

QCoro::Task<void> MusicLastfmSettingsController::reload() {
    QCoro::Task<std::optional<LastfmConfig>> reading = _service->lastfmConfig();
    const std::optional<LastfmConfig> config = co_await std::move(reading);
    if (!config) {
        // The page keeps the state it shows rather than reading as "not configured".
        ToastUtil::show(textOf("operation_failed"));
        co_return;
    }
    // Published before the resume request, so the page shows the server's answer while that second
    // request is still running.
    _config = *config;
    emit changed();
    if (_config.linked) co_return;
    // Only an unlinked configuration gets here. A false answer ends without a toast; a true one
    // needs another read, because the copy stored above still says unlinked.
    QCoro::Task<bool> resuming = _service->lastfmResume();
    if (!co_await std::move(resuming)) co_return;
    QCoro::Task<std::optional<LastfmConfig>> again = _service->lastfmConfig();
    if (const std::optional<LastfmConfig> linked = co_await std::move(again)) {
        _config = *linked;
        emit changed();
    }
    ToastUtil::show([name = _config.username] { return linkedText(name); });
}

QCoro::Task<void> MusicLastfmSettingsController::save() {
    if (_isSaving) co_return;
    const QString key = _keyInput.trimmed(), secret = _secretInput.trimmed();
    if (key.isEmpty() && secret.isEmpty()) {
        ToastUtil::show(textOf("music_lastfm_input_required"));
        co_return;
    }
    set(_isSaving, true);
    // A blank field goes as nullopt, not as an empty string: a key of " abc " with a blank secret
    // sends "abc" and nullopt.
    QCoro::Task<std::optional<LastfmConfig>> saving =
        _service->saveLastfmCreds(key.isEmpty() ? std::nullopt : std::optional(key), secret.isEmpty() ? std::nullopt : std::optional(secret));
    const std::optional<LastfmConfig> saved = co_await std::move(saving);
    if (saved) {
        _config = *saved;
        _keyInput.clear();
        _secretInput.clear();
        emit inputsCleared();
        ToastUtil::show(textOf(_config.configured ? "music_lastfm_saved" : "music_lastfm_cleared"));
    } else {
        ToastUtil::show(textOf("operation_failed"));
    }
    set(_isSaving, false);
}

QCoro::Task<void> MusicLastfmSettingsController::clearCredentials() {
    if (_isSaving) co_return;
    set(_isSaving, true);
    // Present but empty values, unlike the nullopt that save() sends for a field left blank.
    QCoro::Task<std::optional<LastfmConfig>> clearing = _service->saveLastfmCreds(QString(), QString());
    const std::optional<LastfmConfig> cleared = co_await std::move(clearing);
    if (cleared) _config = *cleared;
    ToastUtil::show(textOf(cleared ? "music_lastfm_cleared" : "operation_failed"));
    set(_isSaving, false);
}

QCoro::Task<void> MusicLastfmSettingsController::test() {
    if (_isTesting) co_return;
    // Dropped before the flag is set, so the changed() that announces the running test no longer
    // carries the previous result.
    _testMessage.reset();
    set(_isTesting, true);
    QCoro::Task<LastfmTestResult> testing = _service->testLastfm();
    const LastfmTestResult result = co_await std::move(testing);
    _testOk = result.ok;
    // The server words its failure in its own language: the page says it in the interface's, the words go to the log.
    if (!result.ok && !result.message.isEmpty()) qInfo().noquote() << "[lastfm] the connection test failed:" << result.message;
    const bool noKey = !result.ok && result.message.contains(QLatin1String("api key"), Qt::CaseInsensitive);
    _testMessage = LiveText::wordedBy([ok = result.ok, noKey] {
        return ok ? text("music_lastfm_test_ok") : text(noKey ? "music_lastfm_test_no_key" : "music_lastfm_test_failed");
    });
    set(_isTesting, false);
}

QCoro::Task<void> MusicLastfmSettingsController::clearCache() {
    QCoro::Task<qint64> clearing = _service->clearCache();
    const qint64 removed = co_await std::move(clearing);
    // Zero and negative counts give the plain wording; 5 gives the wording with the number.
    ToastUtil::show([removed] { return removed < 1 ? text("music_lastfm_cache_cleared") : countText("music_lastfm_cache_cleared_count", removed); });
}

QCoro::Task<void> MusicLastfmSettingsController::link() {
    if (_isLinking) co_return;
    set(_isLinking, true);
    QCoro::Task<LastfmLinkStart> starting = _service->lastfmLinkStart();
    const LastfmLinkStart started = co_await std::move(starting);
    const QUrl url(started.url, QUrl::StrictMode);
    if (started.url.isEmpty() || !isWebAddress(url)) {
        ToastUtil::show(textOf("music_lastfm_bind_failed"));
    } else {
        // Stored whether or not the browser opens, since the user can still follow the copied
        // address and complete the link afterwards.
        _pendingToken = started.token;
        if (!nativeDialogs().openUrl(url)) {
            nativeDialogs().setClipboardText(url.toString());
            ToastUtil::show(textOf("music_lastfm_link_copied"));
        }
    }
    set(_isLinking, false);
}

QCoro::Task<void> MusicLastfmSettingsController::completeLink() {
    const QString token = _pendingToken.trimmed();
    if (token.isEmpty()) {
        ToastUtil::show(textOf("music_lastfm_complete_no_token"));
        co_return;
    }
    if (_isLinking) co_return;
    set(_isLinking, true);
    QCoro::Task<LastfmLinkResult> completing = _service->lastfmComplete(token);
    const LastfmLinkResult result = co_await std::move(completing);
    if (result.ok) {
        // Cleared before the reload, so the updates it emits no longer show a pending link. The
        // linking flag stays set until that reload has ended.
        _pendingToken.clear();
        co_await reload();
        ToastUtil::show([name = result.username] { return linkedText(name); });
    } else {
        ToastUtil::show(textOf("music_lastfm_complete_failed"));
    }
    set(_isLinking, false);
}

QCoro::Task<void> MusicLastfmSettingsController::unlink() {
    QCoro::Task<bool> unlinking = _service->lastfmUnlink();
    if (co_await std::move(unlinking)) {
        co_await reload();
        ToastUtil::show(textOf("music_lastfm_unlinked"));
    } else {
        ToastUtil::show(textOf("operation_failed"));
    }
}

}  // namespace nas::music

#include "moc_music_lastfm_settings_controller.cpp"
