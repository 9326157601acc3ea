#pragma once

#include "testserver/server_state.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace testserver {

class Router;

struct RecordedRequest {
    std::string method;
    std::string target;  // raw request target: path and query exactly as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string header(const std::string& name) const;  // case-insensitive; empty when absent
};

// Per-route behaviour for failure tests. Matches requests whose path matches `pathRegex` (and `method`, if set).
struct RouteKnob {
    std::string pathRegex;
    std::string method;
    int latencyMs = 0;                // wait before answering
    std::optional<int> status;        // answer with this status and `body` instead of the route
    std::string body;
    std::string contentType = "application/json";
    int stallHeadMs = 0;              // send nothing for this long (a stalled head)
    bool cutBody = false;             // announce a body, send half of it, close the connection
    int stallBodyMs = 0;              // send the head and half the body, then nothing for this long
    std::vector<std::pair<std::string, std::string>> headers;  // sent with `status` (e.g. a redirect's Location)
    bool dropConnection = false;      // read the request, then close the connection without answering
    int times = 0;                    // acts on the first `times` matching requests only (0: on every one)
    int used = 0;                     // matching requests acted on so far (kept by the server)
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: the system picks
    QString dataDir;
    // Whether requests() keeps every request, bodies included. The program has nobody to read them: there a log
    // of every upload's bytes grew without end and copied each body once more.
    bool recordRequests = true;
};

// The stand-in NAS server. Listens only on loopback addresses.
class TestServer {
public:
    explicit TestServer(ServerOptions options = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Binds and starts serving on a thread of its own; false when the address cannot be bound.
    bool start();
    void stop();
    // After stop(): serves again on the port it had, with what it held (a server that was away and came back).
    bool restart();
    // Serves on the calling thread until stop() (the program's main loop).
    bool listenBlocking();

    int port() const { return _port; }
    QString baseUrl() const;
    ServerState& state() { return _state; }

    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    // How many requests came so far, and how many are being answered now: a test waits for a quiet stand-in.
    std::uint64_t requestsReceived() const { return _received; }
    int requestsUnderWay() const { return _underWay; }
    void addKnob(RouteKnob knob);
    void clearKnobs();

    // Conveniences for tests: an account and a token for it.
    QString createUser(const QString& name, const QString& password, bool admin = false);
    QString tokenFor(const QString& name);

private:
    bool bind();
    void install();
    // Routes on the raw path, so that an encoded "/" inside an id stays inside its segment.
    void dispatch(const httplib::Request& req, httplib::Response& res);
    // Logs the request and takes the first knob that acts on it.
    std::optional<RouteKnob> recordAndClaimKnob(const httplib::Request& req);
    // True when the knob answered the request.
    bool applyKnob(const std::optional<RouteKnob>& knob, const httplib::Request& req, httplib::Response& res);
    const User* authenticate(const httplib::Request& req);

    ServerOptions _options;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<std::uint64_t> _received{0};
    std::atomic<int> _underWay{0};
    ServerState _state;
    // Apart, so that the tests that start a server need not compile the router and the HTTP library.
    std::unique_ptr<Router> _router;

    mutable std::mutex _logMutex;
    std::vector<RecordedRequest> _requests;
    std::vector<RouteKnob> _knobs;
};

bool isLoopbackHost(const std::string& host);

}  // namespace testserver
