#pragma once

#include "core/file_shortcuts.h"
#include "nas_ui/paint/text_color.h"

#include <QScrollArea>

#include <functional>
#include <vector>

namespace nas {

// The compact layout's favourites or recent folders; empty lists show an empty state instead.
struct FilesShortcutListParams {
    std::vector<FileShortcut> shortcuts;
    bool favorites = false;
    std::function<void(const FileShortcut&)> onOpen;
    std::function<void(const FileShortcut&)> onUnfavorite;  // favourites only
    ui::NasTextColor accent;                                 // the filled star of favourite rows
};

QWidget* makeFilesShortcutList(const FilesShortcutListParams& params);

}  // namespace nas
