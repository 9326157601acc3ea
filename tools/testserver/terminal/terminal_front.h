#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

#include <memory>
#include <string>

class QThread;

namespace testserver {

class ServerState;
class TerminalFrontWorker;

// The stand-in's front door for the web terminal. The HTTP library cannot upgrade a connection, so this listens on
// a port of its own, upgrades WebSocket requests for the terminal path to a fake shell (for an administrator's
// token only) and passes every other connection through to the HTTP server unchanged. It runs on a thread of its
// own and listens on loopback only. The terminal address carries the token in its query: nothing here records or
// prints it.
class TerminalFront {
public:
    static inline const std::string kPath = "/api/v1/system/terminal/ws";

    // `httpPort`: the HTTP server on 127.0.0.1 that receives everything else.
    TerminalFront(ServerState& state, int httpPort, std::string host = "127.0.0.1", int port = 0);
    ~TerminalFront();
    TerminalFront(const TerminalFront&) = delete;
    TerminalFront& operator=(const TerminalFront&) = delete;

    // Binds and starts serving; false when the address cannot be bound or is not a loopback address.
    bool start();
    void stop();

    int port() const { return _port; }
    QString baseUrl() const;
    // The data of every input frame the fake shells received, in order (for tests).
    QStringList inputs() const;

private:
    ServerState& _state;
    int _httpPort;
    std::string _host;
    int _port;
    std::unique_ptr<QThread> _thread;
    TerminalFrontWorker* _worker = nullptr;
    mutable std::mutex _inputsMutex;
    QStringList _inputs;
};

}  // namespace testserver
