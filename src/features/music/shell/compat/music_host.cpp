/*
 * Links the music code to the application around it. A request to show a path in the files view
 * goes to one callback held for the whole process, and scan notices are passed on for music alone.
 * Opening or showing a file in the system is answered with a failure text.
 */
#include "features/music/shell/compat/music_host.h"

#include "core/api_session.h"
#include "core/scan_listeners.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/compat/music_text_table.h"

namespace nas::music {
namespace {
// Empty until set and again after clearing; toFiles then drops the request silently.
std::function<void(const QString&)>& navigationCallback() {
    static std::function<void(const QString&)> callback;
    return callback;
}
}  // namespace

MusicRegistry& MusicRegistry::instance() {
    static MusicRegistry registry;
    return registry;
}

void AppRoutes::setNavigationCallback(std::function<void(const QString&)> callback) { navigationCallback() = std::move(callback); }

void AppRoutes::clearNavigationCallback() { navigationCallback() = nullptr; }

void AppRoutes::toFiles(const QString& path) {
    if (navigationCallback()) navigationCallback()(path);
}

FileApiService& FileApiService::instance() {
    static FileApiService service;
    return service;
}

// The path is ignored; the result is the same for every file.
ApiResult FileApiService::openInSystem(const QString&) const { return {false, text("music_open_in_system_unsupported")}; }

ApiResult FileApiService::showInSystem(const QString&) const { return {false, text("music_show_in_system_unsupported")}; }

std::function<void()> listenMusicScanDone(std::function<void()> callback) {
    return listenScanDone(musicSession().events(), QStringLiteral("music"), std::move(callback));
}

}  // namespace nas::music
