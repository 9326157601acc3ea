#include "core/idle_connections.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace nas {

IdleConnections::IdleConnections(std::chrono::milliseconds window, QObject* parent) : QObject(parent), _window(window) {}

IdleConnections::~IdleConnections() { closeAll(); }

QString IdleConnections::originOf(const QUrl& url) {
    const bool tls = url.scheme() == QLatin1String("https");
    return url.scheme() + QLatin1String("://") + url.host(QUrl::FullyEncoded) + u':' + QString::number(url.port(tls ? 443 : 80));
}

void IdleConnections::put(const QUrl& url, QTcpSocket* socket) {
    if (_window <= std::chrono::milliseconds::zero() || socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (_kept.size() >= kMaxKept) drop(_kept.front().socket);
    socket->setParent(this);
    auto* expiry = new QTimer(socket);
    expiry->setSingleShot(true);
    connect(expiry, &QTimer::timeout, this, [this, socket] { drop(socket); });
    expiry->start(_window);
    // Nothing is asked on a waiting connection: any byte, the end of the stream or an error ends it.
    connect(socket, &QIODevice::readyRead, this, [this, socket] { drop(socket); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] { drop(socket); });
    _kept.push_back({originOf(url), socket, expiry, std::chrono::steady_clock::now()});
}

QTcpSocket* IdleConnections::release(std::size_t index) {
    Kept kept = _kept[index];
    _kept.erase(_kept.begin() + std::ptrdiff_t(index));
    kept.socket->disconnect(this);
    // Possibly from inside its own timeout.
    kept.expiry->stop();
    kept.expiry->deleteLater();
    kept.socket->setParent(nullptr);
    return kept.socket;
}

QTcpSocket* IdleConnections::take(const QUrl& url) {
    const QString origin = originOf(url);
    // The most recently kept first: the one least likely to be closed by the server meanwhile.
    for (std::size_t i = _kept.size(); i-- > 0;) {
        if (_kept[i].origin != origin) continue;
        // Its expiry may not have been served yet on a busy machine.
        const bool fresh = std::chrono::steady_clock::now() - _kept[i].since < _window;
        QTcpSocket* socket = release(i);
        if (fresh && socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) return socket;
        socket->abort();
        socket->deleteLater();
    }
    return nullptr;
}

void IdleConnections::drop(QTcpSocket* socket) {
    const auto it = std::find_if(_kept.begin(), _kept.end(), [socket](const Kept& k) { return k.socket == socket; });
    if (it == _kept.end()) return;
    QTcpSocket* released = release(std::size_t(it - _kept.begin()));
    released->abort();
    released->deleteLater();
}

void IdleConnections::closeAll() {
    while (!_kept.empty()) drop(_kept.back().socket);
}

}  // namespace nas

#include "moc_idle_connections.cpp"
