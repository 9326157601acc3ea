#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_maps.h"

#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

// The user's journeys: totals, a choice of segment, and a player that steps through the segment's photos by
// hand or on a timer.
class PhotoJourneyPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepMs = 2000;

    explicit PhotoJourneyPage(PhotoContext context, QWidget* parent = nullptr, int stepMs = kStepMs);
    ~PhotoJourneyPage() override;

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::optional<PhotoMapJourneyResponse>& data() const { return _data; }
    int segment() const { return _segment; }
    int index() const { return _index; }
    bool playing() const { return _playing; }
    // The points of the selected segment; empty when there is none.
    const std::vector<PhotoMapJourneyPoint>& points() const;

    QCoro::Task<void> load();
    void select(int segment);
    void step(int delta);
    void togglePlay();
    void stop();
    void replay();

    // "-" before the epoch's first second, else the local date and time to the minute.
    static QString timeText(qint64 seconds);

private:
    void tick();
    void rebuild();
    QWidget* header();
    QWidget* totals() const;
    QWidget* segments();
    QWidget* player();

    PhotoContext _context;
    bool _loading = true;
    LiveText _error;
    std::optional<PhotoMapJourneyResponse> _data;
    int _segment = 0;
    int _index = 0;
    bool _playing = false;
    QTimer _timer;
    QVBoxLayout* _slot;
    QWidget* _content = nullptr;
};

}  // namespace nas
