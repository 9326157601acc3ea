#pragma once

#include "core/map_helpers.h"
#include "features/photo/shared/photo_context.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;

namespace nas {

namespace ui {
class NasImageLoader;
class NasMapView;
}  // namespace ui

// Checks or moves one point on a map before it is used. The point is WGS-84 throughout; on a GCJ-02 map it is
// drawn shifted and taps are shifted back.
class GpsPickerDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    GpsPickerDialog(QWidget* parent, PhotoContext context, LatLng start, bool gcj);
    ~GpsPickerDialog() override;

    LatLng point() const { return _point; }
    ui::NasMapView* map() const { return _map; }
    // Takes a tap at a display position, as the map reports it.
    void tapAt(LatLng shown);

    // The chosen point, or none when cancelled or dismissed.
    static QCoro::Task<std::optional<LatLng>> pick(QWidget* parent, PhotoContext context, LatLng start, bool gcj);

private:
    void refresh();

    PhotoContext _context;
    bool _gcj;
    LatLng _point;
    std::unique_ptr<ui::NasImageLoader> _ownLoader;
    ui::NasMapView* _map;
    QLabel* _text;
};

}  // namespace nas
