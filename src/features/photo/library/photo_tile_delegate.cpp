#include "features/photo/library/photo_tile_delegate.h"

#include "features/photo/library/photo_timeline_model.h"
#include "features/photo/memories/photo_on_this_day_page.h"
#include "features/photo/shared/photo_media.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/paint/banded_image.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/theme/style_scope.h"

#include <QDateTime>
#include <QPainter>

namespace nas {
namespace {

// Dark enough for white words over a white picture (5.6:1) as painted in 8 bits, not only as computed.
const QColor kBadgeFill(0, 0, 0, 150);
const QColor kTileBase(0x16, 0x1C, 0x22);

// A small white text (with an optional leading icon) on a dark, half-transparent box; `anchor` is the corner
// the badge sits in.
// A picture chip (its room around the words and its fill dark enough for white words over any picture), with an
// icon before the words where it has one.
void paintBadge(QPainter& painter, const QRectF& cell, Qt::Alignment anchor, const QString& text, ui::NasIcon icon = ui::NasIcon::none) {
    QFont f = painter.font();
    f.setPixelSize(10);
    const double iconWidth = icon == ui::NasIcon::none ? 0 : 13;
    const QSizeF words = ui::pictureChipSize(text, f);
    const double w = words.width() + iconWidth, h = words.height();
    const double x = (anchor & Qt::AlignRight) ? cell.right() - 4 - w : cell.left() + 4;
    const double y = (anchor & Qt::AlignBottom) ? cell.bottom() - 4 - h : cell.top() + 4;
    if (icon == ui::NasIcon::none) {
        ui::paintPictureChip(painter, QPointF(x, y), text, kBadgeFill, f);
        return;
    }
    const QRectF box(x, y, w, h);
    ui::paintRoundedBox(painter, box, 4, ui::pictureChipFill(kBadgeFill), Qt::transparent);
    ui::paintIcon(painter, icon, QRectF(box.left() + 5, box.center().y() - 6, 12, 12), Qt::white);
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(QPointF(x + iconWidth, y), words), Qt::AlignCenter, text);
}

void paintSpinner(QPainter& painter, const QRectF& cell, const QColor& color) {
    QPen pen(color, 3);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring(cell.center().x() - 12, cell.center().y() - 12, 24, 24);
    painter.drawArc(ring, 90 * 16, -270 * 16);
}

}  // namespace

ui::NasTileMetrics photoSquareTiles(int width, int columns, QMargins padding, double spacing) {
    ui::NasTileMetrics m;
    m.padding = padding;
    m.spacing = spacing;
    m.columns = std::max(1, columns);
    const double usable = std::max(1, width - padding.left() - padding.right());
    m.cellWidth = m.cellHeight = std::max(1.0, (usable - (m.columns - 1) * spacing) / m.columns);
    return m;
}

const QImage& PhotoTileDelegate::composedTile(const PhotoItem& item, const QImage& picture, QSize pixels, double dpr) const {
    const QString key = QStringLiteral("%1:%2@%3x%4@%5").arg(item.id).arg(picture.cacheKey()).arg(pixels.width()).arg(pixels.height()).arg(dpr);
    if (const QImage* hit = _composed.object(key)) return *hit;
    QImage tile(pixels, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter p(&tile);
        p.scale(dpr, dpr);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setFont(_host->font());
        const QRectF box(QPointF(0, 0), QSizeF(pixels) / dpr);
        // The picture is already cut to the cell with rounded corners: at the cell's size it is copied, one made
        // for an earlier size is scaled until the new one is there.
        if (picture.size() == pixels) ui::drawImageInBands(p, QPointF(0, 0), picture);
        else p.drawImage(box, picture);
        paintItemBadges(p, box, item);
    }
    tile.setDevicePixelRatio(dpr);
    // The cache counts bytes; a picture larger than all of it is only kept for this one paint.
    const qsizetype cost = qsizetype(tile.width()) * tile.height() * 4;
    if (cost > _composed.maxCost()) {
        _uncached = std::move(tile);
        return _uncached;
    }
    auto* stored = new QImage(std::move(tile));
    _composed.insert(key, stored, cost);
    return *stored;
}

void PhotoTileDelegate::paintItemBadges(QPainter& painter, const QRectF& r, const PhotoItem& item) const {
    if (isVideoItem(item)) {
        const double s = std::min(44.0, r.width() / 3);
        ui::paintIcon(painter, ui::NasIcon::playCircle, QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), QColor(255, 255, 255, 220));
        paintBadge(painter, r, Qt::AlignBottom | Qt::AlignRight, ui::formatDurationMs(item.durationMs.value_or(0)));
    }
    if (isLiveItem(item)) paintBadge(painter, r, Qt::AlignTop | Qt::AlignLeft, nas::tr(QStringLiteral("photo.media.live")), ui::NasIcon::motionPhoto);
    paintBadge(painter, r, Qt::AlignBottom | Qt::AlignLeft, _monthDay(item.takenAt));
}

QRectF PhotoTileDelegate::favoriteButtonRect(const QRectF& cell) { return QRectF(cell.right() - 30, cell.top() + 4, 26, 26); }

void PhotoTileDelegate::paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const {
    if (!_host) return;
    const ui::NasColorScheme& c = ui::nasTheme(_host).colors;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(_host->font());
    if (_model->isSpinnerRow(index.row())) {
        paintSpinner(painter, cell.rect, c.primary);
        return;
    }
    if (index.row() >= _model->visibleCount()) return;
    const PhotoItem& item = _model->visibleAt(index.row());
    // Whole device pixels: the composed picture is then copied, not resampled.
    const double dpr = painter.device()->devicePixelRatioF();
    _composed.setMaxCost(kComposedScreens * qsizetype(painter.device()->width() * dpr) * qsizetype(painter.device()->height() * dpr) * 4);
    const QRectF r = ui::cellPictureRect(cell.rect, dpr);
    // A device that keeps what is drawn rather than pixels gets the tile painted whole, its badges as text and icons.
    if (cell.picture && ui::paintsPixels(painter)) {
        ui::drawImageInBands(painter, r.topLeft(), composedTile(item, *cell.picture, (r.size() * dpr).toSize(), dpr));
    } else {
        if (cell.picture) painter.drawImage(r, *cell.picture);
        else ui::paintRoundedBox(painter, r, kRadius, kTileBase, Qt::transparent);
        if (!cell.picture && cell.failed)
            ui::paintIcon(painter, ui::NasIcon::brokenImage, QRectF(r.center().x() - 14, r.center().y() - 14, 28, 28), QColor(0x9B, 0xA6, 0xB2));
        paintItemBadges(painter, r, item);
    }
    if (_isCover && _isCover(item)) {
        QFont f = painter.font();
        f.setPixelSize(10);
        painter.setFont(f);
        const QString text = nas::tr(QStringLiteral("photo.album.coverBadge"));
        const QRectF box(r.left() + 4, r.top() + 4, painter.fontMetrics().horizontalAdvance(text) + 12, 18);
        ui::paintRoundedBox(painter, box, 4, c.primary, Qt::transparent);
        painter.setPen(c.onPrimary);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    if (_showFavorite) {
        const QRectF button = favoriteButtonRect(r);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBadgeFill);
        painter.drawEllipse(button);
        const bool favorite = _model->isFavorite(item);
        ui::paintIcon(painter, favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder, button.adjusted(5, 5, -5, -5),
                      favorite ? QColor(0xE5, 0x39, 0x35) : Qt::white);
    }
    if (_model->selecting() && _model->isSelected(item.id)) {
        ui::paintRoundedBox(painter, r, kRadius, QColor(0, 0, 0, 110), Qt::transparent);
        ui::paintRoundedBox(painter, r.adjusted(1, 1, -1, -1), kRadius, Qt::transparent, c.primary);
        ui::paintIcon(painter, ui::NasIcon::checkCircleFilled, QRectF(r.center().x() - 16, r.center().y() - 16, 32, 32), c.primary);
    } else if (cell.hovered) {
        ui::paintRoundedBox(painter, r, kRadius, QColor(255, 255, 255, 24), Qt::transparent);
    }
}

}  // namespace nas
