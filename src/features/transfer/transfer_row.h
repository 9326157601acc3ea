#pragma once

#include "features/transfer/transfer_rows.h"
#include "nas_core/api/models/transfer.h"

#include <QWidget>

#include <functional>

namespace nas {

// One session of the transfers page: icon, name, owner and size, progress or state, and the row's actions.
// Named "transferRow:<session id>"; its buttons are "transferPause", "transferResume", "transferRetry" and
// "transferCancel".
class TransferRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> pause, resume, retry, cancel;
    };

    TransferRow(const TransferSession& session, const QString& ownerLabel, TransferRowActions shown, Actions actions,
                QWidget* parent = nullptr);
};

}  // namespace nas
