/*
 * Paints one tile of the discover grid: poster, badges and star on it, title and year below. The
 * layout comes from one set of metrics per size, compact or full, which the rectangle helpers and
 * the painting share. Painting goes from back to front, so the order of the steps decides what
 * covers what. The row's data is read from the model at each paint; the card keeps no copy.
 */
#include "features/discover/browse_card.h"

#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_card_values.h"
#include "features/discover/discover_grid.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace nas::discover {

namespace {

constexpr QRgb kAmber = 0xFFFFC107;
constexpr int kPosterRadius = 8;

QFont pixelFont(const QWidget* view, double px, bool semiBold) {
    QFont f = view->font();
    // Rounds to whole pixels, 12.5 to 13 and 10.5 to 11, and stays at 1 or more because Qt rejects
    // a pixel size of 0.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    if (semiBold) f.setWeight(QFont::DemiBold);
    return f;
}

// A small label on the poster: white text of 10 px on a chip of its colour.
QRect paintSmallLabel(QPainter& p, const QWidget* view, const QPoint& anchor, bool alignRight, const QString& text, const QColor& fill) {
    // `anchor` is the chip's upper left corner, or its upper right one with `alignRight`; the text
    // is measured first to find the left edge.
    const QFont font = pixelFont(view, 10, true);
    const QSizeF size = ui::pictureChipSize(text, font);
    const QPointF at = alignRight ? QPointF(anchor.x() - size.width(), anchor.y()) : QPointF(anchor);
    return ui::paintPictureChip(p, at, text, fill, font).toAlignedRect();
}

// A title not owned gets its state as a text label, an owned one a round check mark in the same
// corner.
void paintBadge(QPainter& p, const QWidget* view, const QRect& poster, const StateBadge& badge) {
    const QPoint corner = poster.topLeft() + QPoint(6, 6);
    if (!badge.owned) {
        paintSmallLabel(p, view, corner, false, dtr(badge.labelKey), QColor::fromRgba(badge.color));
        return;
    }
    const QRectF circle(corner, QSizeF(20, 20));
    p.setPen(QPen(QColor(255, 255, 255, 178), 1));
    p.setBrush(QColor::fromRgba(badge.color));
    // Half a pixel in on each side, so that the outline of width 1 stays inside the 20 by 20 area.
    p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    ui::paintIcon(p, ui::NasIcon::check, QRectF(circle.center() - QPointF(6.5, 6.5), QSizeF(13, 13)), Qt::white);
}

}  // namespace

// The text block must hold what paint() draws below the poster. Full size: a gap of 4, two title
// lines of 18 and a year line of 17 make 57 of 62. Compact: 4, 15 and 14 make 33 of 34. Larger
// fonts or more lines need a higher block.
BrowseCard::Metrics BrowseCard::metricsFor(bool compact) {
    return compact ? Metrics{34, 26, 17, 1, 12.5, 10.5} : Metrics{62, 32, 20, 2, 15, 12.5};
}

QRect BrowseCard::posterRect(const QRect& cell, bool compact) { return cell.adjusted(0, 0, 0, -metricsFor(compact).textBlock); }

QRect BrowseCard::starRect(const QRect& cell, bool compact) {
    const QRect poster = posterRect(cell, compact);
    const int size = metricsFor(compact).starButton;
    // QRect::right() is the last column inside, so 5 pixels stay free: on a poster spanning
    // columns 0 to 159 a star of 32 covers 123 to 154.
    return QRect(poster.right() - size - 4, poster.bottom() - size - 4, size, size);
}

double BrowseCard::pictureRadius() const { return kPosterRadius; }

// The same area as posterRect, in fractions of a pixel; change both together, or the prepared
// picture and what is painted on it drift apart.
QRectF BrowseCard::pictureRect(const QRectF& cell) const { return cell.adjusted(0, 0, 0, -metricsFor(_compact).textBlock); }

void BrowseCard::paint(QPainter& p, const QModelIndex& index, const ui::NasTileCell& tile) const {
    const auto* model = qobject_cast<const DiscoverGridModel*>(index.model());
    if (!model) return;
    const Json& row = model->rowAt(index.row());
    const Metrics m = metricsFor(_compact);
    const auto& colors = ui::nasTheme(_view).colors;
    const QRect cell = tile.rect.toRect();
    const QRect poster = posterRect(cell, _compact);
    p.setRenderHint(QPainter::Antialiasing);
    if (ui::paintCellPicture(p, tile, pictureRect(tile.rect))) {
        // The poster cut to its area and rounded on a worker.
    } else if (tile.image) {
        QPainterPath clip;
        clip.addRoundedRect(poster, kPosterRadius, kPosterRadius);
        // Cover fit, drawn scaled from the decoded poster (never rescaled into a copy per paint).
        const QImage& image = *tile.image;
        // The larger ratio fills both directions. For a poster of 160 by 240 and an image of 500
        // by 600 the ratios are 0.32 and 0.4; 0.4 wins, 400 by 600 of the image is shown, and 50
        // is cut off at the left and right.
        const double scale = std::max(double(poster.width()) / image.width(), double(poster.height()) / image.height());
        const QSizeF shown(poster.width() / scale, poster.height() / scale);
        const QRectF source(QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
        // The clip is undone by the restore, since the text painted later lies outside it.
        p.save();
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(poster), image, source);
        p.restore();
    } else {
        ui::fillRoundedRect(p, poster, kPosterRadius, QColor(0, 0, 0, 31));
        // The broken picture needs both an address and a failed load; a title without a poster, or
        // one still loading, shows the film icon.
        const bool hasPoster = !index.data(ui::kNasTileThumbRole).toString().isEmpty();
        const ui::NasIcon icon = hasPoster && tile.failed ? ui::NasIcon::brokenImage : ui::NasIcon::movie;
        ui::paintIcon(p, icon, QRectF(poster.center() - QPointF(18, 18), QSizeF(36, 36)), colors.onSurfaceVariantOrOnSurface());
    }
    // Before the badges and the star, so the lightening does not wash over them.
    if (tile.hovered) ui::fillRoundedRect(p, poster, kPosterRadius, QColor(255, 255, 255, 24));

    if (!_compact) {
        paintBadge(p, _view, poster, stateBadgeOf(row));
        // A missing rating and a rating of 0 both leave the label out; 7 is shown as 7.0.
        if (const QVariant rating = index.data(DiscoverGridModel::RatingRole); rating.isValid() && rating.toDouble() > 0) {
            const double score = rating.toDouble();
            paintSmallLabel(p, _view, QPoint(poster.right() - 5, poster.top() + 6), true,
                            QStringLiteral("★ ") + QString::number(score, 'f', 1), QColor::fromRgba(ratingColor(score)));
        }
    }
    if (rowId(row)) {
        // `value` throws on anything but an object, hence the test before it. Comparing with a
        // JSON true means that 1 or a text counts as not favorited.
        const bool favorited = row.is_object() && row.value("favorited", Json(false)) == Json(true);
        const QRect star = starRect(cell, _compact);
        ui::fillRoundedRect(p, star, star.width() / 2.0, QColor(0, 0, 0, 110));
        // Centres the icon in its button: (32 - 20) / 2 = 6, or 4.5 when compact.
        const double inset = (star.width() - m.starIcon) / 2.0;
        ui::paintIcon(p, favorited ? ui::NasIcon::starFilled : ui::NasIcon::star, QRectF(star).adjusted(inset, inset, -inset, -inset),
                      favorited ? QColor::fromRgba(kAmber) : QColor(Qt::white));
    }

    const QFont titleFont = pixelFont(_view, m.titlePx, true);
    const int lineHeight = int(std::ceil(m.titlePx * 1.18));
    const int textWidth = cell.width() - 4;
    int y = poster.bottom() + 5;
    p.setFont(titleFont);
    p.setPen(colors.onSurface);
    for (const QString& line : ui::elidedLines(rowText(row, "title"), titleFont, textWidth, m.titleLines)) {
        p.drawText(QRect(cell.left() + 2, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        // Moves on per line drawn, so the year sits right under a title that needs fewer lines
        // than allowed.
        y += lineHeight;
    }
    if (const QString date = rowText(row, "release_date"); !date.isEmpty()) {
        p.setFont(pixelFont(_view, m.yearPx, true));
        p.setPen(ui::withOpacity(colors.onSurface, 0.92));
        // The part before the first hyphen: 2024-05-17 gives 2024, and a date without hyphens is
        // shown whole.
        p.drawText(QRect(cell.left() + 2, y, textWidth, int(std::ceil(m.yearPx * 1.3))), Qt::AlignLeft | Qt::AlignVCenter,
                   date.section(QLatin1Char('-'), 0, 0));
    }
}

}  // namespace nas::discover
