/*
 * Builds cover and stream addresses from the session's current base address and token, and finds
 * out whether a refused stream address is worth building again. An address keeps the token it was
 * built with, so after renewStreamToken returns true the caller has to call getRawFileUrl again to
 * get the new one.
 */
#include "features/music/shell/compat/api_controller.h"

#include "features/music/shell/compat/base_api_service.h"
#include "features/music/shell/compat/music_session.h"
#include "nas_core/api/json/percent_encoding.h"

#include <QUrl>
#include <QUrlQuery>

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
    // Only the blank test trims; the path itself is sent with its spaces, which may belong to a
    // file name.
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

QCoro::Task<bool> ApiController::renewStreamToken(QString refusedUrl) const {
    // The token was percent-encoded into the address, so it is decoded before it is compared with
    // the session's plain one.
    const QString carried = QUrlQuery(QUrl(refusedUrl)).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (carried.isEmpty()) co_return false;  // not an address of the session's
    // If the address carries "a" and the session already holds "b", no request is sent and the
    // result is true.
    if (musicRawToken() == carried) {
        // Any request of the session will do: a refused token has the session sign in anew before it answers.
        QCoro::Task<ApiResponse<Json>> asking = BaseApiService().apiPost(QStringLiteral("/api/music/list/count"), Json::object());
        // The answer is dropped, as only the session's token afterwards counts.
        co_await std::move(asking);
    }
    const QString now = musicRawToken();
    co_return !now.isEmpty() && now != carried;
}

}  // namespace nas::music
