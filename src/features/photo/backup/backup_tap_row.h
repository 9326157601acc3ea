#pragma once

#include "nas_ui/controls/nas_pressable.h"

namespace nas {

// A row of other widgets that runs its callback when clicked (disabled without one), washed lightly on hover.
class BackupTapRow : public ui::NasPressable {
    Q_OBJECT
public:
    using NasPressable::NasPressable;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nas
