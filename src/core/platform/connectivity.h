#pragma once

#include <QList>
#include <QObject>

#include <optional>

namespace nas {

enum class ConnectionKind { wifi, ethernet, mobile, none, other };

// The kinds of network connection the device has at present. A metered connection counts as mobile.
class ConnectivityService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // None when the platform gives no reading.
    virtual std::optional<QList<ConnectionKind>> current() = 0;

signals:
    void changed(const QList<ConnectionKind>& kinds);
};

// The system's network information; without a backend there is no reading.
class SystemConnectivity : public ConnectivityService {
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject* parent = nullptr);
    std::optional<QList<ConnectionKind>> current() override;
};

class FakeConnectivity : public ConnectivityService {
    Q_OBJECT
public:
    using ConnectivityService::ConnectivityService;
    std::optional<QList<ConnectionKind>> current() override { return _kinds; }
    // Replaces the reading and reports it.
    void set(const QList<ConnectionKind>& kinds) {
        _kinds = kinds;
        emit changed(kinds);
    }
    void setUnreadable() { _kinds.reset(); }

private:
    std::optional<QList<ConnectionKind>> _kinds = QList<ConnectionKind>{ConnectionKind::wifi};
};

}  // namespace nas
