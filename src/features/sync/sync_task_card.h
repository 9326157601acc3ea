#pragma once

#include "features/sync/engine/sync_run_types.h"
#include "features/sync/engine/sync_task.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace nas {

class SyncEngine;

// One task of the sync page: what it is, how its run on this computer is going, and its actions. It keeps no
// state: `refresh` redraws it from the task and the engine.
class SyncTaskCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onRun, onEdit, onDelete, onRecords;
    };

    SyncTaskCard(SyncTask task, SyncEngine& engine, Actions actions, QWidget* parent = nullptr);

    const SyncTask& task() const { return _task; }
    void refresh();
    // Redraws only when the engine's view of this task (running, progress) changed since the last draw.
    void refreshFromEngine();

private:
    QWidget* buildContent();
    QWidget* buildTitleRow();
    QWidget* buildRuleChips();
    QWidget* buildPatternChips();
    QWidget* buildProgress();
    QWidget* buildFooter(bool running);

    SyncTask _task;
    SyncEngine& _engine;
    Actions _actions;
    QPointer<QWidget> _card;
    // What the engine said at the last draw.
    bool _drawnRunning = false;
    std::optional<SyncProgress> _drawnProgress;
};

}  // namespace nas
