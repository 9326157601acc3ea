#pragma once

#include "core/live_text.h"
#include "features/sync/engine/sync_task.h"
#include "features/sync/sync_run_record.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QScrollArea;

namespace nas {

class ApiSession;

// The last runs the server recorded for one task (at most 50), loaded when the dialog opens.
class SyncRecordDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    SyncRecordDialog(ApiSession& session, SyncTask task, QWidget* parent);

    // Opens the dialog over `parent` (window-modal) and starts loading.
    static SyncRecordDialog* openFor(ApiSession& session, const SyncTask& task, QWidget* parent);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<SyncRunRecord>& runs() const { return _runs; }
    void reload();

private:
    QCoro::Task<void> load();
    void redraw();
    QScrollArea* buildList();
    QWidget* buildRow(const SyncRunRecord& run);

    ApiSession& _session;
    SyncTask _task;
    bool _loading = true;
    LiveText _error;
    std::vector<SyncRunRecord> _runs;
};

}  // namespace nas
