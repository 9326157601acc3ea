#pragma once

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_value.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace nas {
class Transport;
}

namespace nas::music {

// A failure of the music request adapter itself: no server address, or one that is not a web address.
class CompatError : public Error {
public:
    using Error::Error;
    QString toString() const override { return QStringLiteral("Bad state: ") + message(); }
};

// Where an old-vocabulary request goes on the server's music compatibility interface.
struct CompatTarget {
    QString path;
    std::optional<Json> body;
    std::vector<std::pair<QString, QString>> query;
};

// The music area's only road to the server: rewrites "/api/music/..." paths onto "/api/v1/music/compat/...", adds
// the session's bearer token and sends the request with the shared transport (time-outs, no redirects, an answer
// cap). A refused token has the session sign in anew and the request sent once more; a refusal after that fails
// the request like any other error.
class CompatApi {
public:
    static constexpr std::chrono::seconds kTimeout{30};
    static constexpr qint64 kMaxAnswerBytes = 32LL * 1024 * 1024;

    // The decoded JSON answer ({} for an empty or non-JSON body below 400). Throws ApiError for an error status,
    // CompatError without a usable server address, or the transport's errors when no answer came.
    static QCoro::Task<Json> send(QString method, QString path, std::optional<Json> body = std::nullopt);

    static CompatTarget _targetOf(const QString& path, const std::optional<Json>& body);
    // The authorisation header, or none while the session holds no token.
    static std::vector<std::pair<QString, QString>> _authHeaders();

    // The wait for the head and again for the body; tests shorten it.
    static void setTimeout(std::chrono::milliseconds timeout);
    // Closes the connections kept open for later requests (a new session may speak to another server).
    static void closeConnections();
};

}  // namespace nas::music
