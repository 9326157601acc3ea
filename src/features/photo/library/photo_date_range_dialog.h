#pragma once

#include "features/photo/library/photo_date_range.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

// A span of days from presets or two taps in a month calendar (two months side by side on wide windows).
class PhotoDateRangeDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    PhotoDateRangeDialog(QDate today, QWidget* parent);

    PhotoDateRangeChoice& choice() { return _choice; }
    // Redraws after a change made through `choice()`.
    void refresh() { rebuild(); }
    std::optional<PhotoDateRange> result() const { return _choice.range(); }

private:
    void rebuild();
    QWidget* monthGrid(QDate month);

    PhotoDateRangeChoice _choice;
    bool _wide = false;
};

// The range the user chose; none when cancelled or dismissed. The dialog always opens empty on this month.
QCoro::Task<std::optional<PhotoDateRange>> showPhotoDateRangeDialog(QWidget* context);

}  // namespace nas
