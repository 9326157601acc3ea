/*
 * Draws one track card and tells which part of it a point hits, keeping no state of its own. The
 * slow work is done ahead of painting: `caption` elides and lays out the text and `roundedCover`
 * cuts the picture, and `paint` then only puts the results in place. Painting and hit testing
 * share the same rectangles and the same visibility rules, so a change to either moves the drawn
 * button and its click area together.
 */
#include "features/music/standalone/music_track_card.h"

#include "features/music/standalone/music_track_actions.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/color_scheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace nas::music {
namespace {

constexpr double kInset = 4;

// Draws a half-transparent black disc that fills the box, with the icon centred on it: a 16 pixel
// icon in a 28 pixel box leaves 6 pixels on each side. The pen is turned off because it would add
// an outline to the disc.
void paintRoundButton(QPainter& painter, const QRectF& box, ui::NasIcon icon, double iconSize, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 128));
    painter.drawEllipse(box);
    const QSizeF glyph(iconSize, iconSize);
    ui::paintIcon(painter, icon, QRectF(box.center() - QPointF(iconSize / 2, iconSize / 2), glyph), color);
}

}  // namespace

MusicTrackCardFonts::MusicTrackCardFonts(const QFont& base) : title(base), current(base), subtitle(base) {
    title.setPixelSize(14);
    title.setWeight(QFont::Medium);
    current.setPixelSize(14);
    current.setWeight(QFont::Bold);
    subtitle.setPixelSize(12);
    // Measured after the sizes are set, since the metrics describe the font as it is at this
    // moment. The height of the normal title also places the subtitle under a bold current title.
    titleHeight = QFontMetricsF(title).height();
    subtitleHeight = QFontMetricsF(subtitle).height();
}

MusicTrackCaption MusicTrackCard::caption(const MusicTrack& track, int width, bool isCurrent, const MusicTrackCardFonts& fonts) {
    const auto line = [width](const QString& text, const QFont& font) {
        // The font that measures the text must be the one that draws it, or the elided line could
        // end up wider than the card.
        QStaticText prepared(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
        // Without this, Qt would guess the format and could render a title that contains tags as
        // rich text.
        prepared.setTextFormat(Qt::PlainText);
        prepared.prepare(QTransform(), font);
        return prepared;
    };
    const QString subtitle = musicTrackSubtitle(track);
    // The current track's title is bold and therefore elided on its own measure. A blank subtitle
    // stays a default QStaticText, which `paint` recognises by its empty text.
    return {line(track.title, isCurrent ? fonts.current : fonts.title), subtitle.isEmpty() ? QStaticText() : line(subtitle, fonts.subtitle)};
}

QImage MusicTrackCard::roundedCover(const QImage& image, int side, qreal devicePixelRatio) {
    // Works in device pixels: a side of 128 at a ratio of 1.5 gives 192 pixels and a corner radius
    // of 12. At least one pixel is kept, because a painter cannot start on an empty image.
    const int pixels = std::max(1, int(side * devicePixelRatio));
    QImage out(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, pixels, pixels), kCornerRadius * devicePixelRatio, kCornerRadius * devicePixelRatio);
    painter.setClipPath(rounded);
    // Scales until the shorter side fills the square and centres the rest, so the overhang is cut
    // evenly. A 400x200 cover for 100 pixels becomes 200x100 and is drawn from x = -50.
    const QSizeF scaled = QSizeF(image.size()).scaled(QSizeF(pixels, pixels), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(QPointF((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2), scaled), image);
    painter.end();
    // Set only after drawing. With the ratio set earlier, the painter would scale the coordinates
    // above a second time.
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

QRectF MusicTrackCard::favoriteRect(const QRectF& cell) {
    return {cell.left() + kInset, cell.top() + kInset, kRoundButton, kRoundButton};
}

QRectF MusicTrackCard::moreRect(const QRectF& cell) {
    // Mirrors the heart's inset on the right: in a cell 128 wide starting at 0, the button spans
    // 96 to 124.
    return {cell.left() + cell.width() - kInset - kRoundButton, cell.top() + kInset, kRoundButton, kRoundButton};
}

QRectF MusicTrackCard::playRect(const QRectF& cell) {
    const QPointF centre = coverRect(cell).center();
    return {centre.x() - kPlayButton / 2, centre.y() - kPlayButton / 2, kPlayButton, kPlayButton};
}

// The play button has no part of its own, so a point on it counts as the card, and so does a point
// outside the cell. The heart is tested first and wins where a cell under 64 wide makes the two
// buttons overlap.
MusicTrackCard::Part MusicTrackCard::partAt(const QRectF& cell, const QPointF& pos, const MusicTrackCardFlags& flags) {
    if (favoriteShown(flags) && favoriteRect(cell).contains(pos)) return Part::favorite;
    if (moreShown(flags) && moreRect(cell).contains(pos)) return Part::more;
    return Part::card;
}

void MusicTrackCard::paint(QPainter& painter, const QRectF& cell, const MusicTrack& track, const MusicTrackCardFlags& flags,
                           const QImage* cover, const MusicTrackCaption& caption, const ui::NasColorScheme& colors,
                           const MusicTrackCardFonts& fonts) {
    // Paired with the restore at the end, so that font, pen, brush and hints do not carry over to
    // whatever is painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = coverRect(cell);
    QPainterPath rounded;
    rounded.addRoundedRect(square, kCornerRadius, kCornerRadius);
    // A cover is ignored when the track says it has none. A missing or null image falls back to
    // the note placeholder, so a card can be painted before its cover is there.
    if (track.hasCover && cover && !cover->isNull()) {
        painter.drawImage(square, *cover);
    } else {
        painter.fillPath(rounded, colors.surfaceContainerHighestOrSurface());
        ui::paintIcon(painter, ui::NasIcon::musicNote, QRectF(square.center() - QPointF(17, 17), QSizeF(34, 34)),
                      colors.onSurfaceVariantOrOnSurface());
    }
    if (flags.hovered) painter.fillPath(rounded, QColor(0, 0, 0, 71));

    if (playShown(flags)) {
        // Only the current track while it plays gets the pause icon; hovering any other card
        // offers play.
        const bool pausing = flags.isCurrent && flags.isPlaying;
        paintRoundButton(painter, playRect(cell), pausing ? ui::NasIcon::pause : ui::NasIcon::playArrow, 22, Qt::white);
    }
    if (favoriteShown(flags)) {
        paintRoundButton(painter, favoriteRect(cell), flags.isFavorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder, 16,
                         flags.isFavorite ? QColor(0xff, 0x52, 0x52) : QColor(Qt::white));
    }
    if (moreShown(flags)) paintRoundButton(painter, moreRect(cell), ui::NasIcon::moreHoriz, 16, Qt::white);

    const double top = square.bottom() + kTextGap;
    const auto centred = [&cell](const QStaticText& text) { return cell.left() + (cell.width() - text.size().width()) / 2; };
    // Must be the font the caption was laid out with, so `flags.isCurrent` has to match the value
    // passed to `caption`.
    painter.setFont(flags.isCurrent ? fonts.current : fonts.title);
    painter.setPen(flags.isCurrent ? colors.primary : colors.onSurface);
    painter.drawStaticText(QPointF(centred(caption.title), top), caption.title);
    if (!caption.subtitle.text().isEmpty()) {
        painter.setFont(fonts.subtitle);
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        painter.drawStaticText(QPointF(centred(caption.subtitle), top + fonts.titleHeight + 2), caption.subtitle);
    }
    painter.restore();
}

}  // namespace nas::music
