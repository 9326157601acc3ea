/*
 * Shows a dialog in which a tap on the map sets the centre of a circle and a row of chips sets its
 * radius. The state is small: the tapped point, the initial place, the radius and whether the map
 * draws shifted coordinates. Each change goes through refresh(), which derives the marker, the
 * coordinate line, the selected chip and the confirm button from that state. The tapped point is
 * held as the map shows it and is converted to WGS-84 when result() is asked. The constructor
 * starts loadServer(), which may switch the datum later while the dialog is already in use.
 */
#include "features/photo/maps/photo_place_picker.h"

#include "core/api_session.h"
#include "features/photo/maps/map_page_parts.h"
#include "features/photo/maps/map_pins.h"
#include "features/photo/maps/map_tile_servers.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_maps.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/map/nas_map_view.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

QLabel* secondary(QWidget* host, const QString& text, const char* name) { return map_parts::label(host, text, 0, true, QFont::Normal, name); }

}  // namespace

// The radius is read from the member _initial, which is declared before _radius, because the
// parameter of the same purpose has been moved from by then. Without an initial place or a radius
// in it, 10 km is used.
PlacePickerDialog::PlacePickerDialog(QWidget* parent, PhotoContext context, std::optional<PhotoSmartRulePlace> initial)
    : ui::NasTitledDialog(ui::translated(QStringLiteral("photo.placePicker.title")), parent),
      _context(context),
      _initial(std::move(initial)),
      _radius(_initial && _initial->radiusKm ? *_initial->radiusKm : 10.0) {
    setObjectName(QStringLiteral("placePickerDialog"));
    const QSize screen = parent ? parent->window()->size() : QSize(800, 600);
    auto* body = new QWidget;
    // A parent window of 360 x 640 gives a body of 312 x 440; with no parent, 800 x 600 gives 640
    // x 400. The lower limits win in a very small window, so the body can then be larger than the
    // space left.
    body->setFixedSize(std::clamp(screen.width() - 48, 240, 640), std::clamp(screen.height() - 200, 260, 460));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // The camera starts where the first build puts it; a datum learnt later moves only the marker.
    _map = map_pins::proxyMap(_context, center(), _initial ? 9 : 4, _ownLoader);
    _map->setObjectName(QStringLiteral("placePickerMap"));
    connect(_map, &ui::NasMapView::tapped, this, [this](LatLng shown) { tapAt(shown); });
    column->addWidget(_map, 1);

    auto* row = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, row);
    flow->addWidget(secondary(this, nas::tr(QStringLiteral("photo.placePicker.radius")), "placePickerRadiusLabel"));
    for (double km : kRadiiKm) {
        auto* chip = new ui::NasChip(QString::number(km) + QStringLiteral("km"), false, [this, km](bool) { setRadius(km); });
        chip->setObjectName(QStringLiteral("placePickerRadius%1").arg(km));
        flow->addWidget(chip);
        // The chips are stored in the order of kRadiiKm, and refresh() pairs the two by index.
        _chips.push_back(chip);
    }
    _coordinates = secondary(this, QString(), "placePickerCoordinates");
    flow->addWidget(_coordinates);
    column->addWidget(row);
    auto* hint = secondary(this, nas::tr(QStringLiteral("photo.placePicker.hint")), "placePickerHint");
    hint->setWordWrap(true);
    column->addWidget(hint);
    setBody(body);

    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated(QStringLiteral("common.cancel")));
    cancel->setObjectName(QStringLiteral("placePickerCancel"));
    _confirm = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { accept(); }), ui::translated(QStringLiteral("photo.placePicker.confirm")));
    _confirm->setObjectName(QStringLiteral("placePickerConfirm"));
    actions()->addWidget(cancel);
    actions()->addWidget(_confirm);
    // Both calls come last: refresh() touches the map, the chips, the coordinate label and the
    // confirm button, so these must exist first, and loadServer() may call refresh() in turn.
    refresh();
    loadServer();
}

// The map goes first, while _ownLoader, which was handed to it at creation, still exists. Left to
// the base class it would be destroyed as a child widget after the members, so after the loader.
PlacePickerDialog::~PlacePickerDialog() { delete _map; }

LatLng PlacePickerDialog::center() const {
    return _initial ? map_tiles::toDisplay({_initial->latitude, _initial->longitude}, _gcj) : map_tiles::kDefaultCenter;
}

// A tap wins over the initial place. The initial place is converted afresh on each call, which is
// why its marker moves when _gcj changes, while a tapped point stays where the user put it.
std::optional<LatLng> PlacePickerDialog::shownPoint() const {
    if (_picked) return _picked;
    if (_initial) return center();
    return std::nullopt;
}

std::optional<PhotoSmartRulePlace> PlacePickerDialog::result() const {
    if (!_picked && !_initial) return std::nullopt;
    // With nothing picked the initial place comes back as it was given, not through a round of conversions.
    const LatLng wgs = _picked ? map_tiles::fromDisplay(*_picked, _gcj) : LatLng{_initial->latitude, _initial->longitude};
    return PhotoSmartRulePlace{wgs.first, wgs.second, _radius};
}

void PlacePickerDialog::tapAt(LatLng shown) {
    _picked = shown;
    refresh();
}

// The value need not be one of kRadiiKm: an initial radius of 20 km is kept and returned, with no
// chip selected.
void PlacePickerDialog::setRadius(double km) {
    _radius = km;
    refresh();
}

QCoro::Task<void> PlacePickerDialog::loadServer() {
    QPointer<PlacePickerDialog> self(this);
    // This copy of the pointer keeps the client alive while the request is suspended.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoMapTileServerList list = co_await client->photoMapTileServers();
        // The dialog may have been closed and destroyed during the wait, so no member is touched
        // before this test.
        if (!self) co_return;
        const auto current = map_tiles::firstCurrent(list.items);
        if (!current) co_return;
        _gcj = map_tiles::drawsGcj(current);
        // The datum affects both the marker of the initial place and the WGS-84 value of a tap
        // already made, so the view is derived again.
        refresh();
    } catch (...) {
        // Without the list the map is taken to draw in WGS-84.
    }
}

void PlacePickerDialog::refresh() {
    // Comparing doubles with == works here because a chip passes on the very constant it is
    // compared with.
    for (size_t i = 0; i < _chips.size(); ++i) _chips[i]->setSelected(kRadiiKm[i] == _radius);
    const auto shown = shownPoint();
    const auto place = result();
    _coordinates->setVisible(place.has_value());
    _coordinates->setText(place ? map_pins::pointText({place->latitude, place->longitude}, 4) : QString());
    _confirm->setEnabled(shown.has_value());
    std::vector<ui::MapMarker> markers;
    if (shown) markers.push_back(map_pins::pin(*shown, 36, 36, ui::nasTheme(this).colors.primary));
    _map->setMarkers(std::move(markers));
}

QCoro::Task<std::optional<PhotoSmartRulePlace>> pickPhotoPlace(QWidget* context, PhotoContext photos, std::optional<PhotoSmartRulePlace> initial) {
    auto* dialog = new PlacePickerDialog(context, photos, std::move(initial));
    QPointer<PlacePickerDialog> guard(dialog);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // The code can be absent, and the dialog can be gone by the time the wait ends. The result is
    // read from the dialog itself, so both are tested before it is used.
    if (!code || !guard || *code != QDialog::Accepted) co_return std::nullopt;
    co_return guard->result();
}

}  // namespace nas

#include "moc_photo_place_picker.cpp"
