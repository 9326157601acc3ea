#pragma once

#include "nas_core/api/models/transfer.h"

#include <QString>

#include <array>
#include <optional>

namespace nas {

// The filters of the transfers page, in chip order.
enum class TransferBucket { all, active, done, failed };
inline constexpr std::array<TransferBucket, 4> kTransferBuckets{TransferBucket::all, TransferBucket::active,
                                                                TransferBucket::done, TransferBucket::failed};

QString transferBucketTextKey(TransferBucket bucket);
bool inTransferBucket(TransferBucket bucket, const QString& state);

// "active", "pending" or "paused": the session still moves bytes or may again.
bool isOpenTransferState(const QString& state);

// "0 B" below 1; otherwise at most four divisions by 1024, no decimals from 100 up or in bytes ("1.5 KB").
QString formatTransferBytes(qint64 bytes);

// transferred / size clamped to 0..1; none (an indeterminate bar) when the size is not positive.
std::optional<double> transferFraction(const TransferSession& session);

// "Me" for the signed-in user, else the owner's name (or id); then " · " and the device when there is one.
QString transferOwnerLabel(const TransferSession& session, const std::optional<QString>& signedInUser);

// The line under an open session: direction, percent and bytes.
QString transferProgressLine(const TransferSession& session);
// The line under a finished (or unknown) session.
QString transferStateLine(const TransferSession& session);

struct TransferRowActions {
    bool pause = false;
    bool resume = false;
    bool retry = false;
    bool cancel = false;
    bool operator==(const TransferRowActions&) const = default;
};

// Pause and retry need this client's own upload of the session (`local`).
TransferRowActions transferRowActions(const QString& state, bool local);

}  // namespace nas
