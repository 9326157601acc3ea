#pragma once

#include "nas_ui/grid/nas_tile_grid.h"

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>

#include <functional>

class QWidget;

namespace nas::ui {
struct NasColorScheme;
}

namespace nas::music {

class MusicPlayServiceController;
class MusicSubListController;
class MusicSubListRowsModel;
struct MusicListItem;

// Where the parts of a 62-high track row lie inside its cell (viewport coordinates).
struct MusicSubListRowLayout {
    static constexpr double kPadding = 12;
    static constexpr double kCover = 46;
    static constexpr double kLead = 26;
    static constexpr double kButton = 36;
    static constexpr double kDuration = 72;

    // Desktop: the number / play / check cell, the cover, the texts, the heart and the duration.
    static QRectF lead(const QRectF& row);
    static QRectF cover(const QRectF& row, bool phone, bool multiSelect);
    static QRectF texts(const QRectF& row, bool phone, bool multiSelect);
    static QRectF heart(const QRectF& row);
    static QRectF duration(const QRectF& row);
    // Phone: the check box in multi-select mode and the "more" button.
    static QRectF phoneCheck(const QRectF& row);
    static QRectF more(const QRectF& row);
};

// What the rows read of their table besides the list: which row the pointer rests on and the wave's phase.
struct MusicSubListRowState {
    std::function<int()> hoveredRow;
    std::function<double()> wavePhase;  // 0 to 1
    std::function<bool()> phone;
    std::function<const MusicPlayServiceController*()> player;
};

// Paints the track rows: on the desktop the row number (a play or pause mark under the pointer, the wave while
// the row plays, a check box in multi-select mode), the cover, the file name (in the primary colour for the
// player's current track) over the audio chip and the artist and album, the heart and the duration; on phones a
// check box in multi-select mode, the cover (darkened with the wave while it plays), the name over the subtitle
// and the "more" button. Covers are the server's own at drawn size, else a packaged picture fixed per file.
class MusicSubListRowDelegate final : public ui::NasTileDelegate {
public:
    MusicSubListRowDelegate(const MusicSubListController& controller, const MusicSubListRowsModel& model, const QWidget& view,
                            MusicSubListRowState state);

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override;

private:
    void paintCover(QPainter& painter, const QRectF& box, const MusicListItem& item, const ui::NasTileCell& cell,
                    const ui::NasColorScheme& colors) const;
    void paintTexts(QPainter& painter, const QRectF& box, const MusicListItem& item, bool current, bool phone,
                    const ui::NasColorScheme& colors) const;

    const MusicSubListController& _controller;
    const MusicSubListRowsModel& _model;
    const QWidget& _view;
    MusicSubListRowState _state;
    QFont _title, _sub, _chip, _number;
    QFontMetricsF _titleMetrics, _subMetrics, _chipMetrics;
    // Covers cut to their rounded square at drawn size, so that a repaint only copies them.
    mutable QCache<QString, QImage> _rounded{256};
};

// The packaged picture `name` scaled to cover a square of `side` device pixels, decoded once per size.
const QImage& musicPackagedPictureAt(const QString& name, int side);

}  // namespace nas::music
