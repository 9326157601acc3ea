#include "features/video/cards/video_badges.h"

#include "nas_core/i18n.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/picture_chip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace nas {
namespace {

constexpr qreal kChipOpacity = 0.92;
constexpr int kWatchedDisc = 18;

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

QFont chipFontOf(const QFont& base, qreal scale) {
    QFont font = base;
    font.setPixelSize(qMax(1, qRound(10 * scale)));
    font.setBold(true);
    return font;
}

QSizeF chipSizeOf(const VideoCornerBadges::Chip& chip, qreal scale, const QFont& font) {
    return ui::pictureChipSize(chip.text, font, scale);
}

QFont watchedPillFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(10);  // pixel sizes are whole: 9.5 rounds up
    font.setWeight(QFont::DemiBold);
    return font;
}

QString unwatchedText() { return nas::tr(QStringLiteral("video.card.unwatched")); }

}  // namespace

std::vector<VideoCornerBadges::Chip> VideoCornerBadges::chipsOf(const Flags& flags) {
    std::vector<Chip> chips;
    if (flags.chinese) chips.push_back({nas::tr(QStringLiteral("video.badge.chinese")), QColor(0x2E7D32)});
    if (flags.subtitle && !flags.chinese) chips.push_back({nas::tr(QStringLiteral("video.badge.subtitle")), QColor(0x1565C0)});
    if (flags.ltx) chips.push_back({QStringLiteral("LTX"), QColor(0x6A1B9A)});
    if (flags.uncensored && !flags.ltx) chips.push_back({nas::tr(QStringLiteral("video.badge.uncensored")), QColor(0xC62828)});
    if (flags.fourK) chips.push_back({QStringLiteral("4K"), QColor(0xB8860B)});
    return chips;
}

QSizeF VideoCornerBadges::chipsSize(const std::vector<Chip>& chips, qreal scale, const QFont& base) {
    if (chips.empty()) return {0, 0};
    const QFont font = chipFontOf(base, scale);
    qreal width = 4 * scale * qreal(chips.size() - 1), height = 0;
    for (const Chip& chip : chips) {
        const QSizeF size = chipSizeOf(chip, scale, font);
        width += size.width();
        height = qMax(height, size.height());
    }
    return {width, height};
}

QSizeF VideoCornerBadges::paintChips(QPainter& painter, const QPointF& topLeft, const std::vector<Chip>& chips, qreal scale,
                                     const QFont& base) {
    if (chips.empty()) return {0, 0};
    const QFont font = chipFontOf(base, scale);
    qreal x = topLeft.x();
    for (const Chip& chip : chips) {
        x = ui::paintPictureChip(painter, QPointF(x, topLeft.y()), chip.text, withAlpha(chip.color, kChipOpacity), font, scale).right() +
            4 * scale;
    }
    return chipsSize(chips, scale, base);
}

VideoCornerBadges::VideoCornerBadges(Flags flags, qreal scale, QWidget* parent)
    : QWidget(parent), _chips(chipsOf(flags)), _scale(scale) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setVisible(!_chips.empty());
}

QSize VideoCornerBadges::sizeHint() const {
    const QSizeF size = chipsSize(_chips, _scale, font());
    return {qCeil(size.width()), qCeil(size.height())};
}

void VideoCornerBadges::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintChips(painter, {0, 0}, _chips, _scale, font());
}

VideoWatchedBadge::VideoWatchedBadge(bool watched, QWidget* parent) : QWidget(parent), _watched(watched) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF VideoWatchedBadge::badgeSize(bool watched, const QFont& base) {
    if (watched) return {kWatchedDisc, kWatchedDisc};
    return ui::pictureChipSize(unwatchedText(), watchedPillFont(base));
}

QSize VideoWatchedBadge::sizeHint() const { return badgeSize(_watched, font()).toSize(); }

void VideoWatchedBadge::paintBadge(QPainter& painter, const QPointF& topLeft, bool watched, const QFont& base) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box(topLeft, badgeSize(watched, base));
    if (watched) {
        painter.setBrush(QColor(0x22C55E));
        painter.drawEllipse(box);
        const qreal inset = (kWatchedDisc - 12) / 2.0;
        ui::paintIcon(painter, ui::NasIcon::check, QRectF(box.left() + inset, box.top() + inset, 12, 12), Qt::white);
    } else {
        ui::paintPictureChip(painter, box.topLeft(), unwatchedText(), QColor(0, 0, 0, 140), watchedPillFont(base), 1, -1);
    }
    painter.restore();
}

void VideoWatchedBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBadge(painter, {0, 0}, _watched, font());
}

}  // namespace nas

#include "moc_video_badges.cpp"
