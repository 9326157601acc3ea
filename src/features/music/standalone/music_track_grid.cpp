/*
 * Lays out track cards in a scrolling grid and turns clicks on them into the page's callbacks. New
 * tracks go into the list model, which either announces appended rows or resets. For each tile the
 * delegate then reads the track from the model, asks the grid for its flags and paints the card
 * from cached covers and captions. Clicks and tooltips go the other way, from a position to a row
 * to a card part, using the same card geometry as the painting.
 */
#include "features/music/standalone/music_track_grid.h"

#include "core/api_session.h"
#include "features/music/standalone/music_track_actions.h"
#include "nas_core/i18n.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/theme/style_scope.h"

#include <QCache>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QScrollBar>

#include <algorithm>

namespace nas::music {
namespace {

// Paints from two caches that are mutable because painting is const. It refers back to the grid
// that holds it, and takes its fonts from the grid's font at construction.
class MusicTrackCardDelegate final : public ui::NasTileDelegate {
public:
    explicit MusicTrackCardDelegate(const MusicTrackGridSliver& grid) : _grid(grid), _fonts(grid.font()) {}

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        const MusicTrack* track = _grid.tracksModel().trackAt(index.row());
        if (!track) return;
        MusicTrackCardFlags flags = _grid.flagsAt(index.row());
        // Hover comes from the tile being painted, whatever the page's callback put in the flags.
        flags.hovered = cell.hovered;
        const QImage* cover = cell.image ? roundedOf(*cell.image, int(cell.rect.width())) : nullptr;
        MusicTrackCard::paint(painter, cell.rect, *track, flags, cover, captionOf(*track, int(cell.rect.width()), flags.isCurrent),
                              ui::nasTheme(&_grid).colors, _fonts);
    }

private:
    // Covers cut to their tile once, not at every paint (a scaled, clipped draw per card made scrolling slow).
    const QImage* roundedOf(const QImage& image, int side) const {
        // The cache key of an image changes with its content, so a new cover or a new tile width
        // gets its own entry.
        const QString key = QStringLiteral("%1/%2").arg(image.cacheKey()).arg(side);
        if (QImage* hit = _rounded.object(key)) return hit;
        auto* made = new QImage(MusicTrackCard::roundedCover(image, side, _grid.devicePixelRatioF()));
        const qsizetype bytes = made->sizeInBytes();
        // The cost is counted in KiB, at least 1: a cover of 256x256 pixels takes 262144 bytes, so
        // 256, and 64 of them fill the cache. QCache deletes an object too large for it and
        // returns false, and the card then shows its placeholder. The returned pointer holds only
        // until a later insert evicts the entry.
        return _rounded.insert(key, made, int(std::max<qsizetype>(1, bytes / 1024))) ? _rounded.object(key) : nullptr;
    }

    // Captions are elided and laid out once per card and width (text layout was half of a scroll step).
    const MusicTrackCaption& captionOf(const MusicTrack& track, int width, bool isCurrent) const {
        // The current state is part of the key because the bold title elides differently, and the
        // title because a renamed track needs a new layout.
        const QString key = QStringLiteral("%1\n%2\n%3\n%4").arg(track.id).arg(width).arg(int(isCurrent)).arg(track.title);
        if (MusicTrackCaption* hit = _captions.object(key)) return *hit;
        auto* made = new MusicTrackCaption(MusicTrackCard::caption(track, width, isCurrent, _fonts));
        _captions.insert(key, made);
        // Still valid after the insert: each caption has the default cost of 1, which the limit of
        // 1000 accepts. A later insert may evict it, so the caller must use the reference at once.
        return *made;
    }

    const MusicTrackGridSliver& _grid;
    MusicTrackCardFonts _fonts;
    mutable QCache<QString, MusicTrackCaption> _captions{1000};
    mutable QCache<QString, QImage> _rounded{16 * 1024};  // KiB
};

}  // namespace

// Whole columns only: a width of 1000 gives 1000 / 128 = 7. Zero or negative widths end at the
// minimum of 2.
int MusicTrackGridLayout::columnsFor(int width) { return std::clamp(std::max(0, width) / kColumnWidth, 2, 12); }

int MusicTrackGridLayout::tileWidthFor(int width) {
    const int columns = columnsFor(width);
    // Shares out what the gaps leave: at 1000 wide, (1000 - 6 * 8) / 7 = 136. At width 0 the
    // result would be negative, hence the minimum of 1.
    return std::max(1, (std::max(0, width) - (columns - 1) * kSpacing) / columns);
}

ui::NasTileMetrics MusicTrackGridLayout::metricsFor(int width) {
    const int tile = tileWidthFor(width);
    ui::NasTileMetrics metrics;
    metrics.columns = columnsFor(width);
    metrics.cellWidth = tile;
    metrics.cellHeight = tile + kCaption;
    metrics.spacing = kSpacing;
    return metrics;
}

MusicTrackGridModel::MusicTrackGridModel(const ApiSession& session, QObject* parent) : QAbstractListModel(parent), _session(session) {}

int MusicTrackGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_tracks.size()); }

// Null for a row outside the list, which callers use to ignore stale rows. The pointer leads into
// the vector and must not be kept across `setTracks`.
const MusicTrack* MusicTrackGridModel::trackAt(int row) const {
    return row >= 0 && std::size_t(row) < _tracks.size() ? &_tracks[std::size_t(row)] : nullptr;
}

QVariant MusicTrackGridModel::data(const QModelIndex& index, int role) const {
    const MusicTrack* track = trackAt(index.row());
    if (!track) return {};
    if (role == ui::kNasTileThumbRole) return track->hasCover ? musicCoverUrl(_session, track->id) : QString();
    if (role == Qt::DisplayRole) return track->title;
    return {};
}

void MusicTrackGridModel::setTracks(const std::vector<MusicTrack>& tracks) {
    const std::size_t shown = _tracks.size();
    // Appending keeps the existing rows, where a reset would make the view start over. Only ids
    // are compared, so rows already shown keep the data they have; an equally long list takes the
    // reset path.
    const bool appended = tracks.size() > shown && shown > 0 &&
                          std::equal(_tracks.begin(), _tracks.end(), tracks.begin(), [](const auto& a, const auto& b) { return a.id == b.id; });
    if (appended) {
        // The last row is inclusive: growing from 50 to 80 tracks announces rows 50 to 79. The
        // vector may change only between the begin and end calls.
        beginInsertRows({}, int(shown), int(tracks.size()) - 1);
        _tracks.insert(_tracks.end(), tracks.begin() + std::ptrdiff_t(shown), tracks.end());
        endInsertRows();
        return;
    }
    beginResetModel();
    _tracks = tracks;
    endResetModel();
}

MusicTrackGridSliver::MusicTrackGridSliver(const ApiSession& session, ui::NasImageLoader& images, MusicTrackGridCallbacks callbacks,
                                           QWidget* parent)
    : ui::NasTileGrid(images, parent), _callbacks(std::move(callbacks)), _model(new MusicTrackGridModel(session, this)) {
    setObjectName(QStringLiteral("musicTrackGrid"));
    setModel(_model);
    // The delegate reads the model through this grid, so the model has to exist first.
    setDelegate(std::make_shared<MusicTrackCardDelegate>(*this));
    setMetrics([](int width) { return MusicTrackGridLayout::metricsFor(width); });
    setThumbnails(session.authHeaders(), kCoverDecodeWidth);
    connect(this, &ui::NasTileGrid::tapped, this, [this](int row) {
        if (_callbacks.onPlay && _model->trackAt(row)) _callbacks.onPlay(row);
    });
    connect(this, &ui::NasTileGrid::contextRequested, this, &MusicTrackGridSliver::openMenuAt);
}

// The page supplies the favourite and player state, while `compact` and `hasMenu` are overwritten
// here. `compact` follows the top-level window's width, not the grid's. Hover is left to the
// caller.
MusicTrackCardFlags MusicTrackGridSliver::flagsAt(int row) const {
    const MusicTrack* track = _model->trackAt(row);
    MusicTrackCardFlags flags = track && _callbacks.flagsOf ? _callbacks.flagsOf(*track) : MusicTrackCardFlags{};
    flags.compact = window()->width() < 600;
    flags.hasMenu = bool(_callbacks.menuOf);
    return flags;
}

void MusicTrackGridSliver::openMenuAt(int row, QPoint globalPos) {
    const MusicTrack* track = _model->trackAt(row);
    if (!track || !_callbacks.menuOf) return;
    // Asked anew at each opening, so the entries match the track's state at that moment; an empty
    // list opens nothing.
    auto entries = _callbacks.menuOf(*track);
    if (entries.empty()) return;
    // Closes the previous menu first, as `_menu` can track only one.
    if (_menu) _menu->close();
    _menu = new ui::NasMenuPopup(entries, this);
    _menu->popupAt(globalPos);
}

void MusicTrackGridSliver::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = event->button() == Qt::LeftButton ? rowAt(pos) : -1;
    if (row >= 0) {
        // Moves the cell from scrolled content to viewport coordinates, where the click is: a cell
        // at y 500 scrolled by 300 is tested at 200.
        const QRectF cell = cellRect(row).translated(0, -verticalScrollBar()->value());
        MusicTrackCardFlags flags = flagsAt(row);
        flags.hovered = true;  // the pointer is on the card
        switch (MusicTrackCard::partAt(cell, pos, flags)) {
        case MusicTrackCard::Part::favorite:
            if (_callbacks.onToggleFavorite) _callbacks.onToggleFavorite(*_model->trackAt(row));
            // Returning here keeps the click on the heart from reaching the base class, which gets
            // the releases that hit no button.
            return;
        case MusicTrackCard::Part::more: {
            // With a menu open, a click on the dots only closes it, so the button works as a
            // toggle.
            if (_menu) {
                _menu->close();
                return;
            }
            const QRectF anchor = MusicTrackCard::moreRect(cell);
            // The menu opens at the button's lower left corner, converted from viewport to screen
            // coordinates.
            openMenuAt(row, viewport()->mapToGlobal(QPoint(int(anchor.left()), int(anchor.bottom()))));
            return;
        }
        case MusicTrackCard::Part::card: break;
        }
    }
    ui::NasTileGrid::mouseReleaseEvent(event);
}

// Handles tooltips itself, because the tip depends on the button under the pointer and not on the
// row alone. Anywhere else the tip stays empty and a visible one is hidden.
bool MusicTrackGridSliver::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return ui::NasTileGrid::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int row = rowAt(help->pos());
    QString tip;
    if (row >= 0) {
        const QRectF cell = cellRect(row).translated(0, -verticalScrollBar()->value());
        MusicTrackCardFlags flags = flagsAt(row);
        flags.hovered = true;
        switch (MusicTrackCard::partAt(cell, help->pos(), flags)) {
        case MusicTrackCard::Part::favorite: tip = nas::tr(flags.isFavorite ? "music.favorite.remove" : "music.favorite.add"); break;
        case MusicTrackCard::Part::more: tip = nas::tr("common.more"); break;
        case MusicTrackCard::Part::card: break;
        }
    }
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, viewport());
    // Marks the event as handled, so the view does not look for a tooltip of its own.
    return true;
}

}  // namespace nas::music

#include "moc_music_track_grid.cpp"
