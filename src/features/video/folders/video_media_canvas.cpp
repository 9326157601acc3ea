/*
 * Draws a scrolling page of folder and item tiles on one viewport, with cells computed by
 * layoutVideoMediaPage instead of a widget per tile. setContent stores the data and relayout turns
 * it into _layout, which painting, hit testing and loading all read. Cell rectangles are in page
 * coordinates, so the scroll value is subtracted for drawing and added for pointer positions.
 * Pictures pass through _thumbs in two steps: syncThumbnails requests what is in view, then
 * ensureTiles has a background thread cut each answer to its cell's pixel size. Painting uses
 * finished tiles and draws a placeholder until then.
 */
#include "features/video/folders/video_media_canvas.h"

#include "features/video/cards/video_card_facts.h"
#include "nas_core/api/background_work.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/images/cover_tile.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QUrl>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

// In logical pixels. Placeholders use it as it stands, while ensureTiles multiplies it by the
// device pixel ratio, so the corners keep their shape when a tile replaces its placeholder.
constexpr double kRadius = 10;


// Copies the base font so that its family stays and only size and weight change. The size is in
// pixels because the boxes the text goes into are measured in pixels too.
QFont pixelFont(const QFont& base, int size, QFont::Weight weight) {
    QFont f = base;
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

}  // namespace

const std::vector<VideoItem> VideoMediaCanvas::kNoItems;

VideoMediaCanvas::VideoMediaCanvas(ui::NasImageLoader& loader, QString baseUrl, QMap<QString, QString> headers, QWidget* parent)
    : QAbstractScrollArea(parent), _loader(loader), _baseUrl(std::move(baseUrl)), _headers(std::move(headers)) {
    setObjectName(QStringLiteral("videoMediaCanvas"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the area fills its background, so whatever lies behind shows
    // between the tiles.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    _nameFont = pixelFont(font(), 12, QFont::Normal);
    _spinner = new ui::NasSpinner(22, 3, viewport());
    _spinner->hide();
    new ui::NasLongPress(viewport(), [this] {
        // Set before the cell test, so that letting go after a long press is not taken for a tap,
        // even when the press was held between tiles.
        _longPressed = true;
        const int cell = _layout.cellAt(QPointF(_pressPos.x(), _pressPos.y() + verticalScrollBar()->value()));
        if (cell < 0) return;
        // A long press opens the menu at the middle of the tile.
        const QRectF rect = _layout.cells[size_t(cell)].rect.translated(0, -verticalScrollBar()->value());
        requestMenu(cell, viewport()->mapToGlobal(rect.center().toPoint()));
    });
}

VideoMediaCanvas::~VideoMediaCanvas() = default;

void VideoMediaCanvas::setContent(VideoMediaCanvasContent content) {
    _content = std::move(content);
    // Shortened names are kept by item index, and an index may mean another item in the new
    // content. A mere resize need not clear them, as paintItem compares the width.
    _names.clear();
    relayout();
}

// Rebuilds the cells from content and viewport width, then carries over pictures that are still in
// view. Needed after any change to either, since the indices in _thumbs refer to cells of the
// current layout.
void VideoMediaCanvas::relayout() {
    VideoMediaPageInput input;
    input.width = viewport()->width();
    input.showName = _content.showName;
    input.waterfall = _content.waterfall;
    input.showFolders = _content.showFolders;
    input.folderCount = int(_content.folders.size());
    input.foldersLoading = _content.foldersLoading;
    input.loadingMore = _content.loadingMore;
    input.aspects.reserve(items().size());
    for (const VideoItem& item : items()) input.aspects.push_back(videoMediaAspect(item));
    _layout = layoutVideoMediaPage(input);
    // Cells move with a new layout: pictures follow their addresses, not their places.
    QHash<QString, Thumb> previous;
    for (auto& [cell, thumb] : _thumbs) previous.insert(thumb.url, std::move(thumb));
    _thumbs.clear();
    QScrollBar* bar = verticalScrollBar();
    // The height is rounded up so the last row can be reached in full: a page of 2000.4 in a view
    // of 800 scrolls to 1201. A page shorter than the view gets the range 0. If the old scroll
    // value no longer fits, Qt lowers it and calls scrollContentsBy at once, so the new _layout
    // has to be in place by now.
    bar->setRange(0, std::max(0, int(std::ceil(_layout.height)) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    const auto [first, last] = _layout.visible(bar->value(), bar->value() + viewport()->height());
    for (int i = first; i <= last; ++i) {
        const QString url = thumbUrlOf(_layout.cells[size_t(i)]);
        if (url.isEmpty()) continue;
        // A held picture serves one cell. It is then taken out of the map, so a second cell with
        // the same address gets its own request from syncThumbnails.
        if (auto it = previous.find(url); it != previous.end()) _thumbs[i] = std::move(*it), previous.erase(it);
    }
    syncThumbnails();
    // A kept picture may now sit in a cell of another height, which needs a new tile although the
    // address is unchanged.
    ensureTiles();
    placeSpinner();
    viewport()->update();
    emit scrolled();
}

// Asks for twice the tile width, so a tile 150 wide requests 300. The size is part of the address,
// so a tile that grows to 160 has a new address and relayout does not reuse its old picture.
QString VideoMediaCanvas::itemThumbUrl(const VideoItem& item, double tileWidth) const {
    const int size = int(std::lround(2 * tileWidth));
    // A picture is fetched by its file path, which is percent-encoded because a character such as
    // & or # would otherwise end the query value early.
    if (isPicture(item))
        return _baseUrl + QStringLiteral("/api/v1/files/thumb?path=") + QString::fromLatin1(QUrl::toPercentEncoding(item.path)) +
               QStringLiteral("&size=") + QString::number(size);
    return videoPosterUrl(_baseUrl, item, QStringLiteral("poster"), size);
}

// The address doubles as the identity of a held thumbnail. It is empty for titles, gaps, the
// progress bar, the spinner and folders without a cover, and callers skip those cells.
QString VideoMediaCanvas::thumbUrlOf(const VideoMediaCell& cell) const {
    if (cell.kind == VideoMediaCellKind::item) return itemThumbUrl(items()[size_t(cell.index)], cell.rect.width());
    if (cell.kind == VideoMediaCellKind::folder) {
        const auto& cover = _content.folders[size_t(cell.index)].cover;
        if (cover) return videoPosterUrl(_baseUrl, *cover, QStringLiteral("poster"), int(std::lround(2 * cell.rect.width())));
    }
    return {};
}

// Searches by item index, which differs from the cell index once titles or folders take up cells.
// The result is in page coordinates, not shifted by scrolling, and is an empty rectangle if the
// item has no cell.
QRectF VideoMediaCanvas::itemRect(int index) const {
    for (const VideoMediaCell& cell : _layout.cells)
        if (cell.kind == VideoMediaCellKind::item && cell.index == index) return cell.rect;
    return {};
}

QRectF VideoMediaCanvas::folderRect(int index) const {
    for (const VideoMediaCell& cell : _layout.cells)
        if (cell.kind == VideoMediaCellKind::folder && cell.index == index) return cell.rect;
    return {};
}

// Counts held thumbnails with nothing left to wait for: the tile is made or the load failed. One
// whose picture has arrived but whose tile is still being cut does not count.
int VideoMediaCanvas::settledThumbnails() const {
    return int(std::count_if(_thumbs.begin(), _thumbs.end(), [](const auto& held) { return !held.second.prepared.isNull() || held.second.failed; }));
}

// Makes _thumbs match the view: entries outside the visible range are dropped, cells without an
// entry are requested. A failed entry stays and is not asked for again while in range; scrolling
// it away and back starts a new request.
void VideoMediaCanvas::syncThumbnails() {
    const int top = verticalScrollBar()->value();
    const auto [first, last] = _layout.visible(top, top + viewport()->height());
    for (auto it = _thumbs.begin(); it != _thumbs.end();) {
        if (it->first < first || it->first > last) it = _thumbs.erase(it);
        else ++it;
    }
    for (int i = first; i <= last; ++i) {
        if (_thumbs.count(i)) continue;
        const VideoMediaCell& cell = _layout.cells[size_t(i)];
        const QString url = thumbUrlOf(cell);
        if (url.isEmpty()) continue;
        // The range is a run of indices and can include cells that lie outside the view, and those
        // load nothing yet. With the top at 500 and a view of 800, a cell ending at 500 or
        // starting at 1300 is passed over.
        if (cell.rect.bottom() <= top || cell.rect.top() >= top + viewport()->height()) continue;
        Thumb& thumb = _thumbs[i];
        thumb.url = url;
        // A new layout moves a held thumbnail to another cell: the answer finds it by its address.
        thumb.ticket = _loader.load(QUrl(url), _headers, int(std::lround(2 * cell.rect.width())), [this, url](const QImage& image) {
            for (auto& [cellIndex, held] : _thumbs) {
                if (held.url != url) continue;
                held.image = image;
                // A null image is how a failed load shows itself; paintItem then draws an icon in
                // place of the letter.
                held.failed = image.isNull();
            }
            ensureTiles();
            viewport()->update();
        });
    }
}

void VideoMediaCanvas::placeSpinner() {
    for (const VideoMediaCell& cell : _layout.cells) {
        if (cell.kind != VideoMediaCellKind::spinner) continue;
        const QRectF rect = cell.rect.translated(0, -verticalScrollBar()->value());
        // 11 is half of the 22 given to the spinner in the constructor, which centres it in its
        // cell. As a child widget it does not move with the painted page, so each scroll and
        // layout places it again.
        _spinner->move(int(rect.center().x()) - 11, int(rect.center().y()) - 11);
        _spinner->show();
        return;
    }
    _spinner->hide();
}

void VideoMediaCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(event->rect());
    const double offset = verticalScrollBar()->value();
    const ui::NasTheme& theme = ui::nasTheme(this);
    const auto [first, last] = _layout.visible(offset, offset + viewport()->height());
    for (int i = first; i <= last; ++i) {
        const VideoMediaCell& cell = _layout.cells[size_t(i)];
        const QRectF rect = cell.rect.translated(0, -offset);
        if (!rect.intersects(QRectF(event->rect()))) continue;
        const auto it = _thumbs.find(i);
        const Thumb* thumb = it == _thumbs.end() ? nullptr : &it->second;
        // Each cell paints between save and restore, so a pen, brush or font set for one does not
        // carry over to the next.
        painter.save();
        switch (cell.kind) {
        case VideoMediaCellKind::item: paintItem(painter, cell, rect, thumb); break;
        case VideoMediaCellKind::folder: paintFolder(painter, cell, rect, thumb); break;
        // For the two title cells, index holds the number to show beside the label, not a position
        // in a list.
        case VideoMediaCellKind::folderTitle: paintTitle(painter, nas::tr(QStringLiteral("video.media.folder")), cell.index, rect); break;
        case VideoMediaCellKind::itemsTitle: paintTitle(painter, nas::tr(QStringLiteral("video.list.filter.all")), cell.index, rect); break;
        case VideoMediaCellKind::progress: {
            painter.fillRect(rect, theme.colors.primary.lighter(160));
            painter.fillRect(QRectF(rect.left(), rect.top(), rect.width() / 3, rect.height()), theme.colors.primary);
            break;
        }
        case VideoMediaCellKind::gap:
        case VideoMediaCellKind::spinner: break;
        }
        painter.restore();
    }
}

// Starts a background job for each held picture that lacks a tile of the right pixel size. It may
// be called freely: an entry whose size is already made or under way is skipped.
void VideoMediaCanvas::ensureTiles() {
    const double ratio = devicePixelRatioF();
    for (auto& [cellIndex, thumb] : _thumbs) {
        if (thumb.image.isNull() || cellIndex >= int(_layout.cells.size())) continue;
        const VideoMediaCell& cell = _layout.cells[size_t(cellIndex)];
        // An item's tile covers just the picture part, leaving out the name strip below, while a
        // folder's tile fills the whole cell. paintItem and paintFolder pass the same boxes to
        // paintTile.
        const QSizeF size = cell.kind == VideoMediaCellKind::item ? QSizeF(cell.rect.width(), cell.pictureHeight) : cell.rect.size();
        const QSize pixels = (size * ratio).toSize();
        if (pixels.isEmpty() || thumb.preparedFor == pixels) continue;
        // Noted before the job runs, not after, or every scroll step in the meantime would start
        // the same job again.
        thumb.preparedFor = pixels;
        auto* watcher = new QFutureWatcher<QImage>(this);
        // The address is captured by value because the entry may move or vanish before the job
        // ends.
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url = thumb.url, pixels] {
            watcher->deleteLater();
            const QImage tile = watcher->result();
            for (auto& [index, held] : _thumbs)
                if (held.url == url && held.preparedFor == pixels) held.prepared = tile;
            viewport()->update();
        });
        // The job gets its own copies of its arguments and never touches _thumbs, which stays with
        // the GUI thread.
        watcher->setFuture(QtConcurrent::run(nas::backgroundWork(), ui::coverTile, thumb.image, pixels, kRadius * ratio, ratio));
    }
}

// Draws the tile only if its pixel size fits the box, and returns false so that the caller paints
// a placeholder otherwise. The rounding must stay the same as in ensureTiles: a box of 150.4 by
// 225.2 at ratio 2 gives 301 by 450 in both. If they differed, the tile would never be accepted.
bool VideoMediaCanvas::paintTile(QPainter& painter, const Thumb& thumb, const QRectF& box) const {
    if (thumb.prepared.isNull() || thumb.prepared.size() != (box.size() * devicePixelRatioF()).toSize()) return false;
    painter.drawImage(box.topLeft(), thumb.prepared);
    return true;
}

void VideoMediaCanvas::paintTitle(QPainter& painter, const QString& label, int count, const QRectF& rect) const {
    const ui::NasTheme& theme = ui::nasTheme(this);
    const QFont bold = pixelFont(font(), 15, QFont::Bold);
    painter.setFont(bold);
    painter.setPen(theme.colors.onSurface);
    const QRectF text = rect.adjusted(2, 0, 0, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label);
    // Measured with the bold font the label was drawn in. A label 60 wide puts the count 70 from
    // the left edge of the cell: 2 of margin, 60 of label and 8 of space.
    const double labelWidth = QFontMetricsF(bold).horizontalAdvance(label);
    painter.setFont(pixelFont(font(), 13, QFont::Normal));
    painter.setPen(theme.colors.onSurfaceVariantOrOnSurface());
    painter.drawText(text.adjusted(labelWidth + 8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::number(count));
}

void VideoMediaCanvas::paintItem(QPainter& painter, const VideoMediaCell& cell, const QRectF& rect, const Thumb* thumb) const {
    const ui::NasTheme& theme = ui::nasTheme(this);
    const VideoItem& item = items()[size_t(cell.index)];
    const QRectF picture(rect.left(), rect.top(), rect.width(), cell.pictureHeight);
    painter.save();
    // Scaling pictures while painting costs frames: until its tile is made the cell keeps its placeholder.
    const bool loaded = thumb && !thumb->image.isNull();
    if (!loaded || !paintTile(painter, *thumb, picture)) {
        QPainterPath shape;
        shape.addRoundedRect(picture, kRadius, kRadius);
        painter.fillPath(shape, theme.colors.surfaceContainerHighestOrSurface());
    }
    if (loaded) {
        // The picture says it all.
    } else if (thumb && thumb->failed) {
        ui::paintIcon(painter, isPicture(item) ? ui::NasIcon::image : ui::NasIcon::movie,
                      QRectF(picture.center() - QPointF(16, 16), QSizeF(32, 32)), theme.colors.onSurfaceVariantOrOnSurface());
    } else if (!item.title.isEmpty()) {
        // Until the picture is there: the title's first letter.
        painter.setPen(theme.colors.onSurfaceVariantOrOnSurface());
        painter.setFont(pixelFont(font(), 22, QFont::DemiBold));
        painter.drawText(picture, Qt::AlignCenter, item.title.left(1));
    }
    // Pictures get neither the play mark nor the watched badge.
    if (!isPicture(item)) {
        const QRectF mark(picture.left() + 8, picture.bottom() - 32, 24, 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawEllipse(mark);
        ui::paintIcon(painter, ui::NasIcon::playArrow, mark.adjusted(4, 4, -4, -4), Qt::white);
        if (item.watched) {
            const QRectF badge(picture.left() + 8, picture.top() + 8, 20, 20);
            painter.setBrush(QColor(0x2e, 0x7d, 0x32));
            painter.drawEllipse(badge);
            ui::paintIcon(painter, ui::NasIcon::check, badge.adjusted(3, 3, -3, -3), Qt::white);
        }
    }
    painter.restore();
    // Only a cell taller than its picture has room for a name; the 1 allows for fractions in the
    // layout. With a picture of 225 in a cell of 250, the name box is 23 high after the gap of 2.
    if (rect.height() > cell.pictureHeight + 1) {
        const QRectF name(rect.left() + 2, picture.bottom() + 2, rect.width() - 4, rect.bottom() - picture.bottom() - 2);
        painter.setFont(_nameFont);
        painter.setPen(theme.colors.onSurface);
        // Names are shortened once per width, not on every frame.
        auto& [width, text] = _names[cell.index];
        // A new entry starts with width 0, so the first paint fills it in. Later paints reuse the
        // text until the whole-pixel width changes.
        if (width != int(name.width())) {
            width = int(name.width());
            text = QFontMetrics(_nameFont).elidedText(item.title, Qt::ElideRight, width);
        }
        painter.drawText(name, Qt::AlignCenter, text);
    }
}

void VideoMediaCanvas::paintFolder(QPainter& painter, const VideoMediaCell& cell, const QRectF& rect, const Thumb* thumb) const {
    const ui::NasTheme& theme = ui::nasTheme(this);
    const VideoMediaFolderTile& folder = _content.folders[size_t(cell.index)];
    QPainterPath shape;
    shape.addRoundedRect(rect, kRadius, kRadius);
    if (!thumb || thumb->image.isNull() || !paintTile(painter, *thumb, rect)) {
        painter.fillPath(shape, theme.colors.surfaceContainerHighestOrSurface());
        // The icon's centre sits 6 above the middle of the tile, leaving more space for the name
        // and count at the bottom.
        ui::paintIcon(painter, ui::NasIcon::folder, QRectF(rect.center() - QPointF(28, 34), QSizeF(56, 56)), theme.colors.primary);
    }
    // Darkens towards the bottom, over cover and placeholder alike, so the white text stays
    // readable on a bright picture.
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 199));
    painter.fillPath(shape, shade);
    ui::paintIcon(painter, ui::NasIcon::folder, QRectF(rect.left() + 8, rect.top() + 8, 18, 18), Qt::white);
    const QFont nameFont = pixelFont(font(), 14, QFont::DemiBold), countFont = pixelFont(font(), 11, QFont::Normal);
    const double width = rect.width() - 20;
    // The text is stacked up from the bottom edge: in a tile 180 high the count takes 158 to 174
    // and the name 138 to 158.
    const QRectF countBox(rect.left() + 10, rect.bottom() - 22, width, 16);
    const QRectF nameBox(rect.left() + 10, countBox.top() - 20, width, 20);
    painter.setPen(Qt::white);
    painter.setFont(nameFont);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(nameFont).elidedText(folder.name, Qt::ElideRight, int(width)));
    painter.setFont(countFont);
    painter.setPen(QColor(255, 255, 255, 210));
    painter.drawText(countBox, Qt::AlignLeft | Qt::AlignVCenter,
                     countedText(QStringLiteral("video.media.folderCount"), folder.count));
}

void VideoMediaCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// The distances are not needed, since painting reads the scroll bar's value and the whole viewport
// is redrawn. Thumbnails are synced first so that ensureTiles does not start jobs for entries that
// have just left the view.
void VideoMediaCanvas::scrollContentsBy(int, int) {
    syncThumbnails();
    ensureTiles();
    placeSpinner();
    viewport()->update();
    emit scrolled();
}

void VideoMediaCanvas::mousePressEvent(QMouseEvent* event) {
    _pressPos = event->position().toPoint();
    // Each press starts afresh, otherwise one long press would block all later taps.
    _longPressed = false;
    QAbstractScrollArea::mousePressEvent(event);
}

void VideoMediaCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !_longPressed) {
        const int cell = _layout.cellAt(QPointF(event->position().x(), event->position().y() + verticalScrollBar()->value()));
        if (cell >= 0) {
            const VideoMediaCell& hit = _layout.cells[size_t(cell)];
            if (hit.kind == VideoMediaCellKind::item) emit itemTapped(hit.index);
            if (hit.kind == VideoMediaCellKind::folder) emit folderTapped(hit.index);
        }
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void VideoMediaCanvas::contextMenuEvent(QContextMenuEvent* event) {
    const int cell = _layout.cellAt(QPointF(event->pos().x(), event->pos().y() + verticalScrollBar()->value()));
    if (cell >= 0) requestMenu(cell, event->globalPos());
}

// Shared by the long press and the context menu event. The cell must be a valid index, which both
// callers check; titles, gaps and the like emit nothing.
void VideoMediaCanvas::requestMenu(int cell, QPoint globalPos) {
    const VideoMediaCell& hit = _layout.cells[size_t(cell)];
    if (hit.kind == VideoMediaCellKind::item) emit itemMenuRequested(hit.index, globalPos);
    if (hit.kind == VideoMediaCellKind::folder) emit folderMenuRequested(hit.index, globalPos);
}

}  // namespace nas

#include "moc_video_media_canvas.cpp"
