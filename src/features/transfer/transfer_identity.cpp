/*
 * Makes upload session ids from the system clock and finds the device name sent with them.
 */
#include "features/transfer/transfer_identity.h"

#include <QSysInfo>

#include <algorithm>
#include <chrono>

namespace nas {

QString transferSessionIdAt(qint64 micros) {
    // 1200042 gives "tf_1200042_00042".
    return QStringLiteral("tf_%1_%2").arg(micros).arg(micros % 100000, 5, 10, QLatin1Char('0'));
}

QString newTransferSessionId() {
    static qint64 last = 0;
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    // If the clock stands still or jumps back, last + 1 wins, so ids keep rising.
    last = std::max(now, last + 1);
    return transferSessionIdAt(last);
}

QString detectTransferDeviceName() {
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("Windows") : name;
}

}  // namespace nas
