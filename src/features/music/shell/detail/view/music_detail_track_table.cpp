/*
 * Shows the tracks of a detail page as a one-column grid, with the page's own blocks above and
 * below the rows in the same scroll area. The controller owns the rows; its changes and the
 * player's signals all lead to `sync()`, which updates the model, the footer widgets and the
 * current row. The delegate keeps no row state and reads it from the table, model and controller
 * while painting. Clicks go through `tapRow()` or, on the actions cell, `openMenuOf()`. Cell
 * geometry is shared between painting, header and hit testing, so these must change together.
 */
#include "features/music/shell/detail/view/music_detail_track_table.h"

#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/common/music_track_helpers.h"
#include "features/music/shell/compat/format_util.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/view/music_detail_track_menu.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_table.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/shown_watch.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas::music {

namespace {

constexpr int kWaveCycleMs = 1200;

using nas::music::text;

// Gives null while no player is registered, and the callers here handle that as nothing playing.
std::shared_ptr<MusicPlayServiceController> registeredPlayer() { return MusicRegistry::instance().find<MusicPlayServiceController>(); }

// The row's cells from the left: leading, gap, title (the rest), artist, duration, actions. A column left out for
// want of room has an empty cell.
struct RowCells {
    QRectF lead, title, artist, duration, actions;
};

constexpr double kArtistWidth = 180;
constexpr double kDurationWidth = 72;
// The title keeps at least this much of a desktop row: the columns after it give their room up first, the artist's
// before the duration's, rather than each being squeezed to an ellipsis.
constexpr double kLeastTitleWidth = 160;

// Used by the row delegate, the column header and the hit test of the actions cell, which keeps
// all three aligned. The fixed parts take 132, so the duration appears from a row width of 364 and
// the artist from 544. At 600 both show and the title gets 216; at 500 the artist is dropped and
// the title gets 296.
RowCells desktopCells(const QRectF& row, bool artistColumn) {
    const QRectF inner = row.adjusted(16, 0, -12, 0);
    RowCells cells;
    cells.lead = QRectF(inner.left(), inner.top(), 40, inner.height());
    cells.actions = QRectF(inner.right() - 52, inner.top(), 52, inner.height());
    const double titleLeft = cells.lead.right() + 12;
    const double room = cells.actions.left() - titleLeft;
    const bool duration = room - kDurationWidth >= kLeastTitleWidth;
    const bool artist = artistColumn && duration && room - kDurationWidth - kArtistWidth >= kLeastTitleWidth;
    // Columns are placed from right to left, each moving `right` to its own left edge, and the
    // title fills what remains.
    double right = cells.actions.left();
    if (duration) {
        cells.duration = QRectF(right - kDurationWidth, inner.top(), kDurationWidth, inner.height());
        right = cells.duration.left();
    }
    if (artist) {
        cells.artist = QRectF(right - kArtistWidth, inner.top(), kArtistWidth, inner.height());
        right = cells.artist.left();
    }
    cells.title = QRectF(titleLeft, inner.top(), std::max(0.0, right - titleLeft), inner.height());
    return cells;
}

// The artist cell stays empty here, since a phone row can only name the artist under the title.
// The duration is as wide as its text plus 8, or zero for an empty text, which gives that room to
// the title. `moreCellOf()` repeats the 40 and 6 used for the actions cell, so change them in both
// places.
RowCells phoneCells(const QRectF& row, const QFontMetrics& small, const QString& duration) {
    const QRectF inner = row.adjusted(14, 0, -6, 0);
    RowCells cells;
    cells.lead = QRectF(inner.left(), inner.top(), 28, inner.height());
    cells.actions = QRectF(inner.right() - 40, inner.top(), 40, inner.height());
    const double durationWidth = duration.isEmpty() ? 0 : small.horizontalAdvance(duration) + 8;
    cells.duration = QRectF(cells.actions.left() - durationWidth, inner.top(), durationWidth, inner.height());
    cells.title = QRectF(cells.lead.right() + 10, inner.top(), std::max(0.0, cells.duration.left() - cells.lead.right() - 10), inner.height());
    return cells;
}

// A blank title falls back to the file name, so a track without tags can still be recognised.
QString titleOf(const MusicListItem& item) {
    const QString title = item.title.trimmed();
    return title.isEmpty() ? item.filename.trimmed() : title;
}

// The five bars of the playing track at `size`, moving with `phase`.
void paintWave(QPainter& painter, const QPointF& center, double size, double phase, const QColor& color) {
    // Five bars and the four gaps between them, all equally wide, make nine parts of `size`.
    const double bar = size / 9;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::withOpacity(color, 0.9));
    for (int i = 0; i < 5; ++i) {
        // The sine is mapped to 0..1 and then to 0.3..1.0, so a bar never shrinks to nothing. The
        // shift of 0.18 per bar makes the crest travel, and since the sine repeats after a phase
        // of 1 there is no jump when the phase wraps to 0.
        const double level = 0.3 + 0.7 * (0.5 + 0.5 * std::sin(2 * M_PI * (phase + i * 0.18)));
        const double height = size * level;
        const double x = center.x() - size / 2 + i * bar * 2;
        painter.drawRoundedRect(QRectF(x, center.y() + size / 2 - height, bar, height), bar / 2, bar / 2);
    }
}

// Paints one track row. It holds references to the table and its model and must not outlive them;
// the fonts are copied once, so a later change of the table's font does not reach the rows.
class DetailRowDelegate final : public ui::NasTileDelegate {
public:
    DetailRowDelegate(const MusicDetailTrackTable& table, const MusicSubListRowsModel& model)
        : _table(table), _model(model), _body(table.font()), _small(table.font()) {
        _body.setPixelSize(14);
        _body.setWeight(QFont::DemiBold);
        _small.setPixelSize(12);
    }

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        const MusicListItem* item = _model.rowAt(index.row());
        if (!item) return;
        const MusicSubListController& controller = _table.controller();
        const ui::NasColorScheme& colors = ui::nasTheme(&_table).colors;
        const bool phone = _table.phoneRows();
        const bool selecting = controller.multiSelect();
        const bool selected = selecting && controller.selection().isSelected(item->id);
        const bool current = index.row() == _table.currentRow();
        // The player is looked up for the current row only; the other rows do without it.
        const auto player = current ? registeredPlayer() : nullptr;
        const bool playing = current && player && player->isPlaying();
        const bool hovered = !phone && cell.hovered && !_table.scrolling();
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected)
            painter.fillRect(cell.rect, ui::withOpacity(colors.primary, 0.08));
        else if (hovered)
            painter.fillRect(cell.rect, ui::withOpacity(colors.onSurface, 0.04));

        const QString duration = FormatUtil::formatDurationSeconds(item->duration);
        const QFontMetrics bodyMetrics(_body), smallMetrics(_small);
        const RowCells cells = phone ? phoneCells(cell.rect, smallMetrics, duration) : desktopCells(cell.rect, _table.options().showArtistColumn);
        const QColor secondary = colors.onSurfaceVariantOrOnSurface();

        // Leading: the checkbox, the wave of the playing track, or the number.
        const QPointF leadCenter = phone ? cells.lead.center() : QPointF(cells.lead.left() + 10, cells.lead.center().y());
        // Selection mode comes first, so the playing track shows its checkbox instead of the wave.
        // A current track that is paused shows its number, and only the colour of its title marks
        // it.
        if (selecting) {
            const QRectF mark(leadCenter - QPointF(9, 9), QSizeF(18, 18));
            painter.setPen(QPen(selected ? colors.primary : colors.outlineVariantResolved(), 1.4));
            painter.setBrush(selected ? colors.primary : QColor(Qt::transparent));
            painter.drawRoundedRect(mark, 3, 3);
            if (selected) ui::paintIcon(painter, ui::NasIcon::check, mark.adjusted(2.5, 2.5, -2.5, -2.5), colors.onPrimary);
        } else if (playing) {
            paintWave(painter, leadCenter, phone ? 13 : 14, _table.wavePhase(), colors.primary);
        } else {
            painter.setFont(_small);
            painter.setPen(colors.onSurfaceVariantOrOnSurface());
            painter.drawText(cells.lead, phone ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter, QString::number(index.row() + 1));
        }

        // Title, and the line under it.
        const QString subtitle = (_table.options().showAlbumSubtitle ? item->album : phone ? item->artist : QString()).trimmed();
        // Title and subtitle are centred as one block, so a row without a subtitle has its title
        // in the middle. An album subtitle takes precedence over the artist line of a phone row.
        const double blockHeight = bodyMetrics.height() + (subtitle.isEmpty() ? 0 : 2 + smallMetrics.height());
        const double top = cells.title.center().y() - blockHeight / 2;
        painter.setFont(_body);
        painter.setPen(current ? colors.primary : colors.onSurface);
        painter.drawText(QRectF(cells.title.left(), top, cells.title.width(), bodyMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         bodyMetrics.elidedText(titleOf(*item), Qt::ElideRight, int(cells.title.width())));
        painter.setFont(_small);
        painter.setPen(secondary);
        if (!subtitle.isEmpty())
            painter.drawText(QRectF(cells.title.left(), top + bodyMetrics.height() + 2, cells.title.width(), smallMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(subtitle, Qt::ElideRight, int(cells.title.width())));
        // The 8 is taken off both the rectangle and the eliding width, which keeps a long artist
        // name clear of the duration.
        if (!cells.artist.isEmpty())
            painter.drawText(cells.artist.adjusted(0, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             smallMetrics.elidedText(item->artist.trimmed(), Qt::ElideRight, int(cells.artist.width() - 8)));
        if (!cells.duration.isEmpty()) painter.drawText(cells.duration, phone ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter, duration);

        // "More": full strength under the pointer, faint otherwise (always full on a phone).
        const double iconSize = phone ? 20 : 18;
        const QRectF icon(cells.actions.center() - QPointF(iconSize / 2, iconSize / 2), QSizeF(iconSize, iconSize));
        ui::paintIcon(painter, ui::NasIcon::moreHoriz, icon, ui::withOpacity(colors.onSurface, phone || hovered ? 1.0 : 0.35));
    }

private:
    const MusicDetailTrackTable& _table;
    const MusicSubListRowsModel& _model;
    QFont _body, _small;
};

// The column header of the desktop table.
class ColumnHeader final : public QWidget {
public:
    explicit ColumnHeader(bool artistColumn) : _artistColumn(artistColumn) {
        setObjectName(QStringLiteral("musicDetailColumnHeader"));
        setFixedHeight(MusicDetailTrackTable::kHeaderHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        // With the same function and flag as the rows, the header drops a column at the same width
        // as they do.
        const RowCells cells = desktopCells(QRectF(rect()), _artistColumn);
        painter.drawText(cells.lead, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("#"));
        painter.drawText(cells.title, Qt::AlignLeft | Qt::AlignVCenter, text("music_detail_col_track"));
        if (!cells.artist.isEmpty()) painter.drawText(cells.artist, Qt::AlignLeft | Qt::AlignVCenter, text("music_detail_col_artist"));
        if (!cells.duration.isEmpty()) painter.drawText(cells.duration, Qt::AlignCenter, text("music_detail_col_duration"));
        painter.drawText(cells.actions, Qt::AlignCenter, text("music_detail_col_actions"));
        painter.fillRect(QRectF(0, height() - 1, width(), 1), ui::nasTheme(this).dividerColor);
    }

private:
    bool _artistColumn;
};

}  // namespace

// The model is created in the initializer list because the delegate below takes a reference to it.
// The widgets and timers that `sync()` touches are all set up before it is called at the end.
MusicDetailTrackTable::MusicDetailTrackTable(MusicSubListController& controller, MusicTrackSliversOptions options, QWidget* parent)
    : ui::NasTileGrid(ui::NasImageLoader::shared(), parent), _controller(controller), _options(options),
      _model(new MusicSubListRowsModel(controller, this)) {
    setObjectName(QStringLiteral("musicDetailTrackTable"));
    setFrameShape(QFrame::NoFrame);
    setModel(_model);
    setDelegate(std::make_shared<DetailRowDelegate>(*this, *_model));
    // The function reads `_phone` when it is called, so a change of that flag needs a new layout
    // to take effect.
    setMetrics([this](int width) {
        ui::NasTileMetrics metrics;
        metrics.columns = 1;
        metrics.cellWidth = std::max(1, width);
        metrics.cellHeight = _phone ? kPhoneRowHeight : kDesktopRowHeight;
        metrics.spacing = 0;
        return metrics;
    });

    // Above the rows: the page's own block and the column header.
    _top = new QWidget;
    _top->setObjectName(QStringLiteral("musicDetailTableTop"));
    auto* top = new QVBoxLayout(_top);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    // The order of the `addWidget()` calls is the order on screen, here and in the bottom block.
    if (_options.leading) top->addWidget(_options.leading);
    if (_options.showHeader) {
        _columnHeader = new ColumnHeader(_options.showArtistColumn);
        top->addWidget(_columnHeader);
    }
    // Below them: the state of an empty list, the further-page footer, the trailing block and the free room.
    _bottom = new QWidget;
    _bottom->setObjectName(QStringLiteral("musicDetailTableBottom"));
    auto* bottom = new QVBoxLayout(_bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    _loading = new ui::NasLoading;
    _loading->setFixedHeight(48 + 40 + 48);
    bottom->addWidget(_loading);
    _empty = makeMusicEmptyState();
    _empty->setContentsMargins(0, 48, 0, 48);
    _empty->setMinimumHeight(220);
    bottom->addWidget(_empty);
    // The button asks with `false` and works after a failed page too, unlike the request made by
    // scrolling in `loadAheadIfNearEnd()`.
    _paged = new MusicPagedListFooter(textOf("music_no_more"), textOf("load_more"), [this] { runDetached(_controller.loadMore(false)); });
    _paged->setContentsMargins(0, 12, 0, 12);
    bottom->addWidget(_paged);
    if (_options.trailing) bottom->addWidget(_options.trailing);
    _space = new QWidget;
    bottom->addWidget(_space);
    setEdgeWidgets(_top, _bottom);

    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Single shot and restarted by each scroll step, so it runs out only after `kScrollQuietMs`
    // without movement.
    _scrollQuiet.setSingleShot(true);
    _scrollQuiet.setInterval(kScrollQuietMs);
    // The wave's phase comes from this clock; the tick only asks for a repaint. Late or missing
    // ticks make the wave coarser but do not slow it down.
    _waveClock.start();
    _waveTick.setInterval(50);
    connect(&_waveTick, &QTimer::timeout, this, [this] {
        // `cellRect()` counts from the top of the content, so the scroll position is subtracted to
        // get viewport coordinates. Only the playing row is repainted.
        if (_currentRow >= 0) viewport()->update(cellRect(_currentRow).translated(0, -verticalScrollBar()->value()).toAlignedRect());
    });
    // Must exist before `sync()` runs below, because `syncCurrent()` asks it whether the table is
    // shown.
    _shown = new ui::ShownWatch(this, [this](bool) { syncCurrent(); });
    connect(this, &ui::NasTileGrid::tapped, this, &MusicDetailTrackTable::tapRow);
    connect(this, &ui::NasTileGrid::contextRequested, this, [this](int row, QPoint globalPos) {
        if (!_phone) openMenuOf(row, globalPos);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MusicDetailTrackTable::loadAheadIfNearEnd);
    connect(&controller, &MusicSubListController::changed, this, &MusicDetailTrackTable::sync);
    // Without a registered player the table still lists its tracks; it just has no player signals
    // to follow.
    if (const auto player = registeredPlayer()) {
        connect(player.get(), &MusicPlayServiceController::currentIndexChanged, this, &MusicDetailTrackTable::sync);
        connect(player.get(), &MusicPlayServiceController::playlistChanged, this, &MusicDetailTrackTable::sync);
        connect(player.get(), &MusicPlayServiceController::isPlayingChanged, this, &MusicDetailTrackTable::sync);
    }
    sync();
}

MusicDetailTrackTable::~MusicDetailTrackTable() {
    if (_menu) _menu->deleteLater();
}

int MusicDetailTrackTable::bottomSpace() const {
    if (_controller.multiSelect()) return 150;
    return 112;
}

// The position in the cycle from 0 up to but not including 1: after 3000 ms, 3000 % 1200 = 600
// gives 0.5.
double MusicDetailTrackTable::wavePhase() const { return double(_waveClock.elapsed() % kWaveCycleMs) / kWaveCycleMs; }

// Brings everything shown in line with the controller and the player. It can be called at any time
// and as often as needed: the revision check spares the model when only the playback changed. The
// model comes first, because finding the current row relies on the position state that may be
// reset with it.
void MusicDetailTrackTable::sync() {
    if (_shownRevision != _controller.rowsRevision()) {
        _shownRevision = _controller.rowsRevision();
        // Rows put in place of others are looked through anew for the current track.
        if (!_model->sync()) forgetCurrent();
    }
    // The loading mark and the empty state exclude each other and appear only without rows; the
    // footer appears only with rows.
    const bool empty = _controller.rows().empty();
    _loading->setVisible(empty && _controller.loading());
    _empty->setVisible(empty && !_controller.loading());
    _paged->setVisible(!empty);
    _paged->setFlags(_controller.loadingMore(), _controller.hasMore());
    _space->setFixedHeight(bottomSpace());
    syncCurrent();
    viewport()->update();
}

// Both values go together: without a known row, the search has to start from the first one again.
void MusicDetailTrackTable::forgetCurrent() {
    _currentRow = -1;
    _scannedRows = 0;
}

// Finds the row of the player's current track by its path and starts or stops the wave. If a path
// occurs twice, the first row counts.
void MusicDetailTrackTable::syncCurrent() {
    const auto player = registeredPlayer();
    const QString current = player ? currentTrackPath(*player) : QString();
    const auto& rows = _controller.rows();
    // The second test catches a list that became shorter than the remembered position.
    if (current != _currentPath || _currentRow >= int(rows.size())) {
        _currentPath = current;
        forgetCurrent();
    }
    // Only rows not looked through yet for this track: a further page costs its own rows, not the whole list's.
    if (_currentRow < 0 && !_currentPath.isEmpty()) {
        // If 50 rows were searched without a match and 50 more arrive, the loop starts at 50.
        for (std::size_t i = _scannedRows; i < rows.size(); ++i) {
            if (rows[i].playablePath().trimmed() == _currentPath) {
                _currentRow = int(i);
                break;
            }
        }
    }
    // This is the full size even when the search stopped early at a match. The rows after the
    // match are not needed while it holds, and `forgetCurrent()` resets the count when it no
    // longer does.
    _scannedRows = rows.size();
    // The playing row's wave moves only while the table is shown.
    const bool animate = _currentRow >= 0 && player && player->isPlaying() && !_controller.multiSelect() && _shown->isShown();
    // Starting a running `QTimer` restarts its interval, so frequent syncs would keep delaying the
    // tick without this test.
    if (animate && !_waveTick.isActive()) _waveTick.start();
    if (!animate) _waveTick.stop();
}

void MusicDetailTrackTable::setPhone(bool phone) {
    if (phone == _phone) return;
    _phone = phone;
    if (_columnHeader) _columnHeader->setVisible(!phone);
    // The row height depends on `_phone`, so the cells have to be laid out again.
    updateLayout();
}

void MusicDetailTrackTable::resizeEvent(QResizeEvent* event) {
    // The window's width decides, not the table's, so a table in a narrow column of a wide window
    // keeps its desktop rows. This runs before the base class so that it handles the resize with
    // the right row height.
    setPhone(window()->width() < kPhoneBelow);
    ui::NasTileGrid::resizeEvent(event);
}

void MusicDetailTrackTable::scrollContentsBy(int dx, int dy) {
    _scrollQuiet.start();
    ui::NasTileGrid::scrollContentsBy(dx, dy);
}

void MusicDetailTrackTable::loadAheadIfNearEnd() {
    // A maximum of 0 means there is nothing to scroll, and then no further page is requested from
    // here.
    const QScrollBar* bar = verticalScrollBar();
    // A failed further page is asked again only by the footer's button.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - kLoadAheadPx && !_controller.loadMoreFailed())
        runDetached(_controller.loadMore(true));
}

// The clickable area is the full height of the actions cell in viewport coordinates, larger than
// the painted icon.
QRectF MusicDetailTrackTable::moreCellOf(int row) const {
    const QRectF cell = cellRect(row).translated(0, -verticalScrollBar()->value());
    if (_phone) return cell.adjusted(cell.width() - 6 - 40, 0, -6, 0);
    return desktopCells(cell, _options.showArtistColumn).actions;
}

// On a phone the menu opens at one place whichever row was touched: in a 400 by 800 window at
// (344, 480). Otherwise it opens at the lower edge of the row, 40 in from its right end.
QPoint MusicDetailTrackTable::moreAnchorOf(int row) const {
    if (_phone) {
        const QWidget* top = window();
        return top->mapToGlobal(QPoint(top->width() - 56, int(top->height() * 0.6)));
    }
    const QRectF cell = cellRect(row).translated(0, -verticalScrollBar()->value());
    return viewport()->mapToGlobal(QPoint(int(cell.right() - 40), int(cell.bottom())));
}

void MusicDetailTrackTable::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    // A left release on the actions cell opens the menu and stays out of the base class, so it is
    // not handled as a click on the row as well.
    if (event->button() == Qt::LeftButton && row >= 0 && moreCellOf(row).contains(pos)) {
        openMenuOf(row, moreAnchorOf(row));
        event->accept();
        return;
    }
    ui::NasTileGrid::mouseReleaseEvent(event);
}

// Returns null without opening anything when the row does not exist or the menu has no entries, as
// in multi-select mode.
QWidget* MusicDetailTrackTable::openMenuOf(int row, const QPoint& globalPos) {
    const MusicListItem* item = _model->rowAt(row);
    if (!item) return nullptr;
    QPointer<MusicDetailTrackTable> self(this);
    // The track is copied because the list can change while the menu is open, which could leave
    // `item` dangling. The guarded pointer covers a table that is gone by then.
    const auto open = [self, track = *item] {
        if (self) self->openTrack(track);
    };
    std::vector<ui::NasMenuEntry> entries = detailTrackMenuEntries(_controller, *item, _controller.multiSelect(), open);
    if (entries.empty()) return nullptr;
    // The previous popup is given up before the new one is stored, so the table keeps track of one
    // menu at most.
    if (_menu) _menu->deleteLater();
    auto* menu = new ui::NasMenuPopup(entries, this);
    menu->popupAt(globalPos);
    _menu = menu;
    return menu;
}

// A tap toggles the selection in multi-select mode, starts the list at this row if it is not the
// current one, and otherwise switches between pause and play.
void MusicDetailTrackTable::tapRow(int row) {
    const MusicListItem* item = _model->rowAt(row);
    if (!item) return;
    if (_controller.multiSelect()) {
        _controller.toggleSelection(item->id);
        return;
    }
    if (row != _currentRow) {
        runDetached(_controller.playAll(row));
        return;
    }
    MusicPlayServiceController& player = MusicPlayServiceController::instance();
    if (player.isPlaying())
        player.pause();
    else
        runDetached(player.play());
}

// The row is searched again by id and path, since it may have moved since the menu was opened. A
// track that is no longer in the list does nothing; a found one acts like a tap, so opening the
// playing track pauses it.
void MusicDetailTrackTable::openTrack(const MusicListItem& track) {
    if (_controller.multiSelect()) return;
    const auto& rows = _controller.rows();
    const QString path = track.playablePath();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const MusicListItem& row) { return row.id == track.id && row.playablePath() == path; });
    if (found != rows.end()) tapRow(int(found - rows.begin()));
}

// No parent is passed, so the caller has to place the table in a layout or own it. The controller
// is held by reference and must outlive it.
MusicDetailTrackTable* buildMusicTrackSlivers(MusicSubListController& controller, MusicTrackSliversOptions options) {
    return new MusicDetailTrackTable(controller, options);
}

}  // namespace nas::music

#include "moc_music_detail_track_table.cpp"
