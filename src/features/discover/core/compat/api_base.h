#pragma once

// The result record of every discover request: a request never raises into a page, it ends in a record whose
// success flag the page tests. Apart from the transport's record of the same name.

#include "core/live_text.h"
#include "nas_core/api/json/json_value.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace nas::discover {

struct ApiResponse {
    bool success = false;
    std::optional<Json> data;  // absent on failure, and on success when the answer was null or of another kind
    QString message;           // "" on success; the failure's text otherwise
    std::exception_ptr failure;  // the failure itself, when a request failed

    // The failure in words of the language on screen each time it is read (the message when no failure was caught).
    LiveText failureText() const;

    // The data as a map; an empty map when absent.
    Json map() const { return data && data->is_object() ? *data : Json::object(); }
    // A member of the data, null when absent.
    Json value(const char* key) const;
};

// Receives the answer as a map (an empty map when it was no map) and the constant status 200.
using DataParser = std::function<Json(Json map, int status)>;
// The parser of every map request: the map unchanged.
Json identityParser(Json map, int status);

// What a request without a parser accepts as its data.
enum class DataKind { Map, List };

std::optional<Json> _parse(const DataParser& parser, const Json& answer, DataKind kind = DataKind::Map);

class BaseApiService {
public:
    virtual ~BaseApiService() = default;

    QCoro::Task<ApiResponse> apiGet(QString path, DataParser parser = identityParser, Json queryParams = Json());
    QCoro::Task<ApiResponse> apiPost(QString path, Json body, DataParser parser = identityParser, DataKind kind = DataKind::Map);
    // Never raises: every failure becomes success false with the failure's text.
    QCoro::Task<ApiResponse> _call(QString method, QString path, DataParser parser, Json query, Json body,
                                   DataKind kind = DataKind::Map);
};

}  // namespace nas::discover
