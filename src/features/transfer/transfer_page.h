#pragma once

#include "features/transfer/transfer_list_view.h"
#include "features/transfer/transfer_manager.h"
#include "features/transfer/transfer_rows.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace nas {

class ApiSession;

// The transfers page: picks files for upload into a server folder and lists every transfer session of the server,
// filtered by bucket, with pause, resume, retry and cancel on the rows. Polls the sessions while it is shown.
class TransferPage : public QWidget {
    Q_OBJECT
public:
    TransferPage(ApiSession& session, TransferManager& manager, QWidget* parent = nullptr);
    ~TransferPage() override;

    TransferBucket bucket() const { return _bucket; }
    void setBucket(TransferBucket bucket);
    bool pruning() const { return _pruning; }
    QLineEdit* destinationField() const { return _destination; }

    // The upload and add buttons: choose files and queue them for the destination folder.
    QCoro::Task<void> pickFiles();
    QCoro::Task<void> prune();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildAppBar();
    QWidget* buildUploadBar();
    QWidget* buildFilterBar();
    void updateStats();
    void scheduleList();
    void rebuildList();
    std::vector<TransferListEntry> listEntries() const;

    ApiSession& _session;
    TransferManager& _manager;
    TransferBucket _bucket = TransferBucket::all;
    bool _pruning = false;
    bool _listPending = false;
    bool _compactBar = false;
    QVBoxLayout* _column = nullptr;
    QWidget* _appBar = nullptr;
    QWidget* _pruneButton = nullptr;
    QLineEdit* _destination = nullptr;
    QLabel* _stats = nullptr;
    QWidget* _speed = nullptr;
    QLabel* _speedText = nullptr;
    QWidget* _chips = nullptr;
    QVBoxLayout* _list = nullptr;
};

}  // namespace nas
