/*
 * Collects the route families that register themselves before main, and carries out what handlers
 * ask of a request and its answer. A family hands its patterns to Router, which compiles each one
 * to a regex and keeps it beside its handler. Handlers then read the body, query and captures
 * through RouteContext; unreadable input becomes an HttpFailure with status 400. Answers are set
 * whole, or sent in paced pieces by slowBytes.
 */
#include "testserver/router.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <thread>

namespace testserver {

// The list lives inside a function because registrations run during static initialisation of other
// .cpp files, in no fixed order; the first caller creates it.
static std::vector<std::pair<const char*, RouteFamily>>& familyList() {
    static std::vector<std::pair<const char*, RouteFamily>> list;
    return list;
}

RouteRegistration::RouteRegistration(const char* name, RouteFamily family) { familyList().emplace_back(name, family); }

const std::vector<std::pair<const char*, RouteFamily>>& routeFamilies() { return familyList(); }

void Router::add(const char* method, std::string pattern, Handler h, Access a) {
    // Compiled before the pattern is moved into the route, as the move may leave the string empty.
    std::regex regex(pattern);
    _routes.push_back({method, std::move(pattern), std::move(h), a, std::move(regex)});
}

Json RouteContext::body() const {
    if (request.body.empty()) return Json::object();
    Json j = Json::parse(request.body, nullptr, false);
    if (j.is_discarded()) throw HttpFailure(400, "BAD_JSON", "request body is not JSON");
    return j;
}

std::string RouteContext::query(const char* key, const std::string& fallback) const {
    return request.has_param(key) ? request.get_param_value(key) : fallback;
}

std::int64_t RouteContext::queryInt(const char* key, std::int64_t fallback) const {
    if (!request.has_param(key)) return fallback;
    const std::string v = request.get_param_value(key);
    std::int64_t out = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    // The number must fill the whole value: "12x", an empty value and one too large for 64 bits
    // all fail here.
    if (r.ec != std::errc() || r.ptr != v.data() + v.size()) throw HttpFailure(400, "BAD_QUERY", std::string(key) + " must be an integer");
    return out;
}

double RouteContext::queryDouble(const char* key, double fallback) const {
    if (!request.has_param(key)) return fallback;
    try {
        return std::stod(request.get_param_value(key));
    } catch (const std::exception&) {
        throw HttpFailure(400, "BAD_QUERY", std::string(key) + " must be a number");
    }
}

std::string RouteContext::param(int index) const {
    if (index >= int(_matches.size())) return {};
    return httplib::detail::decode_url(_matches[index].str(), false);
}

void RouteContext::json(const Json& value, int status) {
    response.status = status;
    // With the charset the HTTP library does not brotli-compress the answer, which took seconds for a few MB.
    response.set_content(value.dump(), "application/json; charset=utf-8");
}

void RouteContext::bytes(const std::string& data, const std::string& contentType) {
    // The HTTP library cuts the full content to a Range header itself (with Content-Range), but only for a 206.
    response.status = request.ranges.empty() ? 200 : 206;
    response.set_header("Accept-Ranges", "bytes");
    response.set_content(data, contentType);
}

void RouteContext::slowBytes(const std::string& data, const std::string& contentType, std::int64_t bytesPerSecond) {
    constexpr auto kTick = std::chrono::milliseconds(50);
    // One twentieth of a second's bytes goes out per 50 ms tick: 1,000,000 a second gives 50,000.
    // At least 1 byte keeps a tiny rate moving.
    const std::size_t perTick = std::size_t(std::max<std::int64_t>(1, bytesPerSecond / 20));
    response.status = request.ranges.empty() ? 200 : 206;
    response.set_header("Accept-Ranges", "bytes");
    // The library cuts a provided content to the Range header too: it asks for the part from `offset` on.
    auto kept = std::make_shared<const std::string>(data);
    // The provider runs after the handler has returned, so it holds the bytes through the shared
    // pointer. Writing less than `length` is fine: the library calls again with a later offset.
    response.set_content_provider(kept->size(), contentType, [kept, perTick, kTick](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (!sink.is_writable()) return false;
        std::this_thread::sleep_for(kTick);
        return sink.write(kept->data() + offset, std::min(length, perTick));
    });
}

}  // namespace testserver
