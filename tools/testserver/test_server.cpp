#include "testserver/test_server.h"

#include "testserver/router.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace testserver {
namespace {

void sleepUnless(const std::atomic<bool>& stopping, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void failWith(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    res.status = status;
    res.set_content(Json{{"code", code}, {"message", message}}.dump(), "application/json");
}

// Closes the connection that carried `req` without a word: the socket is found by its two ports among this
// process's descriptors (the HTTP library does not hand it to handlers).
void dropConnectionOf(const httplib::Request& req) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        const auto portOf = [](const sockaddr_storage& a) {
            if (a.ss_family == AF_INET) return int(ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port));
            if (a.ss_family == AF_INET6) return int(ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port));
            return -1;
        };
        if (portOf(local) == req.local_port && portOf(peer) == req.remote_port) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

}  // namespace

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return v;
    return {};
}

TestServer::TestServer(ServerOptions options) : _options(std::move(options)), _router(std::make_unique<Router>()) {
    _state.dataDir = _options.dataDir;
    _state.load();
    for (const auto& [name, family] : routeFamilies()) family(*_router);
}

TestServer::~TestServer() { stop(); }

QString TestServer::baseUrl() const { return QStringLiteral("http://%1:%2").arg(QString::fromStdString(_options.host)).arg(_port); }

bool TestServer::bind() {
    if (!isLoopbackHost(_options.host)) return false;  // never serve beyond this machine
    _server = std::make_unique<httplib::Server>();
    _server->new_task_queue = [] { return new httplib::ThreadPool(48); };
    _server->set_payload_max_length(512ull * 1024 * 1024);
    // Head and body go out as separate writes: without this, Nagle's algorithm holds the second one back until the
    // client's delayed ACK, some 40 ms for every small answer.
    _server->set_tcp_nodelay(true);
    // An idle kept-alive connection holds a worker, and stopping the server waits for every worker: a short idle
    // time keeps a stop (the end of every test) from waiting on a client that pooled its connection.
    _server->set_keep_alive_timeout(1);
    // That idle time also bounds the wait for a new connection's first request: a client busy for a second between
    // connecting and writing (a loaded machine, a page built meanwhile) had its connection closed unanswered. A
    // connection is handed to a worker only once its first bytes have come, so that wait starts with them.
    _server->set_socket_options([](socket_t sock) {
        httplib::default_socket_options(sock);
        const int seconds = 60;
        setsockopt(sock, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
    });
    install();
    if (_options.port == 0) {
        _port = _server->bind_to_any_port(_options.host);
        return _port > 0;
    }
    _port = _options.port;
    return _server->bind_to_port(_options.host, _port);
}

bool TestServer::start() {
    if (!bind()) return false;
    _thread = std::thread([this] { _server->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!_server->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool TestServer::restart() {
    if (_server || _port <= 0) return false;
    _options.port = _port;
    _stopping = false;
    return start();
}

bool TestServer::listenBlocking() { return bind() && _server->listen_after_bind(); }

void TestServer::stop() {
    _stopping = true;
    if (_server) _server->stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
}

void TestServer::install() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        struct UnderWay {
            std::atomic<int>& count;
            explicit UnderWay(std::atomic<int>& count) : count(count) { ++count; }
            ~UnderWay() { --count; }
        } underWay(_underWay);
        ++_received;
        dispatch(req, res);
        // The HTTP library cuts every answer to the request's Range, an error's body too, and answers 416 when the
        // range starts past that body: a refused stream read from the middle would say 416 instead of its status.
        // An answer outside 2xx goes whole. (The request is the library's own, not a constant: clearing is safe.)
        if (res.status < 200 || res.status > 299) const_cast<httplib::Request&>(req).ranges.clear();
    };
    _server->Get(".*", handler);
    _server->Post(".*", handler);
    _server->Put(".*", handler);
    _server->Delete(".*", handler);
    _server->Patch(".*", handler);
}

std::optional<RouteKnob> TestServer::recordAndClaimKnob(const httplib::Request& req) {
    std::optional<RecordedRequest> r;
    if (_options.recordRequests) {
        r.emplace(RecordedRequest{req.method, req.target, {}, req.body});
        for (const auto& [k, v] : req.headers) r->headers.emplace_back(k, v);
    }
    // One step under the lock: a test that sees the request recorded knows which knob it took, so a second
    // request sent after that cannot take the first one's knob.
    std::lock_guard lock(_logMutex);
    if (r) _requests.push_back(std::move(*r));
    for (auto& k : _knobs) {
        if (!k.method.empty() && k.method != req.method) continue;
        if (k.times > 0 && k.used >= k.times) continue;
        if (std::regex_match(req.path, std::regex(k.pathRegex))) {
            ++k.used;
            return k;
        }
    }
    return std::nullopt;
}

bool TestServer::applyKnob(const std::optional<RouteKnob>& knob, const httplib::Request& req, httplib::Response& res) {
    if (!knob) return false;
    if (knob->dropConnection) {
        dropConnectionOf(req);
        return true;
    }
    if (knob->latencyMs > 0) sleepUnless(_stopping, knob->latencyMs);
    if (knob->stallHeadMs > 0) sleepUnless(_stopping, knob->stallHeadMs);
    if (knob->cutBody) {
        const std::string body = knob->body.empty() ? std::string(4096, 'x') : knob->body;
        res.status = knob->status.value_or(200);
        res.set_content_provider(body.size(), knob->contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) sink.write(body.data(), body.size() / 2);
            return false;  // breaks the connection with the body half sent
        });
        return true;
    }
    if (knob->stallBodyMs > 0) {
        const std::string body = knob->body.empty() ? std::string(4096, 'x') : knob->body;
        res.status = knob->status.value_or(200);
        const int stallMs = knob->stallBodyMs;
        res.set_content_provider(body.size(), knob->contentType, [this, body, stallMs](size_t offset, size_t, httplib::DataSink& sink) {
            const std::size_t half = body.size() / 2;
            if (offset == 0) return sink.write(body.data(), half);
            sleepUnless(_stopping, stallMs);
            return sink.write(body.data() + offset, body.size() - offset);
        });
        return true;
    }
    if (knob->status) {
        res.status = *knob->status;
        for (const auto& [name, value] : knob->headers) res.set_header(name, value);
        res.set_content(knob->body, knob->contentType);
        return true;
    }
    return false;
}

const User* TestServer::authenticate(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    static const std::string prefix = "Bearer ";
    if (auth.rfind(prefix, 0) != 0) return nullptr;
    return _state.userForToken(QString::fromStdString(auth.substr(prefix.size())));
}

void TestServer::dispatch(const httplib::Request& req, httplib::Response& res) {
    if (applyKnob(recordAndClaimKnob(req), req, res)) return;
    const std::string rawPath = req.target.substr(0, req.target.find('?'));
    std::lock_guard lock(_state.mutex);
    const User* user = authenticate(req);
    for (const Route& route : _router->routes()) {
        std::smatch matches;
        if (route.method != req.method || !std::regex_match(rawPath, matches, route.regex)) continue;
        if (route.access != Access::Public && !user) return failWith(res, 401, "unauthorized", "missing, unknown or expired token");
        if (route.access == Access::Admin && !user->admin) return failWith(res, 403, "forbidden", "administrator rights are needed");
        RouteContext ctx(req, res, _state, user, std::move(matches));
        try {
            route.handler(ctx);
        } catch (const HttpFailure& f) {
            failWith(res, f.status, f.code, f.what());
        } catch (const std::exception& e) {
            failWith(res, 500, "internal", e.what());
        }
        // What a user changed is in the data folder before the answer goes out, so that a restart keeps it.
        if (req.method != "GET" && req.method != "HEAD" && res.status < 400) _state.save();
        return;
    }
    if (rawPath.rfind("/api/v1/", 0) == 0 && !user) return failWith(res, 401, "unauthorized", "missing, unknown or expired token");
    failWith(res, 404, "NOT_FOUND", "no route for " + req.method + " " + req.path);
}

std::vector<RecordedRequest> TestServer::requests() const {
    std::lock_guard lock(_logMutex);
    return _requests;
}

void TestServer::clearRequests() {
    std::lock_guard lock(_logMutex);
    _requests.clear();
}

void TestServer::addKnob(RouteKnob knob) {
    std::lock_guard lock(_logMutex);
    _knobs.push_back(std::move(knob));
}

void TestServer::clearKnobs() {
    std::lock_guard lock(_logMutex);
    _knobs.clear();
}

QString TestServer::createUser(const QString& name, const QString& password, bool admin) {
    std::lock_guard lock(_state.mutex);
    _state.addUser(name, password, admin);
    _state.save();
    return name;
}

QString TestServer::tokenFor(const QString& name) {
    std::lock_guard lock(_state.mutex);
    return _state.issueToken(name);
}

}  // namespace testserver
