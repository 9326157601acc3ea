#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nas::music {

// Cover and stream addresses of the music compatibility interface, from the session as it is at each call.
class ApiController {
public:
    struct ApiRuntimeState {};

    static ApiController& instance();

    // Empty for a blank path; the size goes along only when above 0.
    QString getMusicCoverUrl(const QString& path, int size) const;
    // The stream carries the token in its query (players fetch it without headers).
    QString getRawFileUrl(const QString& path) const;
    // Whether the session holds a token; contacts nothing.
    QCoro::Task<bool> refreshAuthToken() const;
    // The server refused a stream address of getRawFileUrl: whether the session now holds another token than the one
    // it carries. When the session still holds that token, a request of the session's own is sent first, so that a
    // server that forgot the sign-in (a restart) has the session sign in anew.
    QCoro::Task<bool> renewStreamToken(QString refusedUrl) const;

private:
    const ApiRuntimeState _state{};
};

}  // namespace nas::music
