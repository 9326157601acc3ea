#include "features/video/cards/video_badges.h"

#include "nas_core/i18n.h"
#include "nas_ui/paint/icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace nas {
namespace {

constexpr qreal kChipOpacity = 0.92;
constexpr int kWatchedDisc = 18;

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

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

VideoCornerBadges::VideoCornerBadges(Flags flags, qreal scale, QWidget* parent)
    : QWidget(parent), _chips(chipsOf(flags)), _scale(scale) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setVisible(!_chips.empty());
}

QFont VideoCornerBadges::chipFont() const {
    QFont font = this->font();
    font.setPixelSize(qMax(1, qRound(10 * _scale)));
    font.setBold(true);
    return font;
}

QSizeF VideoCornerBadges::chipSize(const Chip& chip) const {
    const QFontMetricsF metrics(chipFont());
    return {metrics.horizontalAdvance(chip.text) + 10 * _scale, 10 * _scale * 1.15 + 3 * _scale};
}

QSize VideoCornerBadges::sizeHint() const {
    if (_chips.empty()) return {0, 0};
    qreal width = 4 * _scale * qreal(_chips.size() - 1), height = 0;
    for (const Chip& chip : _chips) {
        const QSizeF size = chipSize(chip);
        width += size.width();
        height = qMax(height, size.height());
    }
    return {qCeil(width), qCeil(height)};
}

void VideoCornerBadges::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(chipFont());
    qreal x = 0;
    for (const Chip& chip : _chips) {
        const QRectF box(QPointF(x, 0), chipSize(chip));
        QPainterPath path;
        path.addRoundedRect(box, 4 * _scale, 4 * _scale);
        painter.fillPath(path, withAlpha(chip.color, kChipOpacity));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, chip.text);
        x += box.width() + 4 * _scale;
    }
}

VideoWatchedBadge::VideoWatchedBadge(bool watched, QWidget* parent)
    : QWidget(parent), _watched(watched), _unwatchedText(nas::tr(QStringLiteral("video.card.unwatched"))) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont VideoWatchedBadge::pillFont() const {
    QFont font = this->font();
    font.setPixelSize(10);  // pixel sizes are whole: 9.5 rounds up
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize VideoWatchedBadge::sizeHint() const {
    if (_watched) return {kWatchedDisc, kWatchedDisc};
    const QFontMetricsF metrics(pillFont());
    return {qCeil(metrics.horizontalAdvance(_unwatchedText) + 12), qCeil(metrics.height() + 4)};
}

void VideoWatchedBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (_watched) {
        painter.setBrush(QColor(0x22C55E));
        painter.drawEllipse(QRectF(0, 0, kWatchedDisc, kWatchedDisc));
        const qreal inset = (kWatchedDisc - 12) / 2.0;
        ui::paintIcon(painter, ui::NasIcon::check, QRectF(inset, inset, 12, 12), Qt::white);
        return;
    }
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
    painter.setPen(Qt::white);
    painter.setFont(pillFont());
    painter.drawText(QRectF(rect()), Qt::AlignCenter, _unwatchedText);
}

}  // namespace nas
