/*
 * Draws one sync task as a card with its folders, rules, progress, last error and buttons. The
 * card is not updated in place: refresh() reads the engine, throws the old content away and builds
 * it again from the task and the engine's state. refreshFromEngine() is the cheap way in, which
 * rebuilds only when the running flag or the progress differs from what was last drawn. Clicks go
 * out through the given actions, except cancelling, which calls the engine directly.
 */
#include "features/sync/sync_task_card.h"

#include "features/sync/engine/sync_engine.h"
#include "features/sync/sync_failure_text.h"
#include "features/sync/sync_page_model.h"
#include "features/sync/sync_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas {

namespace {

// The limit holds for each of the two lists, so a card shows at most 3 exclude and 3 include
// chips.
constexpr int kShownPatterns = 3;

SyncChip* headChip(const QString& text, SyncTone tone, const char* name) {
    auto* chip = new SyncChip(text, tone, true, 0.12, QFont::DemiBold);
    chip->setObjectName(QLatin1String(name));
    return chip;
}

SyncChip* ruleChip(const QString& text, SyncTone tone, const char* name) {
    auto* chip = new SyncChip(text, tone, false, 0.08, QFont::Normal);
    chip->setObjectName(QLatin1String(name));
    return chip;
}

ui::NasElidedLabel* namedLabel(const QString& text, int size, ui::NasTextColor color, const char* name) {
    ui::NasElidedLabel* label = ui::makeLabel(text, size, QFont::Normal, color);
    label->setObjectName(QLatin1String(name));
    return label;
}

QWidget* iconView(ui::NasIcon icon, ui::NasTextColor color) { return new ui::NasIconView(icon, 20, std::move(color)); }

}  // namespace

// The card keeps its own copy of the task but only a reference to the engine, which must outlive
// it. The layout has to exist before refresh(), which adds the card to it; its bottom margin of 12
// leaves a gap below the card.
SyncTaskCard::SyncTaskCard(SyncTask task, SyncEngine& engine, Actions actions, QWidget* parent)
    : QWidget(parent), _task(std::move(task)), _engine(engine), _actions(std::move(actions)) {
    setObjectName(QStringLiteral("syncTaskCard:") + _task.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    refresh();
}

// Both values must match for the rebuild to be skipped. Calls without news therefore keep the
// present widgets, so a button the user is pressing is not replaced under the pointer.
void SyncTaskCard::refreshFromEngine() {
    if (_engine.isRunning(_task.id) == _drawnRunning && _engine.progressOf(_task.id) == _drawnProgress) return;
    refresh();
}

void SyncTaskCard::refresh() {
    // The drawn state is noted here, with each rebuild, because refreshFromEngine() compares
    // against it. Anything new that the card shows from the engine must be noted and compared too,
    // or its changes will not trigger a redraw.
    _drawnRunning = _engine.isRunning(_task.id);
    _drawnProgress = _engine.progressOf(_task.id);
    discardWidget(_card);
    _card = new ui::NasCard(buildContent());
    layout()->addWidget(_card);
}

QWidget* SyncTaskCard::buildContent() {
    // This flag decides on the progress block and the run or cancel button. It is a different
    // question from _engine.isRunning(), which buildFooter() asks on its own for edit and delete.
    const bool running = syncTaskCountsAsRunning(_engine, _task.id);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildTitleRow());
    column->addWidget(namedLabel(_task.localDir + QStringLiteral("  →  NAS: ") + _task.remoteDir, 12,
                                 ui::NasTextColor::secondary(), "syncFolders"));
    column->addWidget(buildRuleChips());
    if (!_task.include.isEmpty() || !_task.exclude.isEmpty()) column->addWidget(buildPatternChips());
    // The second condition is needed because buildProgress() dereferences the progress without a
    // check.
    if (running && _engine.progressOf(_task.id)) column->addWidget(buildProgress());
    // The engine's last run here failed: its reason, also when the server could not be told of it.
    const std::optional<SyncProgress> progress = _engine.progressOf(_task.id);
    const bool failedHere = progress && progress->phase == u"failed" && progress->error;
    // A failure reported by the engine wins over the error stored in the task. With neither, the
    // text is empty and no label is added.
    const QString error = failedHere ? syncReasonText(*progress->error) : syncErrorLinesText(_task.lastError.value_or(QString()));
    if (!error.isEmpty()) {
        ui::NasElidedLabel* label = namedLabel(error, 12, ui::NasTextColor::danger(), "syncLastError");
        label->setWrapping(true);
        // Room for two lines of text: with a line spacing of 15 the limit is 32 pixels. Longer
        // errors do not make the card taller.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(label);
    }
    column->addWidget(buildFooter(running));
    return content;
}

QWidget* SyncTaskCard::buildTitleRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(iconView(ui::NasIcon::devices, ui::NasTextColor::primary()));
    ui::NasElidedLabel* title = ui::makeLabel(syncTaskTitle(_task), 16, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName("syncCardTitle");
    layout->addWidget(title, 1);
    layout->addWidget(headChip(nas::tr(syncModeKey(_task.mode)), SyncTone::primary, "syncModeChip"));
    const QString status = shownSyncStatus(_task, _engine);
    // A status other than "running" and "error" gets the neutral tertiary tone.
    const SyncTone statusTone = status == u"running" ? SyncTone::primary : status == u"error" ? SyncTone::error : SyncTone::tertiary;
    layout->addWidget(headChip(nas::tr(syncStatusKey(status)), statusTone, "syncStatusChip"));
    return row;
}

QWidget* SyncTaskCard::buildRuleChips() {
    auto* host = new QWidget;
    host->setObjectName("syncRules");
    auto* flow = new SyncFlowLayout(6, host);
    const SyncTaskConfig& config = _task.syncConfig;
    if (config.realtime) flow->addWidget(ruleChip(nas::tr("sync.summary.realtime"), SyncTone::primary, "syncRuleChip"));
    // An interval below 1 minute means there is no schedule, so 0 shows the manual text and 15
    // shows the interval with 15. The realtime chip is independent of it and can stand next to
    // either.
    const QString schedule = config.intervalMinutes < 1
                                 ? nas::tr("sync.summary.manualSchedule")
                                 : nas::tr("sync.summary.interval", {{QStringLiteral("n"), QString::number(config.intervalMinutes)}});
    flow->addWidget(ruleChip(schedule, SyncTone::secondary, "syncRuleChip"));
    flow->addWidget(ruleChip(nas::tr(syncConflictKey(config.conflictStrategy)), SyncTone::tertiary, "syncRuleChip"));
    // Exactly one of the two chips is added, so the card also says it when extra files are not
    // deleted; deleting them carries the error tone as a warning.
    flow->addWidget(config.deleteExtra ? ruleChip(nas::tr("sync.summary.deleteExtra"), SyncTone::error, "syncRuleChip")
                                       : ruleChip(nas::tr("sync.summary.noDeleteExtra"), SyncTone::secondary, "syncRuleChip"));
    return host;
}

QWidget* SyncTaskCard::buildPatternChips() {
    auto* host = new QWidget;
    host->setObjectName("syncPatterns");
    auto* flow = new SyncFlowLayout(6, host);
    // mid() stops at the end of a shorter list, so no length check is needed. Excludes come first,
    // marked "-", then includes, marked "+".
    for (const QString& p : _task.exclude.mid(0, kShownPatterns))
        flow->addWidget(ruleChip(QStringLiteral("-") + p, SyncTone::error, "syncPatternChip"));
    for (const QString& p : _task.include.mid(0, kShownPatterns))
        flow->addWidget(ruleChip(QStringLiteral("+") + p, SyncTone::primary, "syncPatternChip"));
    const qsizetype all = _task.exclude.size() + _task.include.size();
    if (all > 2 * kShownPatterns) {
        flow->addWidget(namedLabel(countedText(QStringLiteral("sync.rulesMore"), all - 2 * kShownPatterns), 11,
                                   ui::NasTextColor::secondary(), "syncRulesMore"));
    }
    return host;
}

// Call it only while the engine has progress for the task. It works on one copy, so the bar, the
// counts and the current item come from the same moment.
QWidget* SyncTaskCard::buildProgress() {
    const SyncProgress progress = *_engine.progressOf(_task.id);
    auto* block = new QWidget;
    block->setObjectName("syncProgress");
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* bar = new SyncProgressBar(progress.percent());
    bar->setObjectName("syncProgressBar");
    column->addWidget(bar);
    auto* row = new QHBoxLayout;
    QString text = nas::tr(syncPhaseKey(progress.phase));
    // With a total of 0 only the phase is named, instead of a "0/0"; 3 done of 10 adds " 3/10".
    if (progress.total >= 1) text += QStringLiteral(" %1/%2").arg(progress.done).arg(progress.total);
    row->addWidget(namedLabel(text, 12, ui::NasTextColor::secondary(), "syncProgressText"), 1);
    if (!progress.current.isEmpty()) {
        ui::NasElidedLabel* current = namedLabel(progress.current, 11, ui::NasTextColor::secondary(), "syncProgressCurrent");
        current->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The same stretch as the phase text gives both labels an equal share of the row.
        row->addWidget(current, 1);
    }
    column->addLayout(row);
    return block;
}

// `running` chooses between the cancel and the run button; edit and delete follow the engine
// instead.
QWidget* SyncTaskCard::buildFooter(bool running) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QString lastRun = _task.lastRunAt ? nas::tr("sync.lastRunAt", {{QStringLiteral("time"), syncTimeText(*_task.lastRunAt)}})
                                            : nas::tr("sync.neverRun");
    layout->addWidget(namedLabel(lastRun, 11, ui::NasTextColor::secondary(), "syncLastRun"), 1);
    SyncActionButton* primary = nullptr;
    if (running) {
        primary = new SyncActionButton(ui::NasIcon::stop, nas::tr("sync.cancelRun"), SyncActionButton::Look::text,
                                       [engine = &_engine, id = _task.id] { engine->cancel(id); });
        primary->setObjectName("syncCancelButton");
    } else {
        primary = new SyncActionButton(ui::NasIcon::playArrow, nas::tr("sync.runNow"), SyncActionButton::Look::tonal, _actions.onRun);
        primary->setObjectName("syncRunButton");
    }
    layout->addWidget(primary);
    // Edit and delete are locked while the engine itself runs the task, so that it is not changed
    // or removed under a run. The records only read past runs and stay open to the user at any
    // time.
    const bool engineRuns = _engine.isRunning(_task.id);
    // Capturing by reference is fine because the helper is called only within this method; the
    // button gets the action itself, not the helper.
    const auto iconButton = [&](ui::NasIcon icon, const char* tip, const std::function<void()>& action, const char* name,
                                bool enabled) {
        auto* button = new ui::NasIconButton(icon, {}, nas::tr(QLatin1String(tip)), action);
        button->setObjectName(QLatin1String(name));
        button->setEnabled(enabled);
        layout->addWidget(button);
    };
    iconButton(ui::NasIcon::edit, "sync.editTask", _actions.onEdit, "syncEditButton", !engineRuns);
    iconButton(ui::NasIcon::history, "sync.records", _actions.onRecords, "syncRecordsButton", true);
    iconButton(ui::NasIcon::deleteIcon, "common.delete", _actions.onDelete, "syncDeleteButton", !engineRuns);
    return row;
}

}  // namespace nas

#include "moc_sync_task_card.cpp"
