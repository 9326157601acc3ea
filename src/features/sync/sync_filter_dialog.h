#pragma once

#include "features/sync/engine/sync_task.h"
#include "features/sync/sync_wizard_widgets.h"
#include "nas_ui/feedback/nas_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;

namespace nas {

// Edits a copy of a task's file filter. Switches and units change the copy at once; the typed sizes and extensions
// are read when Save is pressed.
class SyncFilterDialog : public ui::NasDialogFrame {
    Q_OBJECT
public:
    SyncFilterDialog(const SyncFilterConfig& filter, QWidget* parent);
    // The copy with the typed sizes and extensions applied: what Save hands back.
    SyncFilterConfig result() const;

private:
    QWidget* sizeRow(const QString& name, qint64 size, const QString& unit, bool small);

    SyncFilterConfig _copy;
    QLineEdit* _smallSize = nullptr;
    QLineEdit* _largeSize = nullptr;
    QLineEdit* _extensions = nullptr;
};

// Opens the filter dialog over `parent`; the edited filter after Save, none after Cancel or any other close.
QCoro::Task<std::optional<SyncFilterConfig>> editSyncFilter(QWidget* parent, SyncFilterConfig filter);

}  // namespace nas
