#pragma once

#include "features/photo/shared/photo_info_rows.h"
#include "nas_ui/feedback/nas_dialog_frame.h"

#include <exception>
#include <optional>

namespace nas {

// The viewer's information sheet: a dark modal panel at the bottom of the window, at most 65 % of its height,
// with the metadata lines (labels in a fixed column, values selectable), or the failure when there are none.
class PhotoInfoSheet : public ui::NasDialogFrame {
    Q_OBJECT
public:
    // `rows` when the metadata arrived; else `failure` is shown.
    PhotoInfoSheet(QWidget* parent, std::optional<std::vector<PhotoInfoRow>> rows, const std::exception_ptr& failure);

    // Opens a sheet over `parent`'s window that deletes itself when closed.
    static PhotoInfoSheet* openOver(QWidget* parent, std::optional<std::vector<PhotoInfoRow>> rows, const std::exception_ptr& failure);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace nas
