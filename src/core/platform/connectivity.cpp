/*
 * Translates Qt's network information into connection kinds, on request and whenever the system
 * reports a change. The constructor loads the backend that current() reads from, and each change
 * signal leads to a fresh full reading.
 */
#include "core/platform/connectivity.h"

#include <QNetworkInformation>

namespace nas {
namespace {

// The order of the checks decides. No backend or unknown reachability gives no reading, and
// disconnected gives `none`. The metered test precedes the medium, so metered Wi-Fi comes out as
// mobile.
std::optional<QList<ConnectionKind>> readingOf(const QNetworkInformation* info) {
    if (!info) return std::nullopt;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Unknown:
        return std::nullopt;
    case QNetworkInformation::Reachability::Disconnected:
        return QList<ConnectionKind>{ConnectionKind::none};
    default:
        break;
    }
    if (info->isMetered()) return QList<ConnectionKind>{ConnectionKind::mobile};
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return QList<ConnectionKind>{ConnectionKind::ethernet};
    case QNetworkInformation::TransportMedium::WiFi:
        return QList<ConnectionKind>{ConnectionKind::wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        return QList<ConnectionKind>{ConnectionKind::mobile};
    default:
        return QList<ConnectionKind>{ConnectionKind::other};
    }
}

}  // namespace

SystemConnectivity::SystemConnectivity(QObject* parent) : ConnectivityService(parent) {
    if (!QNetworkInformation::loadDefaultBackend()) return;
    QNetworkInformation* info = QNetworkInformation::instance();
    // Each signal carries just one property, so the whole reading is taken again. One switch of
    // network may therefore emit the same kinds twice, and a change to an unknown state emits
    // nothing.
    const auto report = [this] {
        if (auto kinds = current()) emit changed(*kinds);
    };
    connect(info, &QNetworkInformation::reachabilityChanged, this, report);
    connect(info, &QNetworkInformation::transportMediumChanged, this, report);
    connect(info, &QNetworkInformation::isMeteredChanged, this, report);
}

std::optional<QList<ConnectionKind>> SystemConnectivity::current() { return readingOf(QNetworkInformation::instance()); }

}  // namespace nas

#include "moc_connectivity.cpp"
