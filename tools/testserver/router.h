#pragma once

#include "testserver/server_state.h"

#include <httplib.h>

#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace testserver {

enum class Access { Public, User, Admin };

// Thrown by a handler to answer with a JSON error {"code", "message"}.
struct HttpFailure : std::runtime_error {
    HttpFailure(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status(status), code(std::move(code)) {}
    int status;
    std::string code;
};

// What a route handler sees: the request, the state (its lock is held) and the signed-in user.
class RouteContext {
public:
    RouteContext(const httplib::Request& request, httplib::Response& response, ServerState& state, const User* user,
                 std::smatch matches = {})
        : request(request), response(response), state(state), user(user), _matches(std::move(matches)) {}

    const httplib::Request& request;
    httplib::Response& response;
    ServerState& state;
    const User* user;

    // The JSON body; a body that is not JSON is a 400.
    Json body() const;
    bool hasQuery(const char* key) const { return request.has_param(key); }
    std::string query(const char* key, const std::string& fallback = "") const;
    std::int64_t queryInt(const char* key, std::int64_t fallback) const;
    double queryDouble(const char* key, double fallback) const;
    // A capture group of the route's pattern, URL-decoded (1 is the first group).
    std::string param(int index) const;

    void json(const Json& value, int status = 200);
    void fail(int status, const std::string& code, const std::string& message) const { throw HttpFailure(status, code, message); }
    // Serves bytes; a "Range: bytes=a-b" request gets 206 with that part.
    void bytes(const std::string& data, const std::string& contentType);
    // The same sent at about `bytesPerSecond`, as a slow network delivers it.
    void slowBytes(const std::string& data, const std::string& contentType, std::int64_t bytesPerSecond);

private:
    std::smatch _matches;
};

using Handler = std::function<void(RouteContext&)>;

struct Route {
    std::string method;
    std::string pattern;  // a regular expression over the raw (still percent-encoded) path
    Handler handler;
    Access access;
    std::regex regex;
};

// Collects the routes of every family; the server installs them.
class Router {
public:
    void get(std::string pattern, Handler h, Access a = Access::User) { add("GET", std::move(pattern), std::move(h), a); }
    void post(std::string pattern, Handler h, Access a = Access::User) { add("POST", std::move(pattern), std::move(h), a); }
    void put(std::string pattern, Handler h, Access a = Access::User) { add("PUT", std::move(pattern), std::move(h), a); }
    void del(std::string pattern, Handler h, Access a = Access::User) { add("DELETE", std::move(pattern), std::move(h), a); }
    const std::vector<Route>& routes() const { return _routes; }

private:
    // Out of line: compiling std::regex is costly, and every route family's unit would pay for it.
    void add(const char* method, std::string pattern, Handler h, Access a);
    std::vector<Route> _routes;
};

// Self-registration of a family of routes; see TESTSERVER_ROUTES.
using RouteFamily = void (*)(Router&);
struct RouteRegistration {
    RouteRegistration(const char* name, RouteFamily family);
};
const std::vector<std::pair<const char*, RouteFamily>>& routeFamilies();

}  // namespace testserver

// Defines the routes of one family in its own .cpp file:
//   TESTSERVER_ROUTES(files) { router.get("/api/v1/files/list", [](RouteContext& c) { ... }); }
#define TESTSERVER_ROUTES(name)                                                                      \
    static void name##_routes(::testserver::Router& router);                                         \
    static const ::testserver::RouteRegistration name##_registration(#name, &name##_routes);          \
    static void name##_routes(::testserver::Router& router)
