/*
 * Shows one point on a map in a dialog and hands back the confirmed position. The point is kept in
 * WGS-84: a tap is converted once on its way in, and refresh() converts it again for drawing, so
 * the text and the pin come from the same value. pick() creates the dialog, suspends until it
 * closes and reads the point only after an accept.
 */
#include "features/photo/maps/gps_picker_dialog.h"

#include "features/photo/maps/map_pins.h"
#include "features/photo/maps/map_tile_servers.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/map/nas_map_view.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {

GpsPickerDialog::GpsPickerDialog(QWidget* parent, PhotoContext context, LatLng start, bool gcj)
    : ui::NasTitledDialog(ui::translated(QStringLiteral("photo.geo.visionConfirmTitle")), parent), _context(context), _gcj(gcj), _point(start) {
    setObjectName(QStringLiteral("gpsPickerDialog"));
    auto* body = new QWidget;
    body->setFixedSize(bodySizeFor(parent, QSize(560, 420)));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // The map is created with the start position already shifted for display; _ownLoader is filled
    // only when the session is not the process-wide one.
    _map = map_pins::proxyMap(_context, map_tiles::toDisplay(start, _gcj), 13, _ownLoader);
    _map->setObjectName(QStringLiteral("gpsPickerMap"));
    connect(_map, &ui::NasMapView::tapped, this, [this](LatLng shown) { tapAt(shown); });
    column->addWidget(_map, 1);
    _text = new QLabel;
    _text->setObjectName(QStringLiteral("gpsPickerPoint"));
    ui::usePlainText(_text);
    _text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(_text);
    setBody(body);

    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated(QStringLiteral("common.cancel")));
    cancel->setObjectName(QStringLiteral("gpsPickerCancel"));
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { accept(); }), ui::translated(QStringLiteral("common.ok")));
    ok->setObjectName(QStringLiteral("gpsPickerOk"));
    actions()->addWidget(cancel);
    actions()->addWidget(ok);
    refresh();
}

// The map goes first because it may hold a raw pointer to _ownLoader. Left to QWidget's child
// clean-up, it would be deleted after that member was already destroyed.
GpsPickerDialog::~GpsPickerDialog() { delete _map; }

void GpsPickerDialog::tapAt(LatLng shown) {
    _point = map_tiles::fromDisplay(shown, _gcj);
    refresh();
}

void GpsPickerDialog::refresh() {
    _text->setText(map_pins::pointText(_point, 5));
    _map->setMarkers({map_pins::pin(map_tiles::toDisplay(_point, _gcj), 32, 34, ui::nasTheme(this).colors.error)});
}

QCoro::Task<std::optional<LatLng>> GpsPickerDialog::pick(QWidget* parent, PhotoContext context, LatLng start, bool gcj) {
    auto* dialog = new GpsPickerDialog(parent, context, start, gcj);
    QPointer<GpsPickerDialog> guard(dialog);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // No result code, a dialog destroyed during the wait and any code but Accepted all end as no
    // choice; the guard must be tested before the point is read.
    if (!code || !guard || *code != QDialog::Accepted) co_return std::nullopt;
    co_return guard->point();
}

}  // namespace nas

#include "moc_gps_picker_dialog.cpp"
