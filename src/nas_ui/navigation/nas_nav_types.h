#pragma once

#include "nas_ui/paint/icons.h"

#include <QString>

#include <vector>

namespace nas::ui {

struct NasNavEntry {
    QString id;
    QString label;
    NasIcon icon = NasIcon::none;
};

struct NasNavGroup {
    QString title;
    std::vector<NasNavEntry> entries;
};

}  // namespace nas::ui
