/*
 * Turns an ApiRequest into an HTTP exchange and the answer into Json. execute calls send, which
 * checks the request, builds the address, encodes the body, awaits the headers and hands it all to
 * the transport; the answer is then decoded and reduced to an object. The base address, transport
 * and token provider sit in one const Context behind a shared pointer. The static coroutines take
 * that pointer by value, so a request under way keeps its Context even if the client is destroyed
 * meanwhile.
 */
#include "nas_core/api/client.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/json/percent_encoding.h"

#include <utility>

namespace nas {
namespace {

// True for code units below 0x20 and for 0x7F: a line feed (0x0A) or a tab (0x09) is caught, a
// space (0x20) passes.
bool hasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

}  // namespace

ApiClient::ApiClient(QString baseUrl, TransportPtr transport, TokenProvider tokenProvider)
    : _ctx(std::make_shared<const Context>(Context{std::move(baseUrl), std::move(transport), std::move(tokenProvider)})) {}

// Joins baseUrl and path as plain text. The paths passed in start with a slash, so a baseUrl that
// ends in one gives a double slash. An address without a scheme or host throws FormatError.
QUrl ApiClient::buildUri(const Context& ctx, const QString& path, const Query& query) {
    QUrl url(ctx.baseUrl + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw FormatError(QStringLiteral("not a valid server address: %1").arg(ctx.baseUrl + path));
    if (query.empty()) return url;
    std::string text;
    for (const auto& [key, value] : query) {
        if (!text.empty()) text += '&';
        text += encodeQueryComponent(QString::fromStdString(key));
        // An empty value leaves the key bare, without an equals sign: q with the value a, then
        // cursor with an empty value, gives q=a&cursor.
        if (!value.empty()) {
            text += '=';
            text += encodeQueryComponent(QString::fromStdString(value));
        }
    }
    url.setQuery(QString::fromLatin1(text.data(), qsizetype(text.size())), QUrl::StrictMode);
    return url;
}

QUrl ApiClient::_uri(const QString& path, const Query& query) const { return buildUri(*_ctx, path, query); }

QCoro::Task<Headers> ApiClient::buildHeaders(ContextPtr ctx, bool jsonBody, bool binaryBody) {
    Headers headers;
    // Bytes win if both flags are set, the same precedence as in send, so the content type matches
    // the body that goes out.
    if (binaryBody) headers.emplace_back(QStringLiteral("content-type"), QStringLiteral("application/octet-stream"));
    else if (jsonBody) headers.emplace_back(QStringLiteral("content-type"), QStringLiteral("application/json"));
    std::optional<QString> token;
    // The provider is asked again for each request, so a new token takes effect from the next
    // request on. No token, or an empty one, is not an error: the authorization header is just
    // left out.
    if (ctx->tokenProvider) token = co_await ctx->tokenProvider();
    if (token && !token->isEmpty()) {
        // A token with line breaks would add headers of its own: never send it.
        if (hasControlCharacter(*token)) throw ArgumentError(QStringLiteral("the session token holds control characters"));
        headers.emplace_back(QStringLiteral("authorization"), QStringLiteral("Bearer ") + *token);
    }
    co_return headers;
}

QCoro::Task<Headers> ApiClient::_headers(bool jsonBody, bool binaryBody) const { return buildHeaders(_ctx, jsonBody, binaryBody); }

// An empty body becomes null and a body that is not JSON becomes a JSON string, so a successful
// status does not fail on its format. The status test repeats the one in send because
// blogVoiceUpload passes a transport answer here directly.
Json ApiClient::_decode(const ApiResponse& response) {
    if (response.status() < 200 || response.status() >= 300) throw ApiError::from(response);
    if (response.body().isEmpty()) return Json(nullptr);
    try {
        return response.json();
    } catch (const FormatError&) {
        return jsonOf(response.text());
    }
}

// Null, strings, numbers and arrays all become an empty object, so callers can look up keys
// without testing the type first. An answer of [1,2] therefore arrives as {}.
Json ApiClient::_asMap(Json value) { return value.is_object() ? std::move(value) : Json::object(); }

QCoro::Task<ApiResponse> ApiClient::send(ContextPtr ctx, ApiRequest request) {
    request.throwIfInvalid();
    const QUrl uri = buildUri(*ctx, request.pathText(), request.queryItems());
    // Encode before anything goes out: a NaN in a body fails the call here.
    std::optional<QByteArray> body;
    if (request.hasBytesBody()) body = *request.bytes();
    else if (request.hasJsonBody()) body = writeJsonBytes(*request.json());
    // ctx is copied here, not moved, because its transport is still needed for the next step.
    Headers headers = co_await buildHeaders(ctx, request.hasJsonBody(), request.hasBytesBody());
    ApiResponse response = co_await ctx->transport->send(request.method(), uri, std::move(headers), std::move(body), request.limits());
    // A status outside 200..299 raises here, on the caller's thread, before anything reads the body.
    if (response.status() < 200 || response.status() >= 300) throw ApiError::from(response);
    co_return response;
}

QCoro::Task<Json> ApiClient::execute(ContextPtr ctx, ApiRequest request) {
    ApiResponse response = co_await send(std::move(ctx), std::move(request));
    Json object;
    // The lambda writes through a reference to object, which lives in this coroutine's frame and
    // so outlasts the awaited read.
    co_await readAnswer(std::move(response), [&object](const ApiResponse& answer) { object = _asMap(_decode(answer)); });
    co_return object;
}

}  // namespace nas
