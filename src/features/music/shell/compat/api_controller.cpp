#include "features/music/shell/compat/api_controller.h"

#include "features/music/shell/compat/music_session.h"
#include "nas_core/api/json/percent_encoding.h"

namespace nas::music {
namespace {

QString query(const char* name, const QString& value) {
    return QLatin1String(name) + u'=' + QString::fromStdString(encodeQueryComponent(value));
}

}  // namespace

ApiController& ApiController::instance() {
    static ApiController controller;
    return controller;
}

QString ApiController::getMusicCoverUrl(const QString& path, int size) const {
    if (path.trimmed().isEmpty()) return {};
    QString url = musicBaseUrl() + QStringLiteral("/api/v1/music/compat/cover?") + query("path", path);
    if (size > 0) url += u'&' + query("size", QString::number(size));
    return url;
}

QString ApiController::getRawFileUrl(const QString& path) const {
    QString url = musicBaseUrl() + QStringLiteral("/api/v1/music/compat/stream?") + query("path", path);
    const QString token = musicRawToken();
    if (!token.isEmpty()) url += u'&' + query("token", token);
    return url;
}

QCoro::Task<bool> ApiController::refreshAuthToken() const { co_return !musicRawToken().isEmpty(); }

}  // namespace nas::music
