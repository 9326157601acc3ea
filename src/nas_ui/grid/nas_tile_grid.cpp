/*
 * Lays out a model's rows as optional full-width leading rows followed by tiles, and loads, cuts
 * and paints thumbnails for the range in view. Positions are computed from the metrics, never
 * stored, so scrolling, hit testing and painting share the same arithmetic. A relayout measures
 * the edge widgets, sets the scroll range, then syncs the thumbnail map with the visible rows and
 * starts the missing cuts. Loads and cuts finish later and find their entry in that map again by
 * row, because it may have been dropped or replaced meanwhile.
 */
#include "nas_ui/grid/nas_tile_grid.h"

#include "nas_core/api/background_work.h"
#include "nas_ui/images/cover_tile.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/banded_image.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>
#include <cmath>

namespace nas::ui {

QRectF cellPictureRect(const QRectF& cell, double ratio) {
    // Position and size are rounded separately in device pixels. At ratio 1.5 a left edge of 10.3
    // is 15.45 pixels, becomes 15 and returns as 10; a width of 100.2 becomes 150 pixels wherever
    // the cell stands, so the size never varies with the scroll position.
    const QSize pixels = (cell.size() * ratio).toSize();
    return QRectF(std::round(cell.left() * ratio) / ratio, std::round(cell.top() * ratio) / ratio, pixels.width() / ratio, pixels.height() / ratio);
}

bool paintCellPicture(QPainter& painter, const NasTileCell& cell) { return paintCellPicture(painter, cell, cell.rect); }

bool paintCellPicture(QPainter& painter, const NasTileCell& cell, const QRectF& area) {
    if (!cell.picture) return false;
    const double ratio = painter.device()->devicePixelRatioF();
    // The same rounding as in picturePixels, so a picture cut for the current cell size matches
    // exactly; one cut for an earlier size does not and is scaled.
    if (cell.picture->size() == (area.size() * ratio).toSize()) {
        // On whole device pixels the picture is copied, not resampled.
        drawImageInBands(painter, cellPictureRect(area, ratio).topLeft(), *cell.picture);
    } else {
        painter.drawImage(area, *cell.picture);
    }
    return true;
}

NasTileGrid::NasTileGrid(NasImageLoader& loader, QWidget* parent)
    : QAbstractScrollArea(parent), _loader(loader), _cacheRoom(std::make_unique<NasImageLoader::CacheRoom>(loader)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt sends move events only while a button is held, and the hover row would
    // not follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
}

NasTileGrid::~NasTileGrid() {
    // The grid's own members are destroyed before the QObject base drops its connections, so a
    // model signal in between would run a lambda on dead members.
    for (const auto& c : _modelConnections) disconnect(c);
}

void NasTileGrid::setModel(QAbstractItemModel* model) {
    for (const auto& c : _modelConnections) disconnect(c);
    _modelConnections.clear();
    _model = model;
    if (model) {
        // Any change of the rows may move every cell: thumbnails are matched to rows again.
        const auto changed = [this] {
            resetThumbnails();
            relayout();
        };
        // Rows inserted or removed move only the cells from `first` on; those before keep their pictures.
        const auto movedFrom = [this](const QModelIndex&, int first, int) {
            for (auto it = _thumbs.lower_bound(first); it != _thumbs.end();) it = _thumbs.erase(it);
            // The hovered index may now name another row; the next mouse move finds the right one.
            if (_hovered >= first) _hovered = -1;
            relayout();
        };
        _modelConnections << connect(model, &QAbstractItemModel::modelReset, this, changed)
                          << connect(model, &QAbstractItemModel::rowsInserted, this, movedFrom)
                          << connect(model, &QAbstractItemModel::rowsRemoved, this, movedFrom)
                          << connect(model, &QAbstractItemModel::layoutChanged, this, changed)
                          << connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& top, const QModelIndex& bottom) {
                                 // Same rows: only a cell whose address changed loads again.
                                 for (int row = top.row(); row <= bottom.row(); ++row) {
                                     const auto it = _thumbs.find(row);
                                     if (it != _thumbs.end() && it->second.url != _model->index(row, 0).data(kNasTileThumbRole).toString())
                                         _thumbs.erase(it);
                                 }
                                 syncThumbnails();
                                 viewport()->update();
                             });
    }
    resetThumbnails();
    relayout();
}

void NasTileGrid::setDelegate(std::shared_ptr<NasTileDelegate> delegate) {
    _delegate = std::move(delegate);
    cutPictures();
    viewport()->update();
}

void NasTileGrid::setMetrics(MetricsFor metrics) {
    _metricsFor = std::move(metrics);
    relayout();
}

void NasTileGrid::setThumbnails(QMap<QString, QString> headers, int decodeWidth) {
    _headers = std::move(headers);
    _decodeWidth = decodeWidth;
    // Held images were asked for with the old headers and decode width, so they are all dropped
    // and the visible ones requested again.
    resetThumbnails();
    syncThumbnails();
}

void NasTileGrid::setEdgeWidgets(QWidget* header, QWidget* footer) {
    for (QWidget* old : {_header.data(), _footer.data()})
        if (old && old != header && old != footer) old->removeEventFilter(this);
    _header = header;
    _footer = footer;
    for (QWidget* edge : {header, footer}) {
        if (!edge) continue;
        // Reparenting hides a widget, which is why show() follows. The viewport becomes its parent
        // and with that its owner.
        edge->setParent(viewport());
        edge->installEventFilter(this);
        edge->show();
    }
    relayout();
}

int NasTileGrid::edgeHeight(const QWidget* edge) const {
    // isHidden() is true only for a widget that was itself hidden; isVisible() would also be false
    // while the grid is not on screen yet, and the edge would then measure as zero.
    if (!edge || edge->isHidden()) return 0;
    const int width = viewport()->width();
    const int preferred = edge->hasHeightForWidth() ? edge->heightForWidth(width) : edge->sizeHint().height();
    // std::clamp needs an upper bound no smaller than the lower one, hence the inner max.
    return std::clamp(preferred, edge->minimumHeight(), std::max(edge->minimumHeight(), edge->maximumHeight()));
}

bool NasTileGrid::eventFilter(QObject* watched, QEvent* event) {
    const bool edge = watched && (watched == _header || watched == _footer);
    const auto type = event->type();
    if (edge && !_relayoutQueued && (type == QEvent::LayoutRequest || type == QEvent::ShowToParent || type == QEvent::HideToParent)) {
        // An edge widget changed its height: place the cells again once its own layout has settled.
        _relayoutQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            _relayoutQueued = false;
            relayout();
        }, Qt::QueuedConnection);
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

NasTileMetrics NasTileGrid::metrics() const {
    // The edge heights become part of the padding, so everything computed from these metrics
    // starts below the header and leaves room for the footer. The heights are those of the last
    // relayout. At least one column keeps the divisions by columns valid, and leading rows never
    // exceed the rows there are.
    NasTileMetrics m = _metricsFor ? _metricsFor(viewport()->width()) : NasTileMetrics{};
    m.padding.setTop(m.padding.top() + _headerHeight);
    m.padding.setBottom(m.padding.bottom() + _footerHeight);
    m.columns = std::max(1, m.columns);
    m.leadingRows = std::clamp(m.leadingRows, 0, rowCount());
    return m;
}

int NasTileGrid::rowCount() const { return _model ? _model->rowCount() : 0; }

QRectF NasTileGrid::cellRect(int row) const {
    const NasTileMetrics m = metrics();
    if (row < m.leadingRows)
        return QRectF(m.padding.left(), m.padding.top() + row * m.leadingRowHeight,
                      viewport()->width() - m.padding.left() - m.padding.right(), m.leadingRowHeight);
    const int tile = row - m.leadingRows;
    const double top = m.padding.top() + m.leadingRows * m.leadingRowHeight;
    return QRectF(m.padding.left() + (tile % m.columns) * (m.cellWidth + m.spacing), top + (tile / m.columns) * (m.cellHeight + m.spacing),
                  m.cellWidth, m.cellHeight);
}

double NasTileGrid::contentHeight() const {
    const NasTileMetrics m = metrics();
    const int tiles = rowCount() - m.leadingRows;
    // Integer division rounded up: 10 tiles in 4 columns give 13 / 4 = 3 lines, with two gaps
    // between them.
    const int tileRows = (tiles + m.columns - 1) / m.columns;
    const double grid = tileRows > 0 ? tileRows * m.cellHeight + (tileRows - 1) * m.spacing : 0;
    return m.padding.top() + m.leadingRows * m.leadingRowHeight + grid + m.padding.bottom();
}

std::pair<int, int> NasTileGrid::visibleRows() const {
    const int count = rowCount();
    if (count == 0) return {0, -1};
    const NasTileMetrics m = metrics();
    const double top = verticalScrollBar()->value(), bottom = top + viewport()->height();
    const double leadTop = m.padding.top(), gridTop = leadTop + m.leadingRows * m.leadingRowHeight;
    int first = -1, last = -1;
    if (m.leadingRows > 0 && top < gridTop && bottom > leadTop) {
        first = std::clamp(int(std::floor((top - leadTop) / m.leadingRowHeight)), 0, m.leadingRows - 1);
        // Rounding up and subtracting one leaves out a row that merely starts at the lower edge:
        // with rows 48 high and the bottom at 96 below the first, the last is 1, not 2.
        last = std::clamp(int(std::ceil((bottom - leadTop) / m.leadingRowHeight)) - 1, 0, m.leadingRows - 1);
    }
    const int tiles = count - m.leadingRows;
    if (tiles > 0 && bottom > gridTop) {
        const double stride = m.cellHeight + m.spacing;
        // Tiles are taken in whole lines. Scrolled 250 into the grid with cells of 100 and spacing
        // 3, the first line is 250 / 103 = 2, which is tile 8 in 4 columns. The min calls keep a
        // short last line within the tiles.
        const int firstLine = std::max(0, int(std::floor((top - gridTop) / stride)));
        const int lastLine = std::max(0, int(std::floor((bottom - gridTop) / stride)));
        const int tileFirst = std::min(tiles - 1, firstLine * m.columns);
        const int tileLast = std::min(tiles - 1, (lastLine + 1) * m.columns - 1);
        // When leading rows are in view too, the range keeps their start and runs on into the
        // tiles.
        if (first < 0) first = m.leadingRows + tileFirst;
        last = m.leadingRows + tileLast;
    }
    if (first < 0) return {0, -1};
    return {first, last};
}

int NasTileGrid::rowAt(const QPoint& viewportPos) const {
    const QPointF content(viewportPos.x(), viewportPos.y() + verticalScrollBar()->value());
    // Testing only the visible rows keeps the cost independent of the model's size. A position in
    // the spacing hits no cell and gives -1.
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row)
        if (cellRect(row).contains(content)) return row;
    return -1;
}

bool NasTileGrid::thumbnailLoaded(int row) const {
    const auto it = _thumbs.find(row);
    return it != _thumbs.end() && !it->second.image.isNull() && (picturePixels().isEmpty() || !it->second.picture.isNull());
}

bool NasTileGrid::thumbnailFailed(int row) const {
    const auto it = _thumbs.find(row);
    return it != _thumbs.end() && it->second.failed;
}

QImage NasTileGrid::cellPicture(int row) const {
    const auto it = _thumbs.find(row);
    return it == _thumbs.end() ? QImage() : it->second.picture;
}

QSize NasTileGrid::picturePixels() const {
    // A negative radius means the delegate paints the image itself; the empty size then turns off
    // cutting, and thumbnailLoaded stops waiting for a picture.
    if (!_delegate || _delegate->pictureRadius() < 0) return {};
    const NasTileMetrics m = metrics();
    return (_delegate->pictureRect(QRectF(0, 0, m.cellWidth, m.cellHeight)).size() * devicePixelRatioF()).toSize();
}

void NasTileGrid::cutPictures() {
    const QSize pixels = picturePixels();
    if (pixels.isEmpty()) return;
    const double ratio = devicePixelRatioF();
    const double radius = _delegate->pictureRadius() * ratio;
    const bool contained = _delegate->pictureContained();
    const auto cut = contained ? containTile : coverTile;
    for (auto& [row, thumb] : _thumbs) {
        // Skips entries with no image yet, with a cut already running, or whose picture has the
        // wanted size and fit. An entry with an outdated picture keeps it until the new one
        // replaces it.
        if (thumb.image.isNull() || thumb.cutting || (thumb.picture.size() == pixels && thumb.contained == contained)) continue;
        thumb.cutting = true;
        auto* watcher = new QFutureWatcher<QImage>(this);
        // The order number identifies this particular hold. The row may have scrolled out and back
        // in while the worker ran, and its new entry must not receive the old result. With the
        // grid as context, the handler runs on the grid's thread, so the map needs no lock.
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, row = row, order = thumb.order, contained] {
            watcher->deleteLater();
            const auto it = _thumbs.find(row);
            // The cell left the view or holds another load now: the picture is not wanted any more.
            if (it == _thumbs.end() || it->second.order != order) return;
            it->second.cutting = false;
            it->second.picture = watcher->result();
            it->second.contained = contained;
            viewport()->update();
            // The cells may have changed size while it was cut.
            cutPictures();
        });
        // The image is passed by value and shares its pixels, so the worker keeps its data even if
        // the entry is erased meanwhile.
        watcher->setFuture(QtConcurrent::run(nas::backgroundWork(), cut, thumb.image, pixels, radius, ratio));
    }
}

void NasTileGrid::relayout() {
    // Edge heights come first because contentHeight reads them through metrics. The scroll range
    // comes before the thumbnails because narrowing it can move the scroll value, which decides
    // the rows in view.
    _headerHeight = edgeHeight(_header);
    _footerHeight = edgeHeight(_footer);
    const double height = contentHeight();
    QScrollBar* bar = verticalScrollBar();
    // A content height of 1250.4 in a viewport of 800 gives a maximum of 451; content that fits
    // gives 0.
    bar->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    placeEdgeWidgets();
    syncThumbnails();
    cutPictures();
    viewport()->update();
}

void NasTileGrid::placeEdgeWidgets() {
    const int offset = verticalScrollBar()->value();
    const int width = viewport()->width();
    // The header sits at the content's top and the footer ends at its bottom, both shifted by the
    // scroll offset as the cells are.
    if (_header && !_header->isHidden()) _header->setGeometry(0, -offset, width, _headerHeight);
    if (_footer && !_footer->isHidden())
        _footer->setGeometry(0, int(std::ceil(contentHeight())) - _footerHeight - offset, width, _footerHeight);
}

void NasTileGrid::resetThumbnails() {
    // Clearing also releases the load tickets. Nothing is requested here: callers go on to
    // relayout or syncThumbnails.
    _thumbs.clear();
    _hovered = -1;
}

void NasTileGrid::syncThumbnails() {
    // With nothing in view the range is {0, -1}: every held row lies above -1 and is dropped, and
    // the loading loop below does not run.
    const auto [first, last] = visibleRows();
    const int lead = metrics().leadingRows;
    // Cells that left the view give up their loads (and their pictures), the latest asked first: those are still
    // waiting in the loader's queue, so that a running load given up afterwards does not start one of them.
    std::vector<std::pair<quint64, std::shared_ptr<NasImageTicket>>> leaving;
    for (auto it = _thumbs.begin(); it != _thumbs.end();) {
        if (it->first < first || it->first > last) {
            // The ticket is moved out before the erase, which would otherwise release it at once,
            // in row order. Tickets asked as 5, 9 and 7 are released as 9, 7, 5.
            if (it->second.ticket) leaving.emplace_back(it->second.order, std::move(it->second.ticket));
            it = _thumbs.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(leaving.begin(), leaving.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [order, ticket] : leaving) ticket.reset();
    if (!_model) return;
    // Leading rows have no thumbnails, so loading starts at the first tile even if folder rows are
    // in view.
    for (int row = std::max(first, lead); row <= last; ++row) {
        if (_thumbs.count(row)) continue;
        Thumb& thumb = _thumbs[row];
        thumb.order = ++_thumbsAsked;
        thumb.url = _model->index(row, 0).data(kNasTileThumbRole).toString();
        if (thumb.url.isEmpty()) {
            // The entry stays in the map, so a tile without an address is settled once and not
            // looked up again at each scroll step.
            thumb.failed = true;
            continue;
        }
        const QString url = thumb.url;
        // The callback captures row and address, not the entry, and checks both: after a change of
        // rows the same number can stand for another file, whose cell must not get this image.
        thumb.ticket = _loader.load(QUrl(url), _headers, _decodeWidth, [this, row, url](const QImage& image) {
            const auto it = _thumbs.find(row);
            if (it == _thumbs.end() || it->second.url != url) return;
            it->second.image = image;
            // A null image counts as a failure only if the loader is not waiting for the server;
            // otherwise the cell goes on showing as loading.
            it->second.failed = image.isNull() && !_loader.waitsForTheServer(QUrl(url), _decodeWidth);
            cutPictures();
            viewport()->update();
        });
    }
    updateCacheRoom();
}

void NasTileGrid::updateCacheRoom() {
    // The screen in view and one more: scrolling back a screen finds its thumbnails still decoded.
    constexpr int kScreensKept = 2;
    const auto [first, last] = visibleRows();
    if (!isVisible() || last < first) {
        _cacheRoom->setBytes(0);
        return;
    }
    qint64 held = 0, count = 0;
    for (const auto& [row, thumb] : _thumbs) {
        if (thumb.image.isNull()) continue;
        held += thumb.image.sizeInBytes();
        ++count;
    }
    const qint64 side = _decodeWidth > 0 ? _decodeWidth : 320;
    // The average of the images held, or four bytes per pixel of a square before any has arrived:
    // a side of 320 gives 409,600 bytes, so 20 rows in view reserve 16,384,000 for two screens.
    const qint64 perThumb = count ? held / count : side * side * 4;
    _cacheRoom->setBytes(kScreensKept * qint64(last - first + 1) * perThumb);
}

qint64 NasTileGrid::cacheRoomBytes() const { return _cacheRoom->bytes(); }

void NasTileGrid::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // Shown again: the thumbnails that could not be loaded are asked again (the server may be back).
    std::erase_if(_thumbs, [this](const auto& entry) {
        const Thumb& thumb = entry.second;
        // Erasing an entry is what makes the sync below request it again. Tiles without an address
        // are kept, since asking again could not help them.
        return !thumb.url.isEmpty() && (thumb.failed || (thumb.image.isNull() && _loader.waitsForTheServer(QUrl(thumb.url), _decodeWidth)));
    });
    syncThumbnails();
    updateCacheRoom();
}

void NasTileGrid::hideEvent(QHideEvent* event) {
    QAbstractScrollArea::hideEvent(event);
    // Hiding gives up the reserved cache room, but the entries in the map keep their images for
    // the next show.
    updateCacheRoom();
}

void NasTileGrid::paintEvent(QPaintEvent* event) {
    if (!_model || !_delegate) return;
    _delegate->paintStarts();
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    const double offset = verticalScrollBar()->value();
    const int lead = metrics().leadingRows;
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row) {
        NasTileCell cell;
        cell.row = row;
        // From content to viewport coordinates; cells outside the region being repainted are then
        // skipped.
        cell.rect = cellRect(row).translated(0, -offset);
        if (!cell.rect.intersects(QRectF(event->rect()))) continue;
        cell.leading = row < lead;
        cell.hovered = row == _hovered;
        if (const auto it = _thumbs.find(row); it != _thumbs.end()) {
            // These pointers lead into the thumbnail map and hold only for this paint call: a
            // later sync may erase the entry, so a delegate must not keep them.
            cell.image = it->second.image.isNull() ? nullptr : &it->second.image;
            cell.picture = it->second.picture.isNull() ? nullptr : &it->second.picture;
            cell.failed = it->second.failed;
        }
        // Saving and restoring around each cell keeps a delegate's pen, clip or transform from
        // reaching the next one.
        painter.save();
        _delegate->paint(painter, _model->index(row, 0), cell);
        painter.restore();
    }
}

void NasTileGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void NasTileGrid::scrollContentsBy(int, int) {
    // Nothing is shifted by pixels here: the edge widgets are moved, thumbnails follow the new
    // range and the viewport is painted afresh at the new offset.
    placeEdgeWidgets();
    syncThumbnails();
    viewport()->update();
}

void NasTileGrid::mouseMoveEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    // Repaints only when the pointer enters another cell or a gap, not at every move within one.
    if (row != _hovered) {
        _hovered = row;
        viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void NasTileGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int row = rowAt(event->position().toPoint());
        if (row >= 0) emit tapped(row);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void NasTileGrid::leaveEvent(QEvent* event) {
    _hovered = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

void NasTileGrid::contextMenuEvent(QContextMenuEvent* event) {
    const int row = rowAt(event->pos());  // forwarded from the viewport, in its coordinates
    // The hit test needs the viewport position, while listeners get the global one, as Qt's popup
    // menus expect. Between cells nothing is emitted.
    if (row >= 0) emit contextRequested(row, event->globalPos());
}

}  // namespace nas::ui

#include "moc_nas_tile_grid.cpp"
