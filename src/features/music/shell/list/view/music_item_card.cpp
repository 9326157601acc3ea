/*
 * Draws one song or series tile and tells which of its controls lies under a point. paint works
 * from back to front: cover or fallback picture, washes, centre button or wave, corner controls,
 * then the two text lines. The rect functions and the shows... conditions link painting to
 * controlAt, so what is seen is also what can be clicked. Scaled covers, washes and badges are
 * kept in static hashes without a lock, so tiles have to be painted on one thread.
 */
#include "features/music/shell/list/view/music_item_card.h"

#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/wave_spinner.h"
#include "features/music/shell/list/view/music_fallback_pictures.h"
#include "features/music/shell/playlist/view/play_list_cover_grid.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/kept_line.h"
#include "nas_ui/theme/color_scheme.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace nas::music {

QString MusicItemCard::titleText(const MusicListItem& item) { return item.filename.trimmed(); }

QString MusicItemCard::subtitleText(const MusicListItem& item) {
    // A negative song count is shown as 0.
    if (item.isSeries()) return countText("music_song_count", std::max<qint64>(0, item.musicCount));
    const QString artist = item.artist.trimmed(), album = item.album.trimmed();
    if (!artist.isEmpty() && !album.isEmpty()) return artist + QStringLiteral(" · ") + album;
    // One of the two is empty here: the other is shown alone, and with both empty the tile has no
    // subtitle.
    return album.isEmpty() ? artist : album;
}

QString MusicItemCard::badgeLabel(const MusicListItem& item) {
    if (item.isSeries()) return MusicCompatTr::tr(QStringLiteral("series"));
    QString ext = item.ext.trimmed();
    if (ext.isEmpty()) {
        const QString name = item.filename.trimmed();
        const qsizetype dot = name.lastIndexOf(u'.');
        // The name helps out only when the entry has no extension: "song.flac" gives "FLAC", while
        // "track." gives nothing because no text follows the dot.
        if (dot >= 0 && dot < name.size() - 1) ext = name.mid(dot + 1);
    }
    // An extension stored with its dot reads the same as one without: ".mp3" and "mp3" both give
    // "MP3".
    ext.remove(u'.');
    return ext.trimmed().toUpper();
}

// Cover and fallback come from PlayListCoverGrid, so a rule changed there changes these tiles too.
QString MusicItemCard::coverPath(const MusicListItem& item) { return PlayListCoverGrid::coverPathOf(item); }

QString MusicItemCard::fallbackCoverAsset(const MusicListItem& item) { return PlayListCoverGrid::fallbackPictureOf(item); }

// The same rule as musicFilePathOf. Changing only one of them would make the tile and the batch
// actions name different files.
QString MusicItemCard::systemFilePath(const MusicListItem& item) {
    const QString full = item.fullPath.trimmed();
    if (!full.isEmpty()) return full;
    const QString folder = item.path.trimmed(), name = item.filename.trimmed();
    return !folder.isEmpty() && !name.isEmpty() ? folder + u'/' + name : QString();
}

// These boxes are in tile coordinates, measured from the tile's top left corner. The cover is
// square, so the tile width also serves as its height when a box is placed from the bottom or the
// middle.
QRectF MusicItemCard::favoriteRect(double) { return {6, 4, kPill, kPill}; }
QRectF MusicItemCard::moreRect(double tileWidth) { return {tileWidth - 6 - kPill, 4, kPill, kPill}; }
QRectF MusicItemCard::checkRect(double tileWidth) { return {tileWidth - 6 - kCheck, tileWidth - 6 - kCheck, kCheck, kCheck}; }
QRectF MusicItemCard::centreRect(double tileWidth) {
    return {(tileWidth - kCentreButton) / 2, (tileWidth - kCentreButton) / 2, kCentreButton, kCentreButton};
}

namespace {

// Selecting several tiles leaves the check box as the only control. controlAt asks all four
// conditions, but paint spells out the one for the centre button itself, so a change to
// showsCentre has to be made there too.
bool showsFavorite(const MusicItemCard::Look& look) { return !look.multiSelect && (look.hovered || look.favorite); }
bool showsMore(const MusicItemCard::Look& look) { return !look.multiSelect && look.hovered; }
bool showsCheck(const MusicItemCard::Look& look) { return look.multiSelect || look.hovered || look.selected; }
bool showsCentre(const MusicItemCard::Look& look) { return !look.multiSelect && look.hovered; }

}  // namespace

MusicItemCard::Control MusicItemCard::controlAt(QPointF local, double tileWidth, const Look& look) {
    // The tile ends below its text, not below the cover; points on the edge still belong to it.
    if (local.x() < 0 || local.y() < 0 || local.x() > tileWidth || local.y() > tileWidth + kTextHeight) return Control::none;
    // The first hit wins, so the check box goes first where boxes overlap on a narrow tile. A
    // control that is not shown is passed over, and the point counts as the tile.
    if (showsCheck(look) && checkRect(tileWidth).contains(local)) return Control::check;
    if (showsFavorite(look) && favoriteRect(tileWidth).contains(local)) return Control::favorite;
    if (showsMore(look) && moreRect(tileWidth).contains(local)) return Control::more;
    if (showsCentre(look) && centreRect(tileWidth).contains(local)) return Control::centre;
    return Control::tile;
}

namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

// A cover fitted into a rounded square of `side` pixels, drawn once and kept: the grid repaints its tiles on every
// scroll step, and a plain copy is far cheaper than scaling and clipping each time. Keyed by the picture and the
// size; forgotten wholesale when it holds more than a few screens of tiles.
const QImage& roundedTileOf(const QImage& source, int side) {
    static QHash<QPair<qint64, int>, QImage> kept;
    constexpr int kMaxKept = 160;
    // QImage's cache key changes when the picture is altered, so an altered cover gets an entry of
    // its own; the old one stays until the hash is cleared.
    const QPair<qint64, int> key(source.cacheKey(), side);
    if (const auto it = kept.constFind(key); it != kept.constEnd()) return *it;
    if (kept.size() >= kMaxKept) kept.clear();
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintRoundedCoverFit(painter, source, QRectF(0, 0, side, side), 8);
    painter.end();
    // The reference points into the hash and holds only until the next insert or clear, so the
    // caller has to draw from it at once.
    return *kept.insert(key, std::move(tile));
}

// A rounded square of one colour (the hover veil, the selection wash), drawn once per colour and size: filling a
// rounded shape with a translucent colour costs far more than copying it.
const QImage& roundedWashOf(const QColor& color, int side) {
    static QHash<QPair<QRgb, int>, QImage> kept;
    // The colour is keyed with its alpha, which keeps two strengths of one colour apart.
    const QPair<QRgb, int> key(color.rgba(), side);
    if (const auto it = kept.constFind(key); it != kept.constEnd()) return *it;
    if (kept.size() >= 64) kept.clear();
    QImage wash(side, side, QImage::Format_ARGB32_Premultiplied);
    wash.fill(Qt::transparent);
    QPainter painter(&wash);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0, 0, side, side), 8, 8);
    painter.end();
    return *kept.insert(key, std::move(wash));
}

// The format badge: white bold text on a black pill at 55 %, drawn once per text.
const QImage& badgeImageOf(const QString& text, const QFont& font, const QString& fontKey, qreal ratio) {
    static QHash<QString, QImage> kept;
    // The separator keeps the parts from running together: without it, ratio 1 with text "2A" and
    // ratio 12 with text "A" would end alike. A font key passed in spares building one for every
    // tile.
    const QString key = (fontKey.isEmpty() ? font.key() : fontKey) + QChar(0x1f) + QString::number(ratio) + QChar(0x1f) + text;
    if (const auto it = kept.constFind(key); it != kept.constEnd()) return *it;
    if (kept.size() >= 256) kept.clear();
    const QFontMetricsF metrics(font);
    // Leaves 6 pixels at each side and 2 above and below, rounded up: text 23.4 wide gives a badge
    // of 36.
    const QSizeF size(std::ceil(metrics.horizontalAdvance(text) + 12), std::ceil(metrics.height() + 4));
    // Allocated in device pixels while painting goes on in logical ones: a width of 36 at ratio
    // 1.5 takes 54 pixels.
    QImage label((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    label.setDevicePixelRatio(ratio);
    label.fill(Qt::transparent);
    QPainter painter(&label);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), 6, 6);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, text);
    painter.end();
    return *kept.insert(key, std::move(label));
}

void paintPill(QPainter& painter, const QRectF& box, ui::NasIcon icon, const QColor& iconColor, const ui::NasColorScheme& colors) {
    painter.setPen(QPen(withAlpha(colors.onSurface, 0.12), 1));
    painter.setBrush(withAlpha(colors.surface, 0.75));
    // The half-pixel inset keeps the one-pixel outline inside the box. A radius of half the height
    // turns the ends into half circles.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2, box.height() / 2);
    ui::paintIcon(painter, icon, QRectF(box.center() - QPointF(9, 9), QSizeF(18, 18)), iconColor);
}

void paintCheck(QPainter& painter, const QRectF& box, bool selected, const ui::NasColorScheme& colors) {
    // Unselected, a light outline over a dark translucent fill stands out on dark and bright
    // covers alike.
    painter.setPen(QPen(selected ? colors.primary : QColor(255, 255, 255, 230), 1.6));
    painter.setBrush(selected ? colors.primary : QColor(0, 0, 0, 70));
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 5, 5);
    if (selected) ui::paintIcon(painter, ui::NasIcon::check, box.adjusted(3, 3, -3, -3), Qt::white);
}

// The wave of the playing tile: six white bars at 90 % in a 26-pixel box in the middle of the cover.
void paintWave(QPainter& painter, const QRectF& cover, double t) {
    const QPointF origin = cover.center() - QPointF(13, 13);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Qt::white, 0.9));
    // The bars come in the coordinates of their own 26-pixel box, so each is moved to where that
    // box starts on the cover.
    for (const QRectF& bar : WaveSpinner::barsAt(t, 26, 6)) painter.drawRect(bar.translated(origin));
}

}  // namespace

// Needs a cell width but ignores the cell's height, since everything below the cover is placed
// from the width. The cover may be a null pointer or a null image; both lead to the fallback
// picture.
void MusicItemCard::paint(QPainter& painter, const QRectF& cell, const MusicListItem& item, const Look& look, const QImage* cover,
                          const ui::NasColorScheme& colors, const Fonts& fonts, MusicFallbackPictures& fallbacks) {
    const double t = cell.width();
    painter.save();
    // From here on the tile's top left corner is the origin, as the rect functions expect.
    painter.translate(cell.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);

    // The cover grows a little while hovered, about its centre.
    const double scale = 1 + (kHoverScale - 1) * (look.hovered ? std::clamp(look.hoverProgress, 0.0, 1.0) : 0.0);
    const QRectF square = coverRect(t);
    // Grows to all sides alike: a width of 160 at scale 1.05 becomes 168, 4 pixels more at each
    // edge, and so reaches beyond the cover's usual square.
    const QRectF grown(square.center() - QPointF(t * scale / 2, t * scale / 2), QSizeF(t * scale, t * scale));
    QPainterPath rounded;
    rounded.addRoundedRect(grown, 8, 8);
    const bool hasCover = cover && !cover->isNull();
    // The fallback's asset is looked up only when there is no cover. The result is still null
    // while the pictures are being decoded.
    const QImage picture = hasCover ? *cover : fallbacks.pictureFor(fallbacks.assetOf(item));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The kept images are made in device pixels so that they stay sharp: a tile 160 wide at ratio
    // 1.5 uses 240.
    const int side = int(std::lround(t * ratio));
    // The fallback picture lies on a light tint of the surface (seen only where the picture is missing, or not yet
    // decoded).
    if (picture.isNull()) painter.fillPath(rounded, withAlpha(colors.surfaceContainerHighestOrSurface(), 0.4));
    // The size changes from frame to frame while the cover grows, so it is painted directly; kept
    // copies would fill the hashes with sizes used once.
    if (scale > 1) {
        paintRoundedCoverFit(painter, picture, grown, 8);
        if (look.selected) painter.fillPath(rounded, withAlpha(colors.primary, 0.22));
        // The scale exceeds 1 only while hovered, so the veil needs no test here.
        painter.fillPath(rounded, QColor(0, 0, 0, 51));
    } else {
        const QRectF box(square.topLeft(), QSizeF(t, t));
        if (!picture.isNull()) painter.drawImage(box, roundedTileOf(picture, side));
        if (look.hovered) painter.drawImage(box, roundedWashOf(QColor(0, 0, 0, 51), side));
        if (look.selected) painter.drawImage(box, roundedWashOf(withAlpha(colors.primary, 0.22), side));
    }

    if (!look.multiSelect) {
        if (look.hovered) {
            const QRectF centre = centreRect(t);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 115));
            painter.drawEllipse(centre);
            // A series comes before the playing state: its button shows the folder even while it
            // plays.
            const ui::NasIcon icon = item.isSeries() ? ui::NasIcon::folderOpen : look.playing ? ui::NasIcon::pause : ui::NasIcon::playArrow;
            ui::paintIcon(painter, icon, QRectF(centre.center() - QPointF(10, 10), QSizeF(20, 20)), Qt::white);
        } else if (look.playing) {
            paintWave(painter, square, look.wave);
        }
    }
    if (showsFavorite(look)) {
        paintPill(painter, favoriteRect(t), look.favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder,
                  look.favorite ? QColor(0xe5, 0x39, 0x35) : colors.onSurface, colors);
    }
    // The more button and the format badge share the top right corner, so the badge shows only
    // while the button does not.
    if (showsMore(look)) {
        paintPill(painter, moreRect(t), ui::NasIcon::moreHoriz, colors.onSurface, colors);
    } else if (const QString badge = badgeLabel(item); !badge.isEmpty()) {
        // The reference points into the kept badges and is used up before another badge can be
        // asked for.
        const QImage& label = badgeImageOf(badge, fonts.badge, fonts.badgeKey, ratio);
        // Back to logical pixels: 54 at ratio 1.5 is drawn 36 wide, so the image is not scaled.
        const QSizeF size = QSizeF(label.size()) / ratio;
        painter.drawImage(QRectF(QPointF(t - 6 - size.width(), 6), size), label);
    }
    if (showsCheck(look)) paintCheck(painter, checkRect(t), look.selected, colors);

    // The name and the subtitle, centred in the 46 pixels below the cover.
    const QRectF text(2, t + 6, t - 4, 46);
    const double titleHeight = QFontMetricsF(fonts.title).height();
    // The title's colour follows the current entry, whether or not it is playing; the wave and the
    // pause icon follow the playing state.
    painter.setPen(look.current ? colors.primary : colors.onSurface);
    ui::drawKeptLine(painter, QRectF(text.left(), text.top(), text.width(), titleHeight), titleText(item), fonts.title, fonts.titleKey);
    if (const QString subtitle = subtitleText(item); !subtitle.isEmpty()) {
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        // The subtitle starts 4 pixels under the title, whatever its font: with a title 18 high
        // that is 28 pixels below the cover, 6 + 18 + 4.
        ui::drawKeptLine(painter, QRectF(text.left(), text.top() + titleHeight + 4, text.width(), QFontMetricsF(fonts.subtitle).height()), subtitle,
                 fonts.subtitle, fonts.subtitleKey);
    }
    // Undoes the shift of the origin as well as pen, brush and hints, so the next tile starts from
    // the caller's state.
    painter.restore();
}

}  // namespace nas::music
