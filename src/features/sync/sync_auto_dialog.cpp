/*
 * Builds the automatic-sync dialog and stores its result. The controls write into _choices as the
 * user changes them, and nothing reaches the settings until the caller passes the accepted choices
 * to saveSyncAutoChoices(). A language change rebuilds the interval box from _choices, so unsaved
 * edits survive it. The check button runs the supplied coroutine apart from the dialog, which may
 * close in the meantime.
 */
#include "features/sync/sync_auto_dialog.h"

#include "features/sync/engine/io_sync_auto_start.h"
#include "features/sync/engine/sync_scheduler.h"
#include "features/sync/sync_widgets.h"
#include "features/sync/sync_wizard_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas {

SyncAutoDialog::SyncAutoDialog(SyncAutoChoices initial, std::function<QCoro::Task<void>()> runCheck, QWidget* parent)
    : ui::NasTitledDialog(ui::translated("sync.auto.title"), parent), _choices(initial), _runCheck(std::move(runCheck)) {
    setObjectName("syncAutoDialog");
    setMinimumWidth(syncDialogWidth(parent, 460));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _autoSwitch = new SyncToggleRow(QString(), {}, _choices.autoSync);
    _autoSwitch->setObjectName("syncAutoSwitch");
    // Texts bound with keepText() follow the language by themselves. The start-with-the-system row
    // and the interval box use plain tr() and are therefore renewed in retranslate().
    ui::keepText(_autoSwitch, ui::translated(QStringLiteral("sync.auto.enable")));
    connect(_autoSwitch, &QAbstractButton::toggled, this, [this](bool on) { _choices.autoSync = on; });
    column->addWidget(_autoSwitch);
    ui::NasElidedLabel* hint = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    ui::keepText(hint, ui::translated(QStringLiteral("sync.auto.hint")));
    column->addWidget(hint);
    _interval = buildInterval();
    column->addWidget(_interval);
    _autoStartSwitch = new SyncToggleRow(nas::tr("sync.autostart.enable"), nas::tr("sync.autostart.hint"), _choices.autoStart);
    _autoStartSwitch->setObjectName("syncAutoStartSwitch");
    connect(_autoStartSwitch, &QAbstractButton::toggled, this, [this](bool on) { _choices.autoStart = on; });
    column->addWidget(_autoStartSwitch);
    setBody(body);

    auto* check = new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { runDetached(this->runCheck()); });
    check->setObjectName("syncAutoRunCheck");
    ui::keepText(check, ui::translated(QStringLiteral("sync.auto.runCheck")));
    auto* cancel = new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); });
    cancel->setObjectName("syncAutoCancel");
    ui::keepText(cancel, ui::translated(QStringLiteral("common.cancel")));
    auto* save = new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { accept(); });
    save->setObjectName("syncAutoSave");
    ui::keepText(save, ui::translated(QStringLiteral("common.save")));
    // Position 0 puts the check button ahead of whatever the action row already holds; cancel and
    // save go to its end.
    actions()->insertWidget(0, check);
    actions()->addWidget(cancel);
    actions()->addWidget(save);
    ui::onLanguageChange(this, [this] { retranslate(); });
}

// Called by the constructor and again by retranslate(). Starting from _choices.intervalMin makes
// the new box show the current, possibly unsaved, choice.
ui::NasDropdown* SyncAutoDialog::buildInterval() {
    std::vector<ui::NasDropdownItem> items;
    for (qint64 minutes : kIntervals)
        items.push_back({QVariant(minutes), countedText(QStringLiteral("sync.auto.minutes"), minutes, QStringLiteral("n"))});
    auto* interval = new ui::NasDropdown({.value = std::nullopt,
                                          .initialValue = QVariant(_choices.intervalMin),
                                          .items = items,
                                          .onChanged = [this](const QVariant& v) { _choices.intervalMin = v.toLongLong(); },
                                          .decoration = ui::NasInputDecoration{nas::tr("sync.auto.interval")},
                                          .hint = std::nullopt,
                                          .dense = std::nullopt,
                                          .expanded = true});
    interval->setObjectName("syncAutoInterval");
    return interval;
}

void SyncAutoDialog::retranslate() {
    // The switches and the interval keep what the user chose and has not saved yet.
    _autoStartSwitch->setTexts(nas::tr("sync.autostart.enable"), nas::tr("sync.autostart.hint"));
    ui::NasDropdown* next = buildInterval();
    // replaceWidget() returns the old layout item, which the caller owns and must delete. The old
    // box itself is not removed by that call, hence the separate discard before _interval is
    // repointed.
    delete body()->layout()->replaceWidget(_interval, next);
    ui::discardWidget(_interval);
    _interval = next;
}

QCoro::Task<void> SyncAutoDialog::runCheck() {
    QPointer<SyncAutoDialog> self(this);
    // The callable is copied into the coroutine, so it stays alive while its task is awaited even
    // if the dialog is destroyed. For the same reason the signal is sent only if self is still
    // set.
    std::function<QCoro::Task<void>()> check = _runCheck;
    if (check) co_await check();
    if (self) emit checkFinished();
}

// Both references are used after awaits, so the scheduler and the auto-start object must outlive
// this task. The interval is stored first, so it is already in place when setEnabled() starts the
// timer and notifies the listeners.
QCoro::Task<bool> saveSyncAutoChoices(SyncAutoChoices choices, SyncScheduler& scheduler, IoSyncAutoStart& autoStart) {
    co_await scheduler.setIntervalMinutes(choices.intervalMin);
    co_await scheduler.setEnabled(choices.autoSync);
    // Nothing to change counts as success and avoids touching the system setting.
    if (choices.autoStart == autoStart.enabled()) co_return true;
    const bool changed = co_await autoStart.setEnabled(choices.autoStart);
    co_return changed;
}

}  // namespace nas

#include "moc_sync_auto_dialog.cpp"
