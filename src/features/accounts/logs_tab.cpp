/*
 * Shows one of two logs for a user under a row of two chips, and swaps them when the other chip is
 * picked. The constructor builds the file log; setShowFiles later puts a new widget in the same
 * place in the column, whether the call comes from a chip or from other code.
 */
#include "features/accounts/logs_tab.h"

#include "features/accounts/event_tab.h"
#include "features/accounts/file_log_tab.h"
#include "nas_core/i18n.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/scope/child_slot.h"

#include <QVBoxLayout>

namespace nas {

LogsTab::LogsTab(ApiSession& session, QString uid, QWidget* parent) : QWidget(parent), _session(session), _uid(std::move(uid)) {
    setObjectName("logsTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* switchRow = new QVBoxLayout;
    switchRow->setContentsMargins(24, 8, 24, 8);
    _switch = new ui::NasFloatingChips({nas::tr("accounts.logs.files"), nas::tr("accounts.logs.audit")}, 0,
                                       [this](int index) { setShowFiles(index == 0); }, false);
    _switch->setObjectName("logsSwitch");
    switchRow->addWidget(_switch);
    column->addLayout(switchRow);
    _log = new FileLogTab(_session, _uid);
    column->addWidget(_log, 1);
}

void LogsTab::setShowFiles(bool files) {
    if (files == _showFiles) return;
    // Set before the chips are moved, so that a call back in from them with the same choice would
    // end at the check above.
    _showFiles = files;
    _switch->setSelectedIndex(files ? 0 : 1);
    QWidget* next = files ? static_cast<QWidget*>(new FileLogTab(_session, _uid)) : new EventTab(_session, _uid, EventKind::audit);
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->removeWidget(_log);
    ui::discardWidget(_log);
    _log = next;
    column->addWidget(next, 1);
}

}  // namespace nas

#include "moc_logs_tab.cpp"
