#pragma once

#include "nas_ui/paint/icons.h"

#include <QColor>
#include <QString>

namespace nas::ui {

enum class NasFileKind { folder, image, video, audio, doc, archive, code, other };

// The kind of a server entry from its name's last extension; directories are always folders.
NasFileKind nasFileKindOf(const QString& name, bool isDirectory);

struct NasFileKindBadge {
    QColor color;
    NasIcon icon;
};
NasFileKindBadge nasFileKindBadge(NasFileKind kind);

}  // namespace nas::ui
