#include "nas_core/api/transport.h"

#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/utf8.h"

namespace nas {

std::string ApiResponse::textUtf8() const { return decodeUtf8Lenient(_body); }

QString ApiResponse::text() const { return QString::fromStdString(textUtf8()); }

Json ApiResponse::json() const {
    if (_body.isEmpty()) return Json(nullptr);
    // Well-formed bodies (nearly all) are parsed in place; only broken ones pay for the lenient copy.
    if (isValidUtf8(_body.constData(), std::size_t(_body.size()))) return parseJson(std::string_view(_body.constData(), std::size_t(_body.size())));
    return parseJson(textUtf8());
}

QCoro::Task<ApiResponse> CallbackTransport::send(QString method, QUrl uri, Headers headers, std::optional<QByteArray> body,
                                                 SendLimits limits) {
    // Keep both fields alive for the whole exchange even if the decorator itself goes away meanwhile.
    auto inner = _inner;
    auto onResponse = _onResponse;
    ApiResponse response = co_await inner->send(std::move(method), std::move(uri), std::move(headers), std::move(body), limits);
    if (onResponse) onResponse(response);
    co_return response;
}

}  // namespace nas
