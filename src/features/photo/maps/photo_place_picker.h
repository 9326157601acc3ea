#pragma once

#include "core/map_helpers.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;

namespace nas {

namespace ui {
class NasButton;
class NasChip;
class NasImageLoader;
class NasMapView;
}  // namespace ui

// A circular area picked on a map: a centre and a radius in kilometres. The returned place is WGS-84; on a
// GCJ-02 map points are drawn shifted and taps are shifted back.
class PlacePickerDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    static constexpr double kRadiiKm[] = {1, 5, 10, 50, 200};

    PlacePickerDialog(QWidget* parent, PhotoContext context, std::optional<PhotoSmartRulePlace> initial);
    ~PlacePickerDialog() override;

    double radius() const { return _radius; }
    bool gcj() const { return _gcj; }
    ui::NasMapView* map() const { return _map; }
    // The point shown, in display coordinates, or none.
    std::optional<LatLng> shownPoint() const;
    // What confirming returns now, or none without a point.
    std::optional<PhotoSmartRulePlace> result() const;

    void tapAt(LatLng shown);
    void setRadius(double km);
    QCoro::Task<void> loadServer();

private:
    LatLng center() const;
    void refresh();

    PhotoContext _context;
    std::optional<PhotoSmartRulePlace> _initial;
    double _radius;
    std::optional<LatLng> _picked;
    bool _gcj = false;
    std::unique_ptr<ui::NasImageLoader> _ownLoader;
    ui::NasMapView* _map;
    std::vector<ui::NasChip*> _chips;
    QLabel* _coordinates;
    ui::NasButton* _confirm;
};

// Opens the picker over the window of `context`; none when the user cancels or dismisses it.
QCoro::Task<std::optional<PhotoSmartRulePlace>> pickPhotoPlace(QWidget* context, PhotoContext photos, std::optional<PhotoSmartRulePlace> initial);

}  // namespace nas
