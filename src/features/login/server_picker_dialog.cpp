/*
 * Shows the found servers as a list and hands the clicked one back to a coroutine. A click passes
 * its row to choose(), which stores the server and accepts the dialog; cancelling leaves the
 * choice empty, so the awaiting caller gets none.
 */
#include "features/login/server_picker_dialog.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/kept_text.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace nas {

ServerPickerDialog::ServerPickerDialog(std::vector<DiscoveredServer> servers, QWidget* parent)
    : ui::NasDialogFrame(parent, ui::translated("login.pickServer")), _servers(std::move(servers)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    auto* list = new QListWidget(this);
    // Rows are added in the order of _servers, which never changes afterwards, so a row number is
    // also an index into it.
    for (const DiscoveredServer& server : _servers) {
        auto* item = new QListWidgetItem(server.label() + QLatin1Char('\n') + server.url, list);
        item->setToolTip(ui::plainToolTip(server.url));
    }
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) { choose(list->row(item)); });
    layout->addWidget(list);
    auto* cancel = new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }, this);
    ui::keepText(cancel, ui::translated("common.cancel"));
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

// An out-of-range row, such as -1 for no item, leaves the dialog open and the choice untouched.
void ServerPickerDialog::choose(int row) {
    if (row < 0 || row >= int(_servers.size())) return;
    _chosen = _servers[size_t(row)];
    accept();
}

QCoro::Task<std::optional<DiscoveredServer>> pickServer(QWidget* parent, std::vector<DiscoveredServer> servers) {
    auto* dialog = new ServerPickerDialog(std::move(servers), parent);
    // The dialog must outlive its closing, because chosen() is read after the await.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // None when the window went away with the dialog.
    if (!co_await ui::awaitNasDialog(dialog)) co_return std::nullopt;
    // Copied out before the deletion is scheduled, so the result does not depend on the dialog.
    const std::optional<DiscoveredServer> chosen = dialog->chosen();
    dialog->deleteLater();
    co_return chosen;
}

}  // namespace nas

#include "moc_server_picker_dialog.cpp"
