#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <vector>

class QTcpSocket;
class QTimer;

namespace nas {

// Connections that a finished exchange left open (its answer allowed it), kept for a moment for the next exchange to
// the same server: requests sent one right after another (the chunks of an upload) then share one connection
// instead of opening one each. A connection waits at most `window`, far below the time after which servers close
// idle connections, so that a request is not written into a connection the server is closing at that moment; one
// that shows anything while it waits (the server closed it, or sent bytes nobody asked for) is closed at once.
class IdleConnections : public QObject {
    Q_OBJECT
public:
    // Servers close idle connections after a second or more.
    static constexpr std::chrono::milliseconds kDefaultWindow{200};
    static constexpr std::size_t kMaxKept = 4;

    explicit IdleConnections(std::chrono::milliseconds window = kDefaultWindow, QObject* parent = nullptr);
    ~IdleConnections() override;

    // Keeps `socket` (connected to `url`'s server) for the next exchange there; the oldest goes beyond kMaxKept.
    void put(const QUrl& url, QTcpSocket* socket);
    // A connection kept for `url`'s server, no longer kept here (no parent); null when there is none.
    QTcpSocket* take(const QUrl& url);
    void closeAll();
    std::size_t size() const { return _kept.size(); }

private:
    struct Kept {
        QString origin;
        QTcpSocket* socket;
        QTimer* expiry;
        std::chrono::steady_clock::time_point since;
    };
    static QString originOf(const QUrl& url);
    void drop(QTcpSocket* socket);
    QTcpSocket* release(std::size_t index);

    const std::chrono::milliseconds _window;
    std::vector<Kept> _kept;
};

}  // namespace nas
