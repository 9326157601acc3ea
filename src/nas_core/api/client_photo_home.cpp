/*
 * Fetches the photo home summary as a typed record with one parameterless GET.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_home.h"

namespace nas {

QCoro::Task<PhotoHomeSummary> ApiClient::photoHomeSummary() const {
    return callRecord<PhotoHomeSummary>(ApiRequest::get("/api/v1/photo/home/summary"));
}

}  // namespace nas
