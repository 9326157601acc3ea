#pragma once

#include "core/lan_discovery.h"
#include "nas_ui/feedback/nas_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

// Lets the user choose one of the servers that a network scan found.
class ServerPickerDialog : public ui::NasDialogFrame {
    Q_OBJECT
public:
    ServerPickerDialog(std::vector<DiscoveredServer> servers, QWidget* parent = nullptr);
    const std::optional<DiscoveredServer>& chosen() const { return _chosen; }
    void choose(int row);

private:
    std::vector<DiscoveredServer> _servers;
    std::optional<DiscoveredServer> _chosen;
};

// Opens the picker (window-modal, without blocking the event loop) and yields the chosen server, or none.
QCoro::Task<std::optional<DiscoveredServer>> pickServer(QWidget* parent, std::vector<DiscoveredServer> servers);

}  // namespace nas
