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

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas {

SyncAutoDialog::SyncAutoDialog(SyncAutoChoices initial, std::function<QCoro::Task<void>()> runCheck, QWidget* parent)
    : ui::NasTitledDialog(nas::tr("sync.auto.title"), parent), _choices(initial), _runCheck(std::move(runCheck)) {
    setObjectName("syncAutoDialog");
    setMinimumWidth(syncDialogWidth(parent, 460));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _autoSwitch = new SyncToggleRow(nas::tr("sync.auto.enable"), {}, _choices.autoSync);
    _autoSwitch->setObjectName("syncAutoSwitch");
    connect(_autoSwitch, &QAbstractButton::toggled, this, [this](bool on) { _choices.autoSync = on; });
    column->addWidget(_autoSwitch);
    ui::NasElidedLabel* hint = ui::makeLabel(nas::tr("sync.auto.hint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    column->addWidget(hint);
    std::vector<ui::NasDropdownItem> items;
    for (qint64 minutes : kIntervals)
        items.push_back({QVariant(minutes), countedText(QStringLiteral("sync.auto.minutes"), minutes, QStringLiteral("n"))});
    _interval = new ui::NasDropdown({.value = std::nullopt,
                                     .initialValue = QVariant(_choices.intervalMin),
                                     .items = items,
                                     .onChanged = [this](const QVariant& v) { _choices.intervalMin = v.toLongLong(); },
                                     .decoration = ui::NasInputDecoration{nas::tr("sync.auto.interval")},
                                     .hint = std::nullopt,
                                     .dense = std::nullopt,
                                     .expanded = true});
    _interval->setObjectName("syncAutoInterval");
    column->addWidget(_interval);
    _autoStartSwitch = new SyncToggleRow(nas::tr("sync.autostart.enable"), nas::tr("sync.autostart.hint"), _choices.autoStart);
    _autoStartSwitch->setObjectName("syncAutoStartSwitch");
    connect(_autoStartSwitch, &QAbstractButton::toggled, this, [this](bool on) { _choices.autoStart = on; });
    column->addWidget(_autoStartSwitch);
    setBody(body);

    auto* check = new ui::NasButton(nas::tr("sync.auto.runCheck"), ui::NasButton::Variant::text, [this] { runDetached(this->runCheck()); });
    check->setObjectName("syncAutoRunCheck");
    auto* cancel = new ui::NasButton(nas::tr("common.cancel"), ui::NasButton::Variant::text, [this] { reject(); });
    cancel->setObjectName("syncAutoCancel");
    auto* save = new ui::NasButton(nas::tr("common.save"), ui::NasButton::Variant::filled, [this] { accept(); });
    save->setObjectName("syncAutoSave");
    actions()->insertWidget(0, check);
    actions()->addWidget(cancel);
    actions()->addWidget(save);
}

QCoro::Task<void> SyncAutoDialog::runCheck() {
    QPointer<SyncAutoDialog> self(this);
    std::function<QCoro::Task<void>()> check = _runCheck;
    if (check) co_await check();
    if (self) emit checkFinished();
}

QCoro::Task<bool> saveSyncAutoChoices(SyncAutoChoices choices, SyncScheduler& scheduler, IoSyncAutoStart& autoStart) {
    co_await scheduler.setIntervalMinutes(choices.intervalMin);
    co_await scheduler.setEnabled(choices.autoSync);
    if (choices.autoStart == autoStart.enabled()) co_return true;
    const bool changed = co_await autoStart.setEnabled(choices.autoStart);
    co_return changed;
}

}  // namespace nas
