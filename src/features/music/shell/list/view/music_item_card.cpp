#include "features/music/shell/list/view/music_item_card.h"

#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/playlist/view/play_list_cover_grid.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/color_scheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace nas::music {

QString MusicItemCard::titleText(const MusicListItem& item) { return item.filename.trimmed(); }

QString MusicItemCard::subtitleText(const MusicListItem& item) {
    if (item.isSeries()) return QString::number(std::max<qint64>(0, item.musicCount)) + QStringLiteral("首");
    const QString artist = item.artist.trimmed(), album = item.album.trimmed();
    if (!artist.isEmpty() && !album.isEmpty()) return artist + QStringLiteral(" · ") + album;
    return album.isEmpty() ? artist : album;
}

QString MusicItemCard::badgeLabel(const MusicListItem& item) {
    if (item.isSeries()) return MusicCompatTr::tr(QStringLiteral("series"));
    QString ext = item.ext.trimmed();
    if (ext.isEmpty()) {
        const QString name = item.filename.trimmed();
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0 && dot < name.size() - 1) ext = name.mid(dot + 1);
    }
    ext.remove(u'.');
    return ext.trimmed().toUpper();
}

QString MusicItemCard::coverPath(const MusicListItem& item) { return PlayListCoverGrid::coverPathOf(item); }

QString MusicItemCard::fallbackCoverAsset(const MusicListItem& item) {
    return QStringLiteral("musicCover/") + PlayListCoverGrid::fallbackNameOf(item) + QStringLiteral(".jpg");
}

QString MusicItemCard::systemFilePath(const MusicListItem& item) {
    const QString full = item.fullPath.trimmed();
    if (!full.isEmpty()) return full;
    const QString folder = item.path.trimmed(), name = item.filename.trimmed();
    return !folder.isEmpty() && !name.isEmpty() ? folder + u'/' + name : QString();
}

QRectF MusicItemCard::favoriteRect(double) { return {6, 4, kPill, kPill}; }
QRectF MusicItemCard::moreRect(double tileWidth) { return {tileWidth - 6 - kPill, 4, kPill, kPill}; }
QRectF MusicItemCard::checkRect(double tileWidth) { return {tileWidth - 6 - kCheck, tileWidth - 6 - kCheck, kCheck, kCheck}; }
QRectF MusicItemCard::centreRect(double tileWidth) {
    return {(tileWidth - kCentreButton) / 2, (tileWidth - kCentreButton) / 2, kCentreButton, kCentreButton};
}

namespace {

bool showsFavorite(const MusicItemCard::Look& look) { return !look.multiSelect && (look.hovered || look.favorite); }
bool showsMore(const MusicItemCard::Look& look) { return !look.multiSelect && look.hovered; }
bool showsCheck(const MusicItemCard::Look& look) { return look.multiSelect || look.hovered || look.selected; }
bool showsCentre(const MusicItemCard::Look& look) { return !look.multiSelect && look.hovered; }

}  // namespace

MusicItemCard::Control MusicItemCard::controlAt(QPointF local, double tileWidth, const Look& look) {
    if (local.x() < 0 || local.y() < 0 || local.x() > tileWidth || local.y() > tileWidth + kTextHeight) return Control::none;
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

void paintPill(QPainter& painter, const QRectF& box, ui::NasIcon icon, const QColor& iconColor, const ui::NasColorScheme& colors) {
    painter.setPen(QPen(withAlpha(colors.onSurface, 0.12), 1));
    painter.setBrush(withAlpha(colors.surface, 0.75));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2, box.height() / 2);
    ui::paintIcon(painter, icon, QRectF(box.center() - QPointF(9, 9), QSizeF(18, 18)), iconColor);
}

void paintCheck(QPainter& painter, const QRectF& box, bool selected, const ui::NasColorScheme& colors) {
    painter.setPen(QPen(selected ? colors.primary : QColor(255, 255, 255, 230), 1.6));
    painter.setBrush(selected ? colors.primary : QColor(0, 0, 0, 70));
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 5, 5);
    if (selected) ui::paintIcon(painter, ui::NasIcon::check, box.adjusted(3, 3, -3, -3), Qt::white);
}

// Three white bars of the wave shown on the playing tile.
void paintWave(QPainter& painter, const QRectF& cover) {
    const QRectF box(cover.center() - QPointF(13, 13), QSizeF(26, 26));
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Qt::white, 0.9));
    const double heights[] = {0.5, 0.9, 0.65, 1.0, 0.55, 0.8};
    const double bar = box.width() / 11;
    for (int i = 0; i < 6; ++i) {
        const double h = box.height() * heights[i];
        painter.drawRoundedRect(QRectF(box.left() + i * 2 * bar, box.bottom() - h, bar, h), bar / 2, bar / 2);
    }
}

}  // namespace

void MusicItemCard::paint(QPainter& painter, const QRectF& cell, const MusicListItem& item, const Look& look, const QImage* cover,
                          const ui::NasColorScheme& colors, const Fonts& fonts) {
    const double t = cell.width();
    painter.save();
    painter.translate(cell.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);

    // The cover grows a little while hovered, about its centre.
    const double scale = 1 + (kHoverScale - 1) * (look.hovered ? std::clamp(look.hoverProgress, 0.0, 1.0) : 0.0);
    const QRectF square = coverRect(t);
    const QRectF grown(square.center() - QPointF(t * scale / 2, t * scale / 2), QSizeF(t * scale, t * scale));
    QPainterPath rounded;
    rounded.addRoundedRect(grown, 8, 8);
    if (cover && !cover->isNull()) {
        paintRoundedCoverFit(painter, *cover, grown, 8);
    } else {
        painter.fillPath(rounded, withAlpha(colors.surfaceContainerHighestOrSurface(), 0.4));
        painter.save();
        painter.setClipPath(rounded);
        paintCoverFit(painter, musicPackagedPicture(fallbackCoverAsset(item)), grown);
        painter.restore();
    }
    if (look.hovered) painter.fillPath(rounded, QColor(0, 0, 0, 51));
    if (look.selected) painter.fillPath(rounded, withAlpha(colors.primary, 0.22));

    if (!look.multiSelect) {
        if (look.hovered) {
            const QRectF centre = centreRect(t);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 115));
            painter.drawEllipse(centre);
            const ui::NasIcon icon = item.isSeries() ? ui::NasIcon::folderOpen : look.playing ? ui::NasIcon::pause : ui::NasIcon::playArrow;
            ui::paintIcon(painter, icon, QRectF(centre.center() - QPointF(10, 10), QSizeF(20, 20)), Qt::white);
        } else if (look.playing) {
            paintWave(painter, square);
        }
    }
    if (showsFavorite(look)) {
        paintPill(painter, favoriteRect(t), look.favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder,
                  look.favorite ? QColor(0xe5, 0x39, 0x35) : colors.onSurface, colors);
    }
    if (showsMore(look)) {
        paintPill(painter, moreRect(t), ui::NasIcon::moreHoriz, colors.onSurface, colors);
    } else if (const QString badge = badgeLabel(item); !badge.isEmpty()) {
        const QFontMetricsF metrics(fonts.badge);
        const double w = metrics.horizontalAdvance(badge) + 12, h = metrics.height() + 4;
        const QRectF box(t - 6 - w, 6, w, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawRoundedRect(box, 6, 6);
        painter.setFont(fonts.badge);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, badge);
    }
    if (showsCheck(look)) paintCheck(painter, checkRect(t), look.selected, colors);

    // The name and the subtitle, centred in the 46 pixels below the cover.
    const QRectF text(2, t + 6, t - 4, 46);
    const QFontMetrics titleMetrics(fonts.title);
    painter.setFont(fonts.title);
    painter.setPen(look.current ? colors.primary : colors.onSurface);
    painter.drawText(QRectF(text.left(), text.top(), text.width(), titleMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                     titleMetrics.elidedText(titleText(item), Qt::ElideRight, int(text.width())));
    if (const QString subtitle = subtitleText(item); !subtitle.isEmpty()) {
        const QFontMetrics subMetrics(fonts.subtitle);
        painter.setFont(fonts.subtitle);
        painter.setPen(withAlpha(colors.onSurface, 0.6));
        painter.drawText(QRectF(text.left(), text.top() + titleMetrics.height() + 4, text.width(), subMetrics.height()),
                         Qt::AlignHCenter | Qt::AlignVCenter, subMetrics.elidedText(subtitle, Qt::ElideRight, int(text.width())));
    }
    painter.restore();
}

}  // namespace nas::music
