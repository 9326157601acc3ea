#pragma once

#include "core/live_text.h"
#include "features/sync/engine/sync_run_state.h"
#include "features/sync/engine/sync_task.h"
#include "features/sync/sync_auto_dialog.h"
#include "features/sync/sync_page_services.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace nas {

class AppNavShell;
class SyncTaskCard;
struct SyncRunResult;
namespace ui {
class NasSearchField;
class NasSnackHost;
class NasTextController;
}

// The folder-sync area: the server's tasks as cards with live progress, and run / cancel / edit / delete /
// records, the automatic-sync dialog and a help page. The scheduler runs while the page lives; it is stopped
// with the page unless automatic sync is on.
class SyncPage : public QWidget {
    Q_OBJECT
public:
    // The tasks view's own width from which its header takes one line (search field and labelled create button).
    static constexpr int kWideWidth = 560;

    explicit SyncPage(SyncPageServices services, QWidget* parent = nullptr);
    ~SyncPage() override;

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<SyncTask>& tasks() const { return _tasks; }
    std::vector<SyncTask> visibleTasks() const;
    const QString& deviceId() const { return _deviceId; }
    const QString& deviceName() const { return _deviceName; }
    AppNavShell* navShell() const { return _nav; }
    ui::NasTextController* searchController() const { return _search; }
    QList<SyncTaskCard*> cards() const;
    // Whether the tasks view has the room for the one-line header.
    bool isWide() const;

    void reload();
    void runTask(const SyncTask& task);
    void deleteTask(const SyncTask& task);
    void openWizard(std::optional<SyncTask> editing);
    void openRecords(const SyncTask& task);
    void openAutoSync();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> initDevice();
    QCoro::Task<void> claimLegacy(QString deviceId);
    QCoro::Task<void> load();
    // Reads the list again with the cards left on screen; a failed read keeps them.
    QCoro::Task<void> rereadAfterRun();
    void noteRunEnds();
    QCoro::Task<void> run(SyncTask task);
    QCoro::Task<bool> confirmOtherDevice(const SyncTask& task);
    // Asks about a held deletion; a confirmed one runs again with `options` (answers given before) and the
    // confirmation.
    QCoro::Task<void> offerMassDeletion(SyncTask task, SyncRunResult held, QPointer<ui::NasSnackHost> host, SyncRunOptions options = {});
    QCoro::Task<void> offerEditedChoice(SyncTask task, SyncRunResult held, QPointer<ui::NasSnackHost> host);
    QCoro::Task<void> remove(SyncTask task);
    QCoro::Task<void> wizard(std::optional<SyncTask> editing);
    QCoro::Task<void> saveAutoSync(SyncAutoChoices chosen, QPointer<ui::NasSnackHost> host);

    QWidget* buildPage(const QString& itemId);
    QWidget* buildHelpView();
    void redraw();
    // The texts of the tasks view in the language chosen now.
    void retranslate();
    void rebuildTasksView();
    void fillList();
    QWidget* buildHeader(bool wide);
    ui::NasSearchField* searchField();
    QWidget* buildBanner();
    QWidget* buildBody();
    void refreshCards();

    SyncPageServices _services;
    ui::NasTextController* _search;
    bool _loading = true;
    LiveText _error;
    std::vector<SyncTask> _tasks;
    QString _deviceId;
    QString _deviceName;

    AppNavShell* _nav = nullptr;
    QPointer<QWidget> _tasksHost;
    QString _builtKind;  // what the task view was built for: "loading", "error", "list:wide", "list:narrow"
    QPointer<QWidget> _bannerSlot;
    QPointer<QLabel> _countLabel;
    QPointer<QWidget> _bodySlot;
    QPointer<QScrollArea> _list;
    QList<QPointer<SyncTaskCard>> _cards;
    bool _cardsRefreshPending = false;
    // The tasks seen running in the engine, until their runs end.
    QSet<QString> _runsSeen;
};

}  // namespace nas
