#pragma once

#include <QString>

#include <functional>

namespace nas::music {

// The jump to the application "files", installed by the music shell while it is shown.
struct AppRoutes {
    static void setNavigationCallback(std::function<void(const QString& path)> callback);
    static void clearNavigationCallback();
    // Calls the callback with the path when one is installed.
    static void toFiles(const QString& path);
};

struct ApiResult {
    bool success = false;
    QString message;
};

// This client never opens server files with the local system: both actions answer a refusal.
class FileApiService {
public:
    static FileApiService& instance();
    ApiResult openInSystem(const QString& path) const;
    ApiResult showInSystem(const QString& path) const;
};

// The music area's "scan.done" subscription (domain "music") on the session's event feed; returns the function
// that ends it.
std::function<void()> listenMusicScanDone(std::function<void()> callback);

}  // namespace nas::music
