/*
 * Turns transfer sessions into what the page and its rows show: filter membership, sizes,
 * fractions, labels and permitted actions. The functions are free of widgets and keep no state, so
 * their results depend on the arguments and, for worded texts, the language. Session states arrive
 * as plain strings, and isOpenTransferState() is the shared test behind the active filter and the
 * cancel action. A state unknown here still gets a text and a place under the "all" filter, but no
 * actions.
 */
#include "features/transfer/transfer_rows.h"

#include "core/display_labels.h"
#include "nas_core/api/models/transfer.h"
#include "nas_core/i18n.h"

#include <algorithm>
#include <cmath>

namespace nas {

// The page also builds the chips' object names from these keys, so they must differ from one
// another.
QString transferBucketTextKey(TransferBucket bucket) {
    switch (bucket) {
    case TransferBucket::active: return QStringLiteral("transfer.inProgress");
    case TransferBucket::done: return QStringLiteral("transfer.completed");
    case TransferBucket::failed: return QStringLiteral("transfer.failedState");
    case TransferBucket::all: break;
    }
    return QStringLiteral("transfer.all");
}

bool isOpenTransferState(const QString& state) {
    return state == QLatin1String("active") || state == QLatin1String("pending") || state == QLatin1String("paused");
}

// Canceled sessions are filed under failed. An unrecognised state matches none of the three narrow
// filters and appears only under "all".
bool inTransferBucket(TransferBucket bucket, const QString& state) {
    switch (bucket) {
    case TransferBucket::active: return isOpenTransferState(state);
    case TransferBucket::done: return state == QLatin1String("done");
    case TransferBucket::failed: return state == QLatin1String("failed") || state == QLatin1String("canceled");
    case TransferBucket::all: break;
    }
    return true;
}

QString formatTransferBytes(qint64 bytes) {
    if (bytes < 1) return QStringLiteral("0 B");
    static const std::array<const char*, 5> units{"B", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    std::size_t unit = 0;
    // Stops at the last unit, so the index stays inside the array and very large sizes simply grow
    // in TB. 1536 bytes take one division and become "1.5 KB".
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    // Decided on the divided value: 102400 bytes are exactly 100 KB and print as "100 KB", while
    // 2048 print as "2.0 KB".
    const int decimals = value >= 100 || unit == 0 ? 0 : 1;
    return QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(units[unit]));
}

std::optional<double> transferFraction(const TransferSession& session) {
    if (session.size <= 0) return std::nullopt;
    // The size check above keeps the clamp's bounds in order and the divisor above zero. 150 bytes
    // moved of a stated 100 give 1.0, not 1.5.
    return double(std::clamp<qint64>(session.transferred, 0, session.size)) / double(session.size);
}

QString transferOwnerLabel(const TransferSession& session, const std::optional<QString>& signedInUser) {
    QString label;
    // Both names must be present to count as the same user; two missing names are no match. An
    // owner name that is present but empty falls back to the owner id.
    if (session.ownerName && signedInUser && *session.ownerName == *signedInUser) label = tr(QStringLiteral("transfer.byMe"));
    else label = session.ownerName.value_or(QString()).isEmpty() ? session.owner : *session.ownerName;
    if (!session.device.isEmpty()) label += QStringLiteral(" · ") + session.device;
    return label;
}

QString transferProgressLine(const TransferSession& session) {
    // Rounded to the nearest whole: 2 of 3 bytes give 67. A session of unknown size reads 0
    // percent here although its bar is indeterminate.
    const long percent = std::lround(transferFraction(session).value_or(0) * 100);
    // Paused is tested before the direction, so a paused upload reads as paused rather than
    // uploading.
    const QString key = session.state == QLatin1String("paused")         ? QStringLiteral("transfer.pausedAt")
                        : session.direction == QLatin1String("upload") ? QStringLiteral("transfer.uploading")
                                                                        : QStringLiteral("transfer.downloading");
    return tr(key, {{QStringLiteral("percent"), QString::number(percent)}}) + QStringLiteral(" · ") +
           formatTransferBytes(session.transferred) + QStringLiteral(" / ") + formatTransferBytes(session.size);
}

QString transferStateLine(const TransferSession& session) {
    const QString& state = session.state;
    if (state == QLatin1String("done")) return tr(QStringLiteral("transfer.done"));
    if (state == QLatin1String("canceled")) return tr(QStringLiteral("transfer.canceled"));
    if (state == QLatin1String("paused")) return tr(QStringLiteral("transfer.paused"));
    if (state == QLatin1String("failed"))
        // A server-listed session's reason is the server's words; this client's own are already worded.
        return tr(QStringLiteral("transfer.failed"), {{QStringLiteral("error"), errorMessageOf(session.error.value_or(QString()))}});
    return tr(QStringLiteral("transfer.queued"));
}

// Resume and cancel do not depend on `local`: a paused session that is not this client's offers
// both, while a failed one offers nothing.
TransferRowActions transferRowActions(const QString& state, bool local) {
    const bool moving = state == QLatin1String("active") || state == QLatin1String("pending");
    return {.pause = moving && local,
            .resume = state == QLatin1String("paused"),
            .retry = state == QLatin1String("failed") && local,
            .cancel = isOpenTransferState(state)};
}

}  // namespace nas
