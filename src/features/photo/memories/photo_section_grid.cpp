/*
 * Lays out titled blocks of square tiles by arithmetic, paints the exposed part and turns clicks
 * into a section and tile number. relayout() fixes the column count and the top of each section,
 * and the geometry methods, hit testing and painting all read those two. Each paint first lets
 * syncThumbnails() match the held thumbnails to the visible area, then draws from them. A finished
 * load stores its image under the tile's key and asks for a repaint of that tile. Whatever changes
 * the sections, the columns or the width has to go through relayout() before the geometry is used.
 */
#include "features/photo/memories/photo_section_grid.h"

#include "features/photo/memories/photo_memory_widgets.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/theme/style_scope.h"

#include <QUrl>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace nas {

PhotoSectionGrid::PhotoSectionGrid(ui::NasImageLoader& loader, QMap<QString, QString> headers, Look look, QWidget* parent)
    : QWidget(parent), _loader(loader), _headers(std::move(headers)), _look(look) {
    // The height follows from the width, so a layout has to ask heightForWidth() instead of
    // stretching the grid vertically.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

PhotoSectionGrid::~PhotoSectionGrid() = default;

void PhotoSectionGrid::setSections(std::vector<PhotoGridSection> sections) {
    _sections = std::move(sections);
    // Thumbnails are keyed by position, not by address, so the old ones would appear on the wrong
    // tiles of the new sections.
    _thumbs.clear();
    relayout();
}

void PhotoSectionGrid::setColumns(std::function<int()> columns) {
    _columnsFor = std::move(columns);
    relayout();
}

// The edge of a square tile once the gaps between columns are taken off: 368 pixels with 3 columns
// and a spacing of 4 give (368 - 8) / 3 = 120. At least 1, so that the divisions in tileAt() stay
// valid in a very narrow widget.
double PhotoSectionGrid::cellEdge(int width) const {
    return std::max(1.0, (width - (_columns - 1) * _look.spacing) / double(_columns));
}

int PhotoSectionGrid::sectionHeight(int section, int width) const {
    const int tiles = int(_sections[size_t(section)].tiles.size());
    // Rounds up to whole rows: 7 tiles in 3 columns give (7 + 2) / 3 = 3. With an edge of 120 and
    // the default look the section is 40 + (360 + 8) + 16 = 424 pixels high, and one without tiles
    // 40 + 16 = 56.
    const int rows = (tiles + _columns - 1) / _columns;
    const double edge = cellEdge(width);
    const int grid = rows > 0 ? int(std::ceil(rows * edge + (rows - 1) * _look.spacing)) : 0;
    return _look.headingHeight + grid + _look.sectionGap;
}

int PhotoSectionGrid::heightForWidth(int width) const {
    int total = 0;
    for (int s = 0; s < int(_sections.size()); ++s) total += sectionHeight(s, width);
    return total;
}

// Falls back to a width of 400 while the widget has none.
QSize PhotoSectionGrid::sizeHint() const { return {400, heightForWidth(width() > 0 ? width() : 400)}; }

void PhotoSectionGrid::relayout() {
    // The columns come first because the section heights below depend on them. At least 1, since
    // the count is a divisor; 3 until a function is set.
    _columns = std::max(1, _columnsFor ? _columnsFor() : 3);
    _tops.clear();
    int top = 0;
    for (int s = 0; s < int(_sections.size()); ++s) {
        _tops.push_back(top);
        top += sectionHeight(s, width());
    }
    // The minimum height is what makes a surrounding scroll area scroll instead of squeezing the
    // grid.
    setMinimumHeight(top);
    updateGeometry();
    update();
}

void PhotoSectionGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

QRect PhotoSectionGrid::headingRect(int section) const {
    // An index out of range gives an empty rectangle, which contains and intersects nothing, so
    // callers need no check of their own.
    if (section < 0 || section >= int(_tops.size())) return {};
    return QRect(0, _tops[size_t(section)], width(), _look.headingHeight);
}

QRect PhotoSectionGrid::tileRect(int section, int tile) const {
    if (section < 0 || section >= int(_tops.size()) || tile < 0 || tile >= int(_sections[size_t(section)].tiles.size())) return {};
    const double edge = cellEdge(width());
    const double x = (tile % _columns) * (edge + _look.spacing);
    const double y = _tops[size_t(section)] + _look.headingHeight + (tile / _columns) * (edge + _look.spacing);
    // Edges can be fractions, so the rectangle grows outwards to whole pixels. At a width of 360
    // with 3 columns the edge is 117.33; tile 4 is in column 1, spans 121.33 to 238.67 and becomes
    // 118 pixels wide from x = 121.
    return QRectF(x, y, edge, edge).toAlignedRect();
}

std::pair<int, int> PhotoSectionGrid::tileAt(const QPoint& pos) const {
    // Finds the first section that starts below the position; the one before it is the section
    // hit. With tops 0 and 424, y = 430 gives section 1. No sections, or a position above the
    // first, leaves the search at the beginning.
    const auto after = std::upper_bound(_tops.begin(), _tops.end(), pos.y());
    if (after == _tops.begin()) return {-1, -1};
    const int section = int(after - _tops.begin()) - 1;
    const double edge = cellEdge(width());
    const double y = pos.y() - _tops[size_t(section)] - _look.headingHeight;
    // A negative y lies in the heading. Both are tested before the division, as truncation would
    // turn a small negative value into row or column 0.
    if (y < 0 || pos.x() < 0) return {-1, -1};
    const int row = int(y / (edge + _look.spacing)), column = int(pos.x() / (edge + _look.spacing));
    // Without this a position right of the last column would count as the first tile of the next
    // row.
    if (column >= _columns) return {-1, -1};
    const int tile = row * _columns + column;
    // Rules out the gaps between tiles and places past the last tile, for which tileRect() is
    // empty.
    if (!tileRect(section, tile).contains(pos)) return {-1, -1};
    return {section, tile};
}

void PhotoSectionGrid::setHoldAll(bool all) {
    _holdAll = all;
    // Starts the loads at once, without waiting for a paint. Once switched off, the next paint
    // drops the tiles out of view.
    if (all) syncThumbnails(rect());
    update();
}

// Also true while nothing is held, as before the first paint.
bool PhotoSectionGrid::settled() const {
    for (const auto& [key, thumb] : _thumbs)
        if (thumb.image.isNull() && !thumb.failed) return false;
    return true;
}

bool PhotoSectionGrid::thumbnailShown(int section, int tile) const {
    const auto it = _thumbs.find({section, tile});
    return it != _thumbs.end() && !it->second.image.isNull();
}

// Holds a load for every tile that touches `visible` and drops the others.
void PhotoSectionGrid::syncThumbnails(const QRect& visible) {
    // The wanted entries are collected in a new map; those left behind in _thumbs go, with their
    // tickets, when it is replaced at the end.
    std::map<Key, Thumb> kept;
    for (int s = 0; s < int(_sections.size()); ++s) {
        const int top = _tops[size_t(s)];
        if (top > visible.bottom()) break;
        if (top + sectionHeight(s, width()) < visible.top()) continue;
        const auto& tiles = _sections[size_t(s)].tiles;
        for (int t = 0; t < int(tiles.size()); ++t) {
            if (!tileRect(s, t).intersects(visible)) continue;
            const Key key{s, t};
            if (auto it = _thumbs.find(key); it != _thumbs.end()) {
                // A tile still in view keeps its image, its scaled copy and a running load, so
                // scrolling doesn't request it again.
                kept.emplace(key, std::move(it->second));
                continue;
            }
            Thumb& thumb = kept[key];
            if (tiles[size_t(t)].url.isEmpty()) {
                // A tile without an address counts as failed, so it gets the failed icon and
                // doesn't keep settled() waiting.
                thumb.failed = true;
                continue;
            }
            QPointer<PhotoSectionGrid> self(this);
            thumb.ticket = _loader.load(QUrl(tiles[size_t(t)].url), _headers, _look.decodeWidth, [self, key](const QImage& image) {
                if (!self) return;
                // Looked up by key each time, since entries move to a new map on every sync and a
                // captured reference would not last. An entry that is gone means the tile left the
                // view.
                const auto it = self->_thumbs.find(key);
                if (it == self->_thumbs.end()) return;
                it->second.image = image;
                // paintTile() compares only sizes, so a scaled copy of an earlier image would
                // otherwise be drawn again.
                it->second.fitted = QPixmap();
                it->second.failed = image.isNull();
                // During a paint the tiles are drawn right after the sync, so no further repaint
                // is needed.
                if (!self->_painting) self->update(self->tileRect(key.first, key.second));
            });
        }
    }
    // A cache hit has answered inside load(), before the entry moved into `kept`: read it from the cache.
    for (auto& [key, thumb] : kept)
        if (thumb.image.isNull() && !thumb.failed && !thumb.ticket) {
            const QString& url = _sections[size_t(key.first)].tiles[size_t(key.second)].url;
            thumb.image = _loader.cached(QUrl(url), _look.decodeWidth);
            thumb.failed = thumb.image.isNull();
        }
    _thumbs = std::move(kept);
}

void PhotoSectionGrid::paintEvent(QPaintEvent* event) {
    // Synced against all that is visible, not only the exposed part: a repaint of one tile would
    // otherwise drop the thumbnails of its neighbours.
    QRect visible = _holdAll ? rect() : visibleRegion().boundingRect();
    // A widget that isn't on screen, as when rendered into an image, has no visible region.
    if (visible.isEmpty()) visible = event->rect();
    _painting = true;
    syncThumbnails(visible);
    _painting = false;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect exposed = event->rect();
    QFont title = font();
    title.setPixelSize(15);
    title.setWeight(QFont::DemiBold);
    QFont trailing = font();
    trailing.setPixelSize(12);
    const QColor onSurface = ui::nasTheme(this).colors.onSurface, secondary = ui::nasTextSecondary(this);
    for (int s = 0; s < int(_sections.size()); ++s) {
        const PhotoGridSection& section = _sections[size_t(s)];
        const QRect heading = headingRect(s);
        // Sections run from top to bottom, so the rest lie below the exposed part too.
        if (heading.top() > exposed.bottom()) break;
        if (heading.height() > 0 && heading.intersects(exposed)) {
            painter.setFont(trailing);
            painter.setPen(secondary);
            const int trailingWidth = painter.fontMetrics().horizontalAdvance(section.trailing);
            painter.drawText(heading, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, section.trailing);
            painter.setFont(title);
            painter.setPen(onSurface);
            // The title gets what the trailing text leaves, less a gap of 12: with a width of 360
            // and a trailing text of 60 it is elided at 288.
            const QRect titleBox = heading.adjusted(0, 0, -trailingWidth - 12, 0);
            painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             painter.fontMetrics().elidedText(section.title, Qt::ElideRight, titleBox.width()));
        }
        for (int t = 0; t < int(section.tiles.size()); ++t) {
            const QRect rect = tileRect(s, t);
            if (rect.top() > exposed.bottom()) break;
            if (!rect.intersects(exposed)) continue;
            const auto it = _thumbs.find({s, t});
            paintTile(painter, rect, section.tiles[size_t(t)], it == _thumbs.end() ? nullptr : &it->second);
        }
    }
}

std::pair<QString, int> PhotoSectionGrid::fittedCaption(const QFontMetrics& metrics, const QString& caption, int room) {
    // Eliding at exactly the text's own advance still cuts it (the advance is rounded), so whole text is kept whole.
    const int whole = metrics.horizontalAdvance(caption);
    if (whole <= room) return {caption, whole};
    return {metrics.elidedText(caption, Qt::ElideRight, room), std::max(0, room)};
}

void PhotoSectionGrid::paintTile(QPainter& painter, const QRect& rect, const PhotoGridTile& tile, Thumb* thumb) const {
    const auto& colors = ui::nasTheme(this).colors;
    QPainterPath clip;
    clip.addRoundedRect(rect, _look.radius, _look.radius);
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(rect, colors.surfaceContainerHighestOrSurface());
    if (thumb && !thumb->image.isNull()) {
        // Cover: the photo fills the square, cropped to its middle; scaled once per tile size.
        const qreal ratio = painter.device()->devicePixelRatioF();
        // Scaled in device pixels to stay sharp: a 118 pixel tile at a ratio of 2 needs a 236
        // pixel pixmap. A new tile size or a screen with another ratio makes the sizes differ and
        // the copy is made anew.
        const QSize device = (QSizeF(rect.size()) * ratio).toSize();
        if (thumb->fitted.size() != device) {
            const QRect crop = coverCrop(thumb->image.size(), device).toRect();
            thumb->fitted = QPixmap::fromImage(thumb->image.copy(crop).scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            thumb->fitted.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(rect.topLeft(), thumb->fitted);
    } else if (thumb && thumb->failed) {
        // At most 28 pixels, and 40% of a small tile: 24 in one of 60.
        const double icon = std::min(28.0, rect.width() * 0.4);
        ui::paintIcon(painter, _look.failedIcon, QRectF(rect.center().x() - icon / 2, rect.center().y() - icon / 2, icon, icon),
                      colors.onSurfaceVariantOrOnSurface());
    }
    if (tile.captioned) {
        QFont small = font();
        small.setPixelSize(10);
        const QString caption = fittedCaption(QFontMetrics(small), tile.caption, rect.width() - 20).first;
        const double height = ui::pictureChipSize(caption, small).height();
        ui::paintPictureChip(painter, QPointF(rect.left() + 4, rect.bottom() - 4 - height), caption, QColor(0, 0, 0, 140), small, 1, 3);
    }
    painter.restore();
}

void PhotoSectionGrid::mousePressEvent(QMouseEvent* event) {
    // Another button, or a press beside the tiles, stores {-1, -1}, so the release that follows is
    // no tap.
    _pressed = event->button() == Qt::LeftButton ? tileAt(event->position().toPoint()) : Key{-1, -1};
    QWidget::mousePressEvent(event);
}

void PhotoSectionGrid::mouseReleaseEvent(QMouseEvent* event) {
    const Key released = tileAt(event->position().toPoint());
    const Key pressed = std::exchange(_pressed, Key{-1, -1});
    // A tap needs press and release on the same tile. The test for >= 0 matters because two misses
    // are equal as well.
    if (event->button() == Qt::LeftButton && released.first >= 0 && released == pressed) emit tapped(released.first, released.second);
    QWidget::mouseReleaseEvent(event);
}

}  // namespace nas

#include "moc_photo_section_grid.cpp"
