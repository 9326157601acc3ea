#pragma once

#include "nas_ui/navigation/nas_nav_types.h"

#include <QScrollArea>

#include <functional>

namespace nas::ui {

// The list of navigation entries that have no tab of their own, grouped in panels.
class NasMorePage : public QScrollArea {
    Q_OBJECT
public:
    NasMorePage(std::vector<NasNavGroup> groups, std::function<void(const QString&)> onSelect,
                QWidget* parent = nullptr);
    // The row of an entry (object name "more/" + id), or null.
    QWidget* rowFor(const QString& entryId) const;
};

}  // namespace nas::ui
