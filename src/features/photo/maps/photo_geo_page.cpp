/*
 * Assigns places to photos that have none, batch by batch, and handles the places the server
 * proposes from similar pictures. load() fetches all data at once and rebuild() draws the whole
 * page again from the members, so handlers change state first and then call rebuild(). The map
 * alone survives these rebuilds. The chosen point is kept in WGS-84 and shifted only for display.
 * Requests are coroutines that may outlast the page, so each checks a QPointer after waiting
 * before it touches a member. A scan is followed by a timer until the server reports that it has
 * ended.
 */
#include "features/photo/maps/photo_geo_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/maps/gps_picker_dialog.h"
#include "features/photo/maps/map_page_parts.h"
#include "features/photo/maps/map_pins.h"
#include "features/photo/maps/map_tile_servers.h"
#include "features/photo/photo_panel.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_maps.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/map/nas_map_view.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>

#include <cmath>

namespace nas {
namespace {

using nas::t;

QLabel* line(QWidget* host, const QString& text, bool secondary, const char* name = nullptr) {
    QLabel* label = map_parts::label(host, text, 0, secondary, QFont::Normal, name);
    // Wrapping is on by default; callers that need a single line, such as the tile captions,
    // switch it off again.
    label->setWordWrap(true);
    return label;
}

// A title line over a hint, with an optional control at the right.
QWidget* sectionTitle(QWidget* host, const char* title, const char* hint, QWidget* trailing = nullptr) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    // `title` and `hint` are translation keys looked up while the row is built, which is why a
    // language change has to rebuild the page.
    auto* head = line(host, t(title), false);
    QFont f = head->font();
    f.setWeight(QFont::DemiBold);
    head->setFont(f);
    texts->addWidget(head);
    texts->addWidget(line(host, t(hint), true));
    layout->addLayout(texts, 1);
    if (trailing) layout->addWidget(trailing, 0, Qt::AlignTop);
    return row;
}

// A tile that reports a tap and a double tap. Both are deferred: what they run may rebuild the tile away.
class TapTile : public QWidget {
public:
    TapTile(std::function<void()> tap, std::function<void()> doubleTap = {}) : _tap(std::move(tap)), _doubleTap(std::move(doubleTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the tile cancels the tap. The timer's context is the parent, not the
        // tile: the call still runs if the tile alone is gone, and is dropped if the parent is
        // gone too.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _tap) QTimer::singleShot(0, parentWidget(), _tap);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && _doubleTap) QTimer::singleShot(0, parentWidget(), _doubleTap);
    }

private:
    std::function<void()> _tap;
    std::function<void()> _doubleTap;
};

// The selection mark at a pending tile's corner.
class SelectMark : public QWidget {
public:
    explicit SelectMark(bool on, QWidget* parent) : QWidget(parent), _on(on) {
        setFixedSize(24, 24);
        // The mark lies over the photo, so clicks on it have to fall through to the tile that
        // handles them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool on() const { return _on; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::paintIcon(p, _on ? ui::NasIcon::checkCircleFilled : ui::NasIcon::radioUnchecked, rect(), _on ? ui::nasTheme(this).colors.primary : QColor(Qt::white));
    }

private:
    bool _on;
};

QWidget* caption(QWidget* parent, const QString& text) {
    auto* label = new QLabel(parent);
    ui::usePlainText(label);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,140); padding: 1px 4px; font-size: 10px;"));
    // The text is cut to the parent's width less 8 pixels for the padding of 4 on both sides, so
    // the parent must have its final width before this is called.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, parent->width() - 8));
    ui::setPlainToolTip(label, text);
    return label;
}

}  // namespace

PhotoGeoPage::PhotoGeoPage(PhotoContext context, QWidget* parent, int pollMs) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoGeoPage"));
    _slot = new QVBoxLayout(this);
    _slot->setContentsMargins(0, 0, 0, 0);
    _poll.setInterval(pollMs);
    connect(&_poll, &QTimer::timeout, this, [this] { pollTick(); });
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    // The coroutine starts at once and runs up to its first wait, so the loading state is already
    // in place when the constructor returns.
    load();
}

PhotoGeoPage::~PhotoGeoPage() {
    _poll.stop();
    // The map may use _ownTileLoader through a bare pointer, so it is deleted here, before the
    // members are destroyed.
    delete _map;
}

std::vector<PhotoItem> PhotoGeoPage::batch() const {
    // The batch is the front of _pending, at most kBatchSize long and empty when nothing is
    // pending. It is a copy, so callers may keep it while _pending changes.
    return {_pending.begin(), _pending.begin() + std::min<ptrdiff_t>(kBatchSize, ptrdiff_t(_pending.size()))};
}

void PhotoGeoPage::fillSelection() {
    // A new batch starts with every photo selected; earlier toggles are dropped.
    _selection.clear();
    for (const auto& p : batch()) _selection << p.id;
}

QCoro::Task<void> PhotoGeoPage::load() {
    // Only the newest load lands: an older one still on its way (started before an Apply) would bring back the
    // batch that was just tagged.
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    rebuild();
    QPointer<PhotoGeoPage> self(this);
    // Holding the shared pointer keeps the client alive through the waits, even if the page is
    // deleted in the meantime.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::exception_ptr failure;
    const auto note = [&failure] {
        // Only the first failure is kept, since the page shows a single error.
        if (!failure) failure = std::current_exception();
    };
    // All five go out together.
    auto missingTask = client->photoGeoMissing();
    auto referencesTask = client->photoGeoReferences();
    auto visionTask = client->photoGeoVisionCandidates();
    auto statusTask = client->photoGeoVisionStatus();
    auto serversTask = client->photoMapTileServers();
    PhotoTimelineResponse missing;
    PhotoGeoReferenceList references;
    PhotoGeoVisionList vision;
    PhotoGeoVisionStatus status;
    PhotoMapTileServerList servers;
    // Each answer has its own try block, so a failed request does not keep the others from being
    // waited for. The results stay in locals until all five are in, and the page never shows a mix
    // of old and new data.
    try { missing = co_await std::move(missingTask); } catch (...) { note(); }
    try { references = co_await std::move(referencesTask); } catch (...) { note(); }
    try { vision = co_await std::move(visionTask); } catch (...) { note(); }
    try { status = co_await std::move(statusTask); } catch (...) { note(); }
    try { servers = co_await std::move(serversTask); } catch (...) { note(); }
    // `self` has to be tested first, because _loads belongs to the page and may be gone with it.
    if (!self || !_loads.isLatest(ticket)) co_return;
    _loading = false;
    // One failure is enough to show the error state. The lists of the previous load stay in the
    // members untouched, and a retry runs the whole load again.
    if (failure) {
        _error = failure;
        rebuild();
        co_return;
    }
    _pending = std::move(missing.items);
    fillSelection();
    _references = std::move(references.items);
    _vision = std::move(vision);
    _status = status;
    _gcj = map_tiles::drawsGcj(map_tiles::firstCurrent(servers.items));
    // A point that is already set survives a reload; the first reference only fills in when there
    // is none.
    if (!_point && !_references.empty()) _point = LatLng{_references.front().latitude, _references.front().longitude};
    // Noted before rebuild(), which may create the map. A new map already opens at the point with
    // zoom 9, so only one that existed before has to be moved.
    const bool mapShown = _map != nullptr;
    rebuild();
    if (mapShown && _point && !_references.empty()) _map->moveTo(map_tiles::toDisplay(*_point, _gcj), 9);
}

void PhotoGeoPage::skip() {
    // The last batch cannot be skipped past, so the list is fetched afresh. With a batch size of
    // 10, for example, 25 pending photos shrink to 15, then to 5, and the third skip reloads.
    if (int(_pending.size()) <= kBatchSize) {
        load();
        return;
    }
    _pending.erase(_pending.begin(), _pending.begin() + kBatchSize);
    // The selection holds ids of the batch just removed and must be refilled before the page is
    // drawn, or the count on the apply button would be about photos no longer shown.
    fillSelection();
    rebuild();
}

void PhotoGeoPage::toggle(const QString& id) {
    if (_selection.contains(id)) _selection.removeAll(id);
    else _selection << id;
    rebuild();
}

QCoro::Task<void> PhotoGeoPage::apply() {
    // The button is disabled under the same conditions, but its click is deferred and the state
    // may have changed by the time this runs.
    if (!_point || _selection.isEmpty() || _applying) co_return;
    _applying = true;
    rebuild();
    QPointer<PhotoGeoPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoGeoSetBody body;
    // Ids and point are copied into the request before the wait, so taps and toggles made while it
    // is on its way do not alter what is sent.
    for (const QString& id : _selection) body.ids.push_back(id);
    body.latitude = _point->first;
    body.longitude = _point->second;
    // The count is saved now because load() refills the selection with the next batch before the
    // message may be drawn again.
    const qsizetype count = _selection.size();
    try {
        co_await client->photoGeoSet(body);
        if (self) {
            ui::NasSnack::show(this, [count] { return countedText(QStringLiteral("photo.geo.batchDone"), count); });
            // _applying stays set until the reload is through, so the old batch cannot be sent a
            // second time. Failed reads are kept by load() for its error state and do not end up
            // in the catch below.
            co_await load();
        }
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText(std::current_exception()), true);
    }
    if (!self) co_return;
    _applying = false;
    rebuild();
}

void PhotoGeoPage::pickReference(const PhotoGeoReference& reference) {
    // The values are copied unchanged, which lets referenceCard() recognise the chosen tile by
    // exact comparison.
    _point = LatLng{reference.latitude, reference.longitude};
    rebuild();
    // From here on only _point is used. The map is absent when no batch has been shown yet, and
    // then there is nothing to move.
    if (_map) _map->moveTo(map_tiles::toDisplay(*_point, _gcj), 10);
}

void PhotoGeoPage::tapMap(LatLng shown) {
    // The tap arrives in display coordinates and is shifted back before it is stored. The camera
    // stays where the user left it.
    _point = map_tiles::fromDisplay(shown, _gcj);
    rebuild();
}

QCoro::Task<void> PhotoGeoPage::scanVision() {
    if (_scanning) co_return;
    _scanning = true;
    rebuild();
    QPointer<PhotoGeoPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        co_await client->photoGeoVisionScan();
        if (!self) co_return;
        // _scanning stays set after the request succeeds; pollTick() clears it once the server
        // reports the end. The first status read comes one interval later.
        _poll.start();
    } catch (...) {
        if (!self) co_return;
        // No poll was started, so the flag is cleared here; otherwise the scan button would stay
        // disabled.
        _scanning = false;
        rebuild();
        ui::NasSnack::show(this, LiveText(std::current_exception()), true);
    }
}

QCoro::Task<void> PhotoGeoPage::pollTick() {
    if (_polling) co_return;  // one read at a time; a slow answer skips ticks
    _polling = true;
    QPointer<PhotoGeoPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::optional<PhotoGeoVisionStatus> status;
    try {
        status = co_await client->photoGeoVisionStatus();
    } catch (...) {
        // A failed tick is not reported; the next one asks again.
    }
    if (!self) co_return;
    _polling = false;
    // The timer is still running, so leaving here simply waits for the next tick with the last
    // known status on screen.
    if (!status) co_return;
    _status = status;
    rebuild();
    if (status->running) co_return;
    // Stopped before the candidates are fetched: _polling is already clear, and another tick
    // during that wait would fetch them a second time.
    _poll.stop();
    try {
        PhotoGeoVisionList list = co_await client->photoGeoVisionCandidates();
        if (!self) co_return;
        _vision = std::move(list);
        _scanning = false;
        rebuild();
    } catch (...) {
        // The scan is over either way: free the button and say why the list did not change.
        if (!self) co_return;
        _scanning = false;
        rebuild();
        ui::NasSnack::show(this, LiveText(std::current_exception()), true);
    }
}

// The candidate is taken by value because the coroutine outlives the tile and the button handler
// that started it.
QCoro::Task<void> PhotoGeoPage::confirmVision(PhotoGeoVisionCandidate candidate) {
    QPointer<PhotoGeoPage> self(this);
    const LatLng proposed{candidate.latitude, candidate.longitude};
    // The picker starts at the proposed place and both takes and returns WGS-84; the datum flag
    // only affects its drawing. A cancelled dialog sends nothing and leaves the candidate in the
    // list.
    const std::optional<LatLng> chosen = co_await GpsPickerDialog::pick(this, _context, proposed, _gcj);
    if (!self || !chosen) co_return;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoGeoVisionApplyBody body{candidate.id, chosen->first, chosen->second};
        co_await client->photoGeoVisionApply(body);
        // The whole page is read again, which also resets the batch and its selection.
        if (self) co_await load();
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText(std::current_exception()), true);
    }
}

QCoro::Task<void> PhotoGeoPage::rejectVision(PhotoGeoVisionCandidate candidate) {
    QPointer<PhotoGeoPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoGeoVisionRejectBody body{candidate.id};
        co_await client->photoGeoVisionReject(body);
        // The tile stays until the reload has removed the candidate; on a failure nothing changes
        // on the page but the message.
        if (self) co_await load();
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText(std::current_exception()), true);
    }
}

void PhotoGeoPage::openViewer(int index) {
    PhotoViewerPage::Params params;
    // The viewer gets its own copy of the batch, in the same order as the tiles, so `index` fits
    // it even if the page moves on underneath.
    params.items = batch();
    params.initialIndex = index;
    openFullWindowPage(this, new PhotoViewerPage(_context, std::move(params)));
}

void PhotoGeoPage::ensureMap() {
    if (_map) return;
    // The start position is used only on creation; later moves go through moveTo(). Without a
    // point the map opens at the default centre.
    _map = map_pins::proxyMap(_context, _point ? map_tiles::toDisplay(*_point, _gcj) : map_tiles::kDefaultCenter, 9, _ownTileLoader, this);
    _map->setObjectName(QStringLiteral("geoMap"));
    _map->setFixedHeight(320);
    map_parts::wheelScrollsPageOverMap(_map);
    connect(_map, &ui::NasMapView::tapped, this, [this](LatLng shown) { tapMap(shown); });
}

void PhotoGeoPage::refreshMarkers() {
    if (!_map) return;
    std::vector<ui::MapMarker> markers;
    // Positions are shifted on each refresh, since a reload may have switched the datum and the
    // old display positions would then be off.
    for (const auto& r : _references) markers.push_back(map_pins::pin(map_tiles::toDisplay({r.latitude, r.longitude}, _gcj), 22, 24, QColor(0xFB, 0x8C, 0x00)));
    // The chosen point comes last in the list and is larger than the references, 32 against 22
    // pixels, so it stands out when it lies on one of them.
    if (_point) markers.push_back(map_pins::pin(map_tiles::toDisplay(*_point, _gcj), 32, 34, ui::nasTheme(this).colors.error));
    _map->setMarkers(std::move(markers));
}

void PhotoGeoPage::rebuild() {
    // The map lives across rebuilds: it keeps its camera and tiles.
    if (_map) {
        // The map may sit inside the old content and would be deleted with it, so it is moved to
        // the page first. It stays hidden there unless mapCard() places and shows it again.
        _map->hide();
        _map->setParent(this);
    }
    QWidget* next;
    const bool nothing = batch().empty() && _references.empty() && (!_vision || _vision->items.empty());
    // The order matters: while a load runs, the lists may be stale or empty, and testing `nothing`
    // first would report that all is done too early.
    if (_loading) {
        next = new ui::NasLoading;
    } else if (_error) {
        next = new ui::NasErrorState(*_error, [this] { load(); }, nas::tr(QStringLiteral("common.retry")));
    } else if (nothing) {
        next = new ui::NasEmptyState(t("photo.geo.allDone"), t("photo.geo.allDoneHint"), ui::NasIcon::gpsFixed);
    } else {
        QVBoxLayout* layout;
        next = map_parts::cardColumn(layout);
        layout->addWidget(headerCard());
        // Without pending photos there is nothing to apply a place to, so references and map are
        // left out; the proposals are shown regardless.
        if (!batch().empty()) {
            layout->addWidget(pendingCard());
            layout->addWidget(referenceCard());
            layout->addWidget(mapCard());
        }
        layout->addWidget(visionCard());
        layout->addStretch(1);
    }
    // The new content is complete before the old one is let go.
    if (_content) ui::discardWidget(_content);
    _content = next;
    _slot->addWidget(_content);
}

QWidget* PhotoGeoPage::headerCard() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    auto* title = line(body, t("photo.geo.workbench"), false);
    QFont f = title->font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    texts->addWidget(title);
    const auto current = batch();
    texts->addWidget(line(body,
                          current.empty() ? t("photo.geo.noPending")
                                          : countedText(QStringLiteral("photo.geo.batchHint"), qint64(current.size()),
                                                        {{QStringLiteral("selected"), QString::number(_selection.size())}}),
                          true, "geoBatchHint"));
    row->addLayout(texts, 1);
    // Deferred because load() rebuilds the page at once, which would discard this button while its
    // click is still being handled.
    auto* refresh = new ui::NasRefreshButton([this] { QTimer::singleShot(0, this, [this] { load(); }); });
    refresh->setObjectName(QStringLiteral("geoRefresh"));
    row->addWidget(refresh, 0, Qt::AlignTop);
    column->addLayout(row);
    if (_status && _status->running) {
        auto* bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("geoScanProgress"));
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        if (_status->total > 0) {
            bar->setRange(0, 1000);
            // The share is scaled to thousandths because the bar takes int while the counts are 64
            // bit: 3 of 8 gives 375. Clamping keeps a count outside 0..total within the bar.
            bar->setValue(int(std::round(1000.0 * double(std::clamp<qint64>(_status->done, 0, _status->total)) / double(_status->total))));
        } else {
            // With an unknown total an equal minimum and maximum makes Qt show a busy bar, and the
            // division above is avoided.
            bar->setRange(0, 0);
        }
        column->addWidget(bar);
    }
    return new PhotoPanel(QString(), body);
}

QWidget* PhotoGeoPage::pendingCard() {
    QHBoxLayout* layout;
    QScrollArea* tiles = map_parts::tileStrip(layout, 150);
    const auto current = batch();
    QPointer<PhotoGeoPage> self(this);
    for (int i = 0; i < int(current.size()); ++i) {
        const PhotoItem& photo = current[size_t(i)];
        // `current` ends with this function while the handlers live on in the tile, so they hold a
        // copy of the id.
        const QString id = photo.id;
        auto* tile = new TapTile([self, id] { if (self) self->toggle(id); }, [self, i] { if (self) self->openViewer(i); });
        tile->setObjectName(QStringLiteral("geoPending:") + id);
        tile->setFixedWidth(118);
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto* image = new ui::NasCoverImage({.url = _context.media().thumbnail(photo.path, 320), .headers = _context.authHeaders(), .cacheWidth = 240},
                                            &_context.loader());
        // The picture covers most of the tile and would otherwise take the clicks meant for it.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->setFixedSize(118, 110);
        column->addWidget(image);
        auto* mark = new SelectMark(_selection.contains(id), image);
        mark->setObjectName(QStringLiteral("geoMark"));
        mark->move(4, 4);
        auto* time = line(tile, ui::formatDateTimeSec(photo.takenAt), true);
        time->setWordWrap(false);
        // The size is appended, so that any style already on the label stays in force.
        time->setStyleSheet(time->styleSheet() + QStringLiteral("font-size: 10px;"));
        column->addWidget(time);
        layout->addWidget(tile);
    }
    layout->addStretch(1);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionTitle(this, "photo.geo.pending", "photo.geo.pendingHint"));
    column->addWidget(tiles);
    return new PhotoPanel(QString(), body);
}

QWidget* PhotoGeoPage::referenceCard() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionTitle(this, "photo.geo.references", "photo.geo.referencesHint"));
    if (_references.empty()) {
        column->addWidget(line(body, t("photo.geo.noReference"), true));
        return new PhotoPanel(QString(), body);
    }
    QHBoxLayout* layout;
    column->addWidget(map_parts::tileStrip(layout, 104));
    QPointer<PhotoGeoPage> self(this);
    for (const auto& reference : _references) {
        auto* tile = new TapTile([self, reference] { if (self) self->pickReference(reference); });
        tile->setObjectName(QStringLiteral("geoReference:") + reference.id);
        tile->setFixedSize(96, 96);
        // Exact comparison works because picking a reference copies its coordinates. A tap on the
        // map moves the point off them, and the highlight goes.
        const bool chosen = _point && _point->first == reference.latitude && _point->second == reference.longitude;
        tile->setProperty("chosen", chosen);
        if (chosen) {
            tile->setAttribute(Qt::WA_StyledBackground);
            ui::followSchemeSheet(tile, [](const ui::NasTheme& theme) { return QStringLiteral("background: %1; border-radius: 6px;").arg(theme.colors.primary.name()); });
        }
        auto* image = new ui::NasCoverImage({.url = _context.media().thumbnail(reference.path, 320), .headers = _context.authHeaders(), .cacheWidth = 200},
                                            &_context.loader(), tile);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The chosen picture is inset by 2 pixels on each side, 96 − 4 = 92, so that the tile's
        // coloured background shows as a frame.
        image->setGeometry(chosen ? QRect(2, 2, 92, 92) : QRect(0, 0, 96, 96));
        // A reference without a place name is labelled with its coordinates, for example "34.123,
        // 108.457".
        const QString place = reference.place.isEmpty() ? map_pins::pointText({reference.latitude, reference.longitude}, 3) : reference.place;
        QWidget* label = caption(image, place);
        label->setObjectName(QStringLiteral("geoReferenceCaption"));
        // The caption takes the bottom 16 pixels: it starts at 76 in a chosen picture and at 80 in
        // the others.
        label->setGeometry(0, image->height() - 16, image->width(), 16);
        layout->addWidget(tile);
    }
    layout->addStretch(1);
    return new PhotoPanel(QString(), body);
}

QWidget* PhotoGeoPage::mapCard() {
    // Has to come before refreshMarkers(), which does nothing without a map, and before the map is
    // added to the column below.
    ensureMap();
    refreshMarkers();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* pointLabel = line(body, _point ? map_pins::pointText(*_point, 5) : t("photo.geo.noPoint"), !_point, "geoPoint");
    if (_point) pointLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(sectionTitle(this, "photo.geo.map", "photo.geo.mapHint", pointLabel));
    column->addWidget(_map);
    // Needed because rebuild() hid the map explicitly, and such a widget does not reappear along
    // with its new parent.
    _map->show();
    // The two actions go onto two lines rather than hold a phone-wide page wider than the window.
    auto* actionsRow = new QWidget;
    auto* actions = new ui::NasFlowLayout(8, actionsRow, 8);
    actions->setContentsMargins(0, 0, 0, 0);
    auto* skipButton = new ui::NasButton(t("photo.geo.skip"), ui::NasButton::Variant::outlined, [this] { QTimer::singleShot(0, this, [this] { skip(); }); });
    skipButton->setObjectName(QStringLiteral("geoSkip"));
    actions->addWidget(skipButton);
    auto* applyButton = new ui::NasButton(_applying ? t("photo.geo.applying") : countedText(QStringLiteral("photo.geo.applyBatch"), _selection.size()),
                                          ui::NasButton::Variant::filled, [this] { QTimer::singleShot(0, this, [this] { apply(); }); });
    applyButton->setObjectName(QStringLiteral("geoApply"));
    if (!_applying) applyButton->setLeadingIcon(ui::NasIcon::gpsFixed);
    // These are the conditions apply() tests: no request on its way, at least one photo selected
    // and a point set.
    applyButton->setEnabled(!_applying && !_selection.isEmpty() && _point.has_value());
    actions->addWidget(applyButton);
    column->addWidget(actionsRow);
    return new PhotoPanel(QString(), body);
}

QWidget* PhotoGeoPage::visionCard() {
    const bool running = _status && _status->running;
    auto* scan = new ui::NasButton(running ? t("photo.geo.visionRunning", {{QStringLiteral("count"), QStringLiteral("%1/%2").arg(_status->done).arg(_status->total)}})
                                           : t("photo.geo.visionScan"),
                                   ui::NasButton::Variant::text, [this] { QTimer::singleShot(0, this, [this] { scanVision(); }); });
    scan->setObjectName(QStringLiteral("geoScan"));
    if (!_scanning) scan->setLeadingIcon(ui::NasIcon::autoAwesome);
    // The label follows the server's last reported status, while the button is locked by the
    // page's own flag, from the click until the scan has ended or failed.
    scan->setEnabled(!_scanning);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionTitle(this, "photo.geo.vision", "photo.geo.visionHint", scan));
    if (!_vision || _vision->items.empty()) {
        column->addWidget(line(body, t("photo.geo.visionEmpty"), true, "geoVisionEmpty"));
        return new PhotoPanel(QString(), body);
    }
    QHBoxLayout* layout;
    column->addWidget(map_parts::tileStrip(layout, 190));
    QPointer<PhotoGeoPage> self(this);
    for (const auto& candidate : _vision->items) {
        auto* tile = new QWidget;
        tile->setObjectName(QStringLiteral("geoCandidate:") + candidate.id);
        tile->setFixedWidth(180);
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->setSpacing(2);
        auto* image = new ui::NasCoverImage({.url = _context.media().thumbnail(candidate.path, 320), .headers = _context.authHeaders(), .cacheWidth = 320},
                                            &_context.loader());
        image->setFixedSize(180, 100);
        // The similarity is a fraction shown as a whole percentage: 0.873 becomes 87%.
        auto* badge = new QLabel(QStringLiteral("%1%").arg(qRound64(candidate.similarity * 100)), image);
        badge->setObjectName(QStringLiteral("geoSimilarity"));
        badge->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,140); padding: 1px 4px; border-radius: 4px; font-size: 10px;"));
        // The badge needs its real width before it can be set 4 pixels from the right edge: 40
        // pixels wide, it starts at 180 − 40 − 4 = 136.
        badge->adjustSize();
        badge->move(180 - badge->width() - 4, 4);
        tileColumn->addWidget(image);
        // Only the part after the last slash is shown, so "a/b/c.jpg" gives "c.jpg".
        const QString anchorName = candidate.anchorPath.section(QLatin1Char('/'), -1);
        auto* anchor = line(tile, anchorName, true, "geoAnchor");
        anchor->setWordWrap(false);
        anchor->setText(anchor->fontMetrics().elidedText(anchorName, Qt::ElideRight, 176));
        tileColumn->addWidget(anchor);
        auto* buttons = new QHBoxLayout;
        // Both handlers hold a copy of the candidate, because load() and pollTick() replace the
        // list it comes from.
        auto* reject = new ui::NasButton(t("photo.geo.visionReject"), ui::NasButton::Variant::text, [self, candidate] {
            if (self) self->rejectVision(candidate);
        });
        reject->setObjectName(QStringLiteral("geoReject"));
        auto* confirm = new ui::NasButton(t("photo.geo.visionConfirm"), ui::NasButton::Variant::filled, [self, candidate] {
            if (self) self->confirmVision(candidate);
        });
        confirm->setObjectName(QStringLiteral("geoConfirm"));
        buttons->addWidget(reject);
        buttons->addStretch(1);
        buttons->addWidget(confirm);
        tileColumn->addLayout(buttons);
        layout->addWidget(tile);
    }
    layout->addStretch(1);
    return new PhotoPanel(QString(), body);
}

}  // namespace nas

#include "moc_photo_geo_page.cpp"
