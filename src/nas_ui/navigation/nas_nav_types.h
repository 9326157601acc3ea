/*
 * Plain value types for navigation entries and their titled groups; equality compares member by
 * member, so the order of entries counts.
 */
#pragma once

#include "nas_ui/paint/icons.h"

#include <QString>

#include <vector>

namespace nas::ui {

struct NasNavEntry {
    QString id;
    QString label;
    NasIcon icon = NasIcon::none;

    bool operator==(const NasNavEntry&) const = default;
};

struct NasNavGroup {
    QString title;
    std::vector<NasNavEntry> entries;

    bool operator==(const NasNavGroup&) const = default;
};

}  // namespace nas::ui
