#pragma once

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace nas {

// A server of this system found on the network.
struct DiscoveredServer {
    QString url;       // scheme://host[:port], the port left out when it is the scheme's default
    QString host;
    QString hostname;  // from its "/health" answer, empty when it gives none
    QString welcome;

    QString label() const;
    bool operator==(const DiscoveredServer&) const = default;
};

using ServerProbe = std::function<QCoro::Task<std::optional<DiscoveredServer>>(QString url, std::chrono::milliseconds timeout)>;
// The text form of this machine's addresses; none when the listing fails.
using AddressProvider = std::function<std::optional<QStringList>()>;

// The most of a "/health" body that a probe reads; the rest is dropped with the connection.
inline constexpr qint64 kProbeBodyLimit = 64 * 1024;

// Asks one URL whether a server answers there ("/health" with status 200 and a body holding "ok" in quotes and
// true). Connecting may take `timeout`, and the rest of the exchange, body included, `timeout` again. Never fails.
QCoro::Task<std::optional<DiscoveredServer>> probeServer(QString url, std::chrono::milliseconds timeout);

// Tries a typed address on its own port first, then on the usual ports, one at a time.
QCoro::Task<std::optional<DiscoveredServer>> matchPort(QString typed, ServerProbe probe = probeServer);

// This machine's addresses from the interface listing, loopback left out.
std::optional<QStringList> systemAddresses();

struct LanScanOptions {
    AddressProvider addresses = systemAddresses;
    ServerProbe probe = probeServer;
    int workers = 32;
};

// Probes every host of the /24 networks of this machine's IPv4 addresses on `port`, 7788 and 23788.
// Servers that name themselves come first, then by host (as text).
QCoro::Task<std::vector<DiscoveredServer>> scanLan(int port, LanScanOptions options = {});

// The candidate URL for a scheme, host and port (default ports left out).
QString candidateUrl(const QString& scheme, const QString& host, int port);

}  // namespace nas
