#pragma once

#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <vector>

namespace nas::ui {

// The action sheet of an item (opened by a long press where there is no context menu): one row per entry, in
// the window's theme. Choosing a row closes the sheet, then runs the entry; dividers are left out and entries
// without an action are shown disabled.
class NasActionSheet : public NasDialogFrame {
    Q_OBJECT
public:
    NasActionSheet(std::vector<NasMenuEntry> entries, QWidget* parent, const QString& title = {});
    // Opens a sheet over `parent` that deletes itself when closed.
    static NasActionSheet* openOver(std::vector<NasMenuEntry> entries, QWidget* parent, const QString& title = {});

    // Runs the entry shown in `row` (0 is the first row).
    void choose(size_t row);
    size_t rowCount() const { return _entries.size(); }

private:
    std::vector<NasMenuEntry> _entries;
};

}  // namespace nas::ui
