#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_home.h"
#include "nas_core/api/off_thread_call.h"

namespace nas {

QCoro::Task<PhotoHomeSummary> ApiClient::photoHomeSummary() const {
    // A large library's summary (a year of days, the people, the days' photos) is read off the event loop.
    return callRecordOffThread<PhotoHomeSummary>(*this, ApiRequest::get("/api/v1/photo/home/summary"));
}

}  // namespace nas
