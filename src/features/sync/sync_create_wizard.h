#pragma once

#include "core/live_text.h"
#include "features/sync/engine/io_sync_fs.h"
#include "features/sync/engine/sync_task.h"
#include "features/sync/sync_wizard_widgets.h"
#include "nas_ui/feedback/nas_dialog_frame.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace nas {

class ApiSession;
class SettingsStore;

// What the sync page hands to the wizard.
struct SyncWizardInputs {
    std::optional<SyncTask> editing;  // none for a new task
    QString deviceId;                 // this computer's id; empty while the page has not resolved it
    QString deviceName;
    qint64 defaultIntervalMin = 30;   // proposed interval of a new task
    IoSyncFs fs;                      // resolves this computer's id and name when the page did not
    SettingsStore* settings = nullptr;  // where the chosen local folder is recorded once the task is saved
};

// Creates or edits a sync task in three steps (device, rules, folders), probes the server folder and saves the task.
// Closes accepted once the task was saved.
class SyncCreateWizard : public ui::NasDialogFrame {
    Q_OBJECT
public:
    SyncCreateWizard(ApiSession& session, SyncWizardInputs inputs, QWidget* parent);

    int step() const { return _step; }
    std::optional<QString> errorText() const { return _error.text(); }
    bool saving() const { return _saving; }
    const QString& mode() const { return _mode; }
    const SyncFilterConfig& filter() const { return _filter; }
    const SyncTaskConfig& config() const { return _config; }

    // The buttons' actions.
    void next();
    void previous();
    void save();
    void pickLocal();
    void pickRemote();
    void editFilter();
    void applyPreset(const QString& preset);

    void reject() override;  // ignored while the task is being saved

private:
    QWidget* deviceStep();
    QWidget* rulesStep();
    QWidget* pathsStep();
    QWidget* presetRow();
    SyncStepStrip* buildStrip() const;
    QString title() const;
    // Every text in the language chosen now; what the user typed or chose, the step and the focus stay.
    void retranslate();
    QCoro::Task<void> resolveThisDevice();
    QCoro::Task<void> runSave();
    QCoro::Task<void> runPickLocal();
    QCoro::Task<void> runPickRemote();
    QCoro::Task<void> runEditFilter();
    void setError(LiveText error);
    // An error of the wizard's own, in the language shown.
    void setErrorOf(const char* key);
    void showStep(int step);
    void updateButtons();
    void updateFilterSummary();
    void updatePathSummary();
    SyncTask taskToSave(const QString& name, const QString& localDir, const QString& remoteDir) const;

    ApiSession& _session;
    SyncWizardInputs _in;
    QString _thisDeviceId;
    int _step = 0;
    QString _mode;
    SyncFilterConfig _filter;
    SyncTaskConfig _config;
    bool _saving = false;
    bool _saveRunning = false;  // a save (probe and upsert) is under way; a second press does nothing
    LiveText _error;  // worded again when the wizard is rebuilt in another language

    QVBoxLayout* _steps = nullptr;
    QLabel* _heading = nullptr;
    SyncStepStrip* _strip = nullptr;
    std::vector<QWidget*> _stepViews;
    QLabel* _errorLabel = nullptr;
    QLineEdit* _name = nullptr;
    QLineEdit* _deviceName = nullptr;
    QLineEdit* _localDir = nullptr;
    QLineEdit* _remoteDir = nullptr;
    QPlainTextEdit* _include = nullptr;
    QPlainTextEdit* _exclude = nullptr;
    QLineEdit* _intervalCtrl = nullptr;
    QLabel* _filterSummary = nullptr;
    QLabel* _pathSummary = nullptr;
    QWidget* _cancel = nullptr;
    QWidget* _prev = nullptr;
    QWidget* _next = nullptr;
    QWidget* _save = nullptr;
};

// Opens `wizard` and waits: true once a task was saved, false when the wizard was closed without saving.
QCoro::Task<bool> runSyncCreateWizard(SyncCreateWizard* wizard);

// Opens the task wizard over `parent` (window-modal, without a nested event loop) to create a task, or to edit
// `editing`. Completes with true once the task was saved on the server, false when the user closed it.
QCoro::Task<bool> showSyncCreateWizard(QWidget* parent, ApiSession& session, std::optional<SyncTask> editing,
                                       QString deviceId, QString deviceName);

}  // namespace nas
