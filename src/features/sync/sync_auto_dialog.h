#pragma once

#include "nas_ui/feedback/nas_titled_dialog.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace nas {

class IoSyncAutoStart;
class SettingsStore;
class SyncScheduler;
class SyncToggleRow;
namespace ui {
class NasDropdown;
class NasSnackHost;
}

// What the automatic-sync dialog edits.
struct SyncAutoChoices {
    bool autoSync = false;
    qint64 intervalMin = 30;
    bool autoStart = false;
};

// The automatic-sync and start-with-the-system settings. The switches and the drop-down change only the dialog's
// copies; "save" accepts, "cancel" and Escape reject. "Check now" runs one scheduler pass and leaves the dialog open.
class SyncAutoDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    static inline const std::vector<qint64> kIntervals = {15, 30, 60, 180, 720};

    SyncAutoDialog(SyncAutoChoices initial, std::function<QCoro::Task<void>()> runCheck, QWidget* parent);

    const SyncAutoChoices& choices() const { return _choices; }
    SyncToggleRow* autoSwitch() const { return _autoSwitch; }
    SyncToggleRow* autoStartSwitch() const { return _autoStartSwitch; }
    ui::NasDropdown* intervalBox() const { return _interval; }

signals:
    void checkFinished();

private:
    QCoro::Task<void> runCheck();
    // The interval choice, labelled in the language chosen now, showing the dialog's interval.
    ui::NasDropdown* buildInterval();
    void retranslate();

    SyncAutoChoices _choices;
    std::function<QCoro::Task<void>()> _runCheck;
    SyncToggleRow* _autoSwitch;
    SyncToggleRow* _autoStartSwitch;
    ui::NasDropdown* _interval;
};

// Stores the choices: the interval, then automatic sync (which starts the scheduler when on), then start with the
// system when it differs from a fresh reading. False when start with the system could not be changed.
QCoro::Task<bool> saveSyncAutoChoices(SyncAutoChoices choices, SyncScheduler& scheduler, IoSyncAutoStart& autoStart);

}  // namespace nas
