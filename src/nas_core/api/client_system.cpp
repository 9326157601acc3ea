#include "nas_core/api/client.h"

namespace nas {

QCoro::Task<Json> ApiClient::systemClientLog(Json entry) const {
    return callJson(ApiRequest::post("/api/v1/system/client-log").jsonBody(std::move(entry)));
}

}  // namespace nas
