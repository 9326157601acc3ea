/*
 * Decides where a video detail page opens and keeps the stack of overlay entries for the shell.
 * openVideoPage and openVideoPageOn either put a key and builder on that stack or build the page
 * at once and push it as a route. Changes made through open, back and closeAll end in tell, which
 * numbers them and emits the signal. The overlay choice rests on what the shell last reported
 * through setShellActive and recordShellRoute.
 */
#include "features/video/detail/video_detail_router.h"

#include "shell/full_window_route.h"

#include <QWidget>

namespace nas {
namespace {

// The builder is a by-value parameter, so the coroutine frame keeps it alive until the pushed page
// closes.
QCoro::Task<void> pushPage(QWidget* opener, VideoPageBuilder builder) {
    QWidget* page = builder(false);
    QCoro::Task<void> shown = pushFullWindowPage(opener, page);
    co_await std::move(shown);
}

}  // namespace

VideoDetailRouter& VideoDetailRouter::instance() {
    static VideoDetailRouter router;
    return router;
}

void VideoDetailRouter::open(VideoDetailEntry entry) {
    // Only the top key is compared: opening A, B, A leaves three entries, while A, A leaves one.
    if (!_entries.empty() && _entries.back().key == entry.key) return;
    _entries.push_back(std::move(entry));
    tell();
}

void VideoDetailRouter::back() {
    if (_entries.empty()) return;
    _entries.pop_back();
    tell();
}

void VideoDetailRouter::closeAll() {
    if (_entries.empty()) return;
    _entries.clear();
    tell();
}

void VideoDetailRouter::tell() {
    // Counting before emitting means a slot that reads changes() sees the number it was passed.
    ++_changes;
    emit changed(_changes);
}

void VideoDetailRouter::setShellActive(bool active) {
    _shellActive = active;
    // Forgets the shell's place so that a later shell is not compared with the old one. The
    // entries stay; emptying them is left to reset or closeAll.
    if (!active) {
        _shellRouteRecorded = false;
        _shellRoute = nullptr;
        _shellWindow = nullptr;
    }
}

void VideoDetailRouter::recordShellRoute(const QWidget* shell) {
    _shellRouteRecorded = shell != nullptr;
    _shellRoute = shell ? FullWindowRoute::of(shell) : nullptr;
    _shellWindow = shell ? shell->window() : nullptr;
}

bool VideoDetailRouter::embeddableFrom(const QWidget* context) const {
    if (!_shellActive) return false;
    // With no caller widget or no recorded place there is nothing to compare, so an active shell
    // is enough.
    if (!context || !_shellRouteRecorded) return true;
    // A route or a window of its own lies above the shell: the overlay would open out of sight.
    if (_shellWindow && context->window() != _shellWindow) return false;
    return FullWindowRoute::of(context) == _shellRoute;
}

QCoro::Task<void> openVideoPage(QWidget* context, QString key, VideoPageBuilder builder) {
    VideoDetailRouter& router = VideoDetailRouter::instance();
    if (!router.embeddableFrom(context)) {
        QCoro::Task<void> pushed = pushPage(context, std::move(builder));
        co_await std::move(pushed);
        co_return;
    }
    // The overlay path awaits nothing, so the task finishes as soon as the entry is on the stack.
    router.open({std::move(key), std::move(builder)});
}

QCoro::Task<void> openVideoPageOn(QWidget* navigator, QString key, VideoPageBuilder builder) {
    VideoDetailRouter& router = VideoDetailRouter::instance();
    if (!router.shellActive()) {
        QCoro::Task<void> pushed = pushPage(navigator, std::move(builder));
        co_await std::move(pushed);
        co_return;
    }
    router.open({std::move(key), std::move(builder)});
}

}  // namespace nas

#include "moc_video_detail_router.cpp"
