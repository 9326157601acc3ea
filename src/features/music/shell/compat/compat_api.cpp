/*
 * Carries one request from the old path vocabulary to the server and its answer back as JSON. send
 * has _targetOf choose the new path and body, then checks the address, gathers headers and
 * payload, and decodes the answer before judging its status. The transport and its timeout are
 * shared by all requests through two file-wide variables. Failures leave as exceptions, so a
 * caller that must not throw has to catch them, as BaseApiService does.
 */
#include "features/music/shell/compat/compat_api.h"

#include "core/api_session.h"
#include "core/http_transport.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/compat/music_text_table.h"
#include "nas_core/api/answer_reader.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/renewing_transport.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/json/percent_encoding.h"

#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace nas::music {
namespace {

std::chrono::milliseconds g_timeout = CompatApi::kTimeout;
std::shared_ptr<HttpTransport> g_transport;

// Each request holds its own reference: a new transport (another timeout, a new session) never ends one in flight.
std::shared_ptr<HttpTransport> transport() {
    // A transport keeps the timeout it was created with, so a changed timeout calls for a new one.
    if (!g_transport || g_transport->timeout() != g_timeout) g_transport = HttpTransport::create(g_timeout);
    return g_transport;
}

const QRegularExpression& sourceIdPath() {
    // Capture 1 is the action and capture 2 the id; the anchors keep longer paths from matching.
    static const QRegularExpression pattern(QStringLiteral("^/api/music/source/(update|relocate)/(\\d+)$"));
    return pattern;
}

const QString kOldPrefix = QStringLiteral("/api/music/");
const QString kNewPrefix = QStringLiteral("/api/v1/music/compat");

// The answer as the music area reads it: no value for an empty or non-JSON body.
std::optional<Json> decodeAnswer(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    try {
        Json value = parseJsonBytes(bytes);
        // A literal null is treated like an empty body, so send turns it into {} as well.
        if (value.is_null()) return std::nullopt;
        return value;
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace

// Only notes the value; transport() sees the difference at the next request and replaces the
// shared transport then.
void CompatApi::setTimeout(std::chrono::milliseconds timeout) { g_timeout = timeout; }

// Drops just the shared reference; the next request creates a new transport.
void CompatApi::closeConnections() { g_transport.reset(); }

CompatTarget CompatApi::_targetOf(const QString& path, const std::optional<Json>& body) {
    CompatTarget target{path, body, {}};  // a copy: the caller's body is never changed
    const QRegularExpressionMatch m = sourceIdPath().match(path);
    if (m.hasMatch()) {
        bool ok = false;
        const qint64 id = m.captured(2).toLongLong(&ok);
        // The pattern allows any number of digits, so an id too large for 64 bits fails here and
        // the path goes through the plain prefix rewrite below.
        if (ok) {
            // The id moves from the path into the body, which must be an object to hold it; a
            // missing body or one of another type is replaced. "/api/music/source/update/12"
            // becomes "/api/v1/music/compat/source/update" with "id" set to 12.
            if (!target.body || !target.body->is_object()) target.body = Json::object();
            (*target.body)["id"] = id;
            target.path = kNewPrefix + QStringLiteral("/source/") + m.captured(1);
            return target;
        }
    }
    // Must be tested before the general prefix, which would otherwise keep the "/get" at the end.
    if (path == QLatin1String("/api/music/detail/get")) {
        target.path = kNewPrefix + QStringLiteral("/detail");
    } else if (path.startsWith(kOldPrefix)) {
        // The old prefix ends in a slash and the new one does not, so one is put between:
        // "/api/music/list/count" becomes "/api/v1/music/compat/list/count".
        target.path = kNewPrefix + u'/' + path.mid(kOldPrefix.size());
    } else {
        target.path = kNewPrefix + u'/' + path;
    }
    return target;
}

std::vector<std::pair<QString, QString>> CompatApi::_authHeaders() {
    const QString token = musicToken();
    // Without a token the header is left out altogether rather than sent with an empty bearer
    // value.
    if (token.isEmpty()) return {};
    return {{QStringLiteral("authorization"), QStringLiteral("Bearer ") + token}};
}

QCoro::Task<Json> CompatApi::send(QString method, QString path, std::optional<Json> body) {
    const CompatTarget target = _targetOf(path, body);
    const QString base = musicBaseUrl().trimmed();
    // Checked before the address is put together, so that a missing server gets its own message
    // instead of the one for an invalid address.
    if (base.isEmpty()) throw CompatError(text("music_no_server_address"));
    QString address = base + target.path;
    if (!target.query.empty()) {
        QStringList pairs;
        for (const auto& [k, v] : target.query)
            pairs.append(QString::fromStdString(encodeQueryComponent(k) + '=' + encodeQueryComponent(v)));
        address += u'?' + pairs.join(u'&');
    }
    // Strict mode rejects malformed addresses that Qt's default tolerant mode would try to repair.
    const QUrl uri(address, QUrl::StrictMode);
    if (!uri.isValid() || (uri.scheme() != QLatin1String("http") && uri.scheme() != QLatin1String("https")))
        throw CompatError(QStringLiteral("invalid server address"));

    Headers headers{{QStringLiteral("accept"), QStringLiteral("application/json")}};
    if (target.body) headers.emplace_back(QStringLiteral("content-type"), QStringLiteral("application/json; charset=utf-8"));
    const auto authorisation = _authHeaders();
    headers.insert(headers.end(), authorisation.begin(), authorisation.end());

    // Any method other than GET, in upper or lower case, is sent as POST.
    const bool get = method.toUpper() == QLatin1String("GET");
    std::optional<QByteArray> payload;
    // A GET goes out without a payload even when the caller passed a body.
    if (!get && target.body) payload = writeJsonBytes(*target.body);
    // A refused token has the session sign in anew and the request sent again, as on its own client.
    const TransportPtr carrier = withRenewalOf(musicSession().clientPtr()->transport(), transport());
    QCoro::Task<nas::ApiResponse> exchange = carrier->send(get ? QStringLiteral("GET") : QStringLiteral("POST"), uri,
                                                         std::move(headers), std::move(payload),
                                                         SendLimits{kMaxAnswerBytes});
    nas::ApiResponse answer = co_await std::move(exchange);
    // Read now, because the answer is moved away in the call below.
    const qint64 status = answer.status();
    std::optional<Json> value;
    // The callback writes to a local by reference, which holds because the read is awaited before
    // value is used.
    co_await nas::readAnswer(std::move(answer), [&value](const nas::ApiResponse& r) { value = decodeAnswer(r.body()); });
    // Status 399 still counts as success and 400 does not; an answer without a usable value
    // becomes {}.
    if (status < 400) co_return value ? std::move(*value) : Json::object();
    // The server's refusal keeps its status, so that it is told as the server's words after the client's sentence.
    throw nas::ApiError::fromResponse(status, value && value->is_object() ? *value : Json(nullptr));
}

}  // namespace nas::music
