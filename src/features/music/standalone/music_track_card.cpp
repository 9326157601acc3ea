#include "features/music/standalone/music_track_card.h"

#include "features/music/standalone/music_track_actions.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/color_scheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace nas::music {
namespace {

constexpr double kInset = 4;

void paintRoundButton(QPainter& painter, const QRectF& box, ui::NasIcon icon, double iconSize, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 128));
    painter.drawEllipse(box);
    const QSizeF glyph(iconSize, iconSize);
    ui::paintIcon(painter, icon, QRectF(box.center() - QPointF(iconSize / 2, iconSize / 2), glyph), color);
}

}  // namespace

QRectF MusicTrackCard::favoriteRect(const QRectF& cell) {
    return {cell.left() + kInset, cell.top() + kInset, kRoundButton, kRoundButton};
}

QRectF MusicTrackCard::moreRect(const QRectF& cell) {
    return {cell.left() + cell.width() - kInset - kRoundButton, cell.top() + kInset, kRoundButton, kRoundButton};
}

QRectF MusicTrackCard::playRect(const QRectF& cell) {
    const QPointF centre = coverRect(cell).center();
    return {centre.x() - kPlayButton / 2, centre.y() - kPlayButton / 2, kPlayButton, kPlayButton};
}

MusicTrackCard::Part MusicTrackCard::partAt(const QRectF& cell, const QPointF& pos, const MusicTrackCardFlags& flags) {
    if (favoriteShown(flags) && favoriteRect(cell).contains(pos)) return Part::favorite;
    if (moreShown(flags) && moreRect(cell).contains(pos)) return Part::more;
    return Part::card;
}

void MusicTrackCard::paint(QPainter& painter, const QRectF& cell, const MusicTrack& track, const MusicTrackCardFlags& flags,
                           const QImage* cover, const ui::NasColorScheme& colors, const QFont& base) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = coverRect(cell);
    QPainterPath rounded;
    rounded.addRoundedRect(square, kCornerRadius, kCornerRadius);
    painter.save();
    painter.setClipPath(rounded);
    if (track.hasCover && cover && !cover->isNull()) {
        const QSizeF scaled = QSizeF(cover->size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(square.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), *cover);
    } else {
        painter.fillRect(square, colors.surfaceContainerHighestOrSurface());
        ui::paintIcon(painter, ui::NasIcon::musicNote, QRectF(square.center() - QPointF(17, 17), QSizeF(34, 34)),
                      colors.onSurfaceVariantOrOnSurface());
    }
    if (flags.hovered) painter.fillRect(square, QColor(0, 0, 0, 71));
    painter.restore();

    if (playShown(flags)) {
        const bool pausing = flags.isCurrent && flags.isPlaying;
        paintRoundButton(painter, playRect(cell), pausing ? ui::NasIcon::pause : ui::NasIcon::playArrow, 22, Qt::white);
    }
    if (favoriteShown(flags)) {
        paintRoundButton(painter, favoriteRect(cell), flags.isFavorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder, 16,
                         flags.isFavorite ? QColor(0xff, 0x52, 0x52) : QColor(Qt::white));
    }
    if (moreShown(flags)) paintRoundButton(painter, moreRect(cell), ui::NasIcon::moreHoriz, 16, Qt::white);

    QFont title(base);
    title.setPixelSize(14);
    title.setWeight(flags.isCurrent ? QFont::Bold : QFont::Medium);
    QFont sub(base);
    sub.setPixelSize(12);
    const QFontMetricsF titleMetrics(title), subMetrics(sub);
    const double top = square.bottom() + kTextGap;
    painter.setFont(title);
    painter.setPen(flags.isCurrent ? colors.primary : colors.onSurface);
    painter.drawText(QRectF(cell.left(), top, cell.width(), titleMetrics.height()), Qt::AlignCenter,
                     titleMetrics.elidedText(track.title, Qt::ElideRight, cell.width()));
    const QString subtitle = musicTrackSubtitle(track);
    if (!subtitle.isEmpty()) {
        painter.setFont(sub);
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        painter.drawText(QRectF(cell.left(), top + titleMetrics.height() + 2, cell.width(), subMetrics.height()), Qt::AlignCenter,
                         subMetrics.elidedText(subtitle, Qt::ElideRight, cell.width()));
    }
    painter.restore();
}

}  // namespace nas::music
