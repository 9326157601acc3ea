#pragma once

#include "core/live_text.h"
#include "core/map_helpers.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_geo.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

namespace ui {
class NasImageLoader;
class NasMapView;
}  // namespace ui

// The geotagging workbench: photos without a place in batches of 20, one point (a map tap or a reference photo)
// given to the selected ones, and the server's look-alike suggestions to confirm, move or reject.
// Points are WGS-84; on a GCJ-02 map they are drawn shifted and map taps are shifted back.
class PhotoGeoPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBatchSize = 20;
    static constexpr int kPollMs = 2000;

    explicit PhotoGeoPage(PhotoContext context, QWidget* parent = nullptr, int pollMs = kPollMs);
    ~PhotoGeoPage() override;

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<PhotoItem>& pending() const { return _pending; }
    std::vector<PhotoItem> batch() const;
    const QStringList& selection() const { return _selection; }
    const std::vector<PhotoGeoReference>& references() const { return _references; }
    const std::optional<PhotoGeoVisionList>& vision() const { return _vision; }
    const std::optional<PhotoGeoVisionStatus>& status() const { return _status; }
    const std::optional<LatLng>& point() const { return _point; }
    bool scanning() const { return _scanning; }
    bool applying() const { return _applying; }
    bool polling() const { return _poll.isActive(); }
    bool gcj() const { return _gcj; }
    ui::NasMapView* map() const { return _map; }

    QCoro::Task<void> load();
    void skip();
    QCoro::Task<void> apply();
    void toggle(const QString& id);
    void pickReference(const PhotoGeoReference& reference);
    // A tap on the map at a display position.
    void tapMap(LatLng shown);
    QCoro::Task<void> scanVision();
    QCoro::Task<void> confirmVision(PhotoGeoVisionCandidate candidate);
    QCoro::Task<void> rejectVision(PhotoGeoVisionCandidate candidate);

private:
    QCoro::Task<void> pollTick();
    void fillSelection();
    void rebuild();
    void refreshMarkers();
    void ensureMap();
    QWidget* headerCard();
    QWidget* pendingCard();
    QWidget* referenceCard();
    QWidget* mapCard();
    QWidget* visionCard();
    void openViewer(int index);

    PhotoContext _context;
    bool _loading = true;
    LiveText _error;
    std::vector<PhotoItem> _pending;
    QStringList _selection;
    std::vector<PhotoGeoReference> _references;
    std::optional<PhotoGeoVisionList> _vision;
    std::optional<PhotoGeoVisionStatus> _status;
    std::optional<LatLng> _point;
    bool _gcj = false;
    bool _scanning = false;
    bool _applying = false;
    bool _polling = false;
    QTimer _poll;
    ui::LatestAnswerGuard _loads;

    std::unique_ptr<ui::NasImageLoader> _ownTileLoader;
    ui::NasMapView* _map = nullptr;
    QVBoxLayout* _slot;
    QWidget* _content = nullptr;
};

}  // namespace nas
