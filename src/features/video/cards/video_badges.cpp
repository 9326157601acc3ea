/*
 * Turns a video's flags into a row of coloured chips and its watched state into a pill or disc,
 * and measures and paints both. The static functions do all the work, so cards that paint
 * themselves and the two widgets follow the same rules; the widgets only supply their own font and
 * the origin. Measuring and painting share the font helpers, the gap and the disc size, so a
 * change to one side must reach the other or chips drift from the space reserved for them.
 */
#include "features/video/cards/video_badges.h"

#include "nas_core/i18n.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/paint/stamp.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace nas {
namespace {

constexpr qreal kChipOpacity = 0.92;
// Side of the disc in both watched states, so a compact card's badge keeps its size when the state
// flips.
constexpr int kWatchedDisc = 18;

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

const QColor kUnwatchedFill(0, 0, 0, 140);

QFont watchedPillFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(10);  // pixel sizes are whole: 9.5 rounds up
    font.setWeight(QFont::DemiBold);
    return font;
}

QString unwatchedText() { return nas::tr(QStringLiteral("video.card.unwatched")); }

}  // namespace

// Chinese hides the subtitle chip and LTX hides the uncensored one, so at most three chips come
// out: with every flag set the row is Chinese, LTX, 4K. The texts are translated here, and a
// widget keeps them as they were when it was built.
std::vector<VideoCornerBadges::Chip> VideoCornerBadges::chipsOf(const Flags& flags) {
    std::vector<Chip> chips;
    // The namespace is spelled out because a plain tr in this class would find QObject's own tr
    // first.
    if (flags.chinese) chips.push_back({nas::tr(QStringLiteral("video.badge.chinese")), QColor(0x2E7D32)});
    if (flags.subtitle && !flags.chinese) chips.push_back({nas::tr(QStringLiteral("video.badge.subtitle")), QColor(0x1565C0)});
    if (flags.ltx) chips.push_back({QStringLiteral("LTX"), QColor(0x6A1B9A)});
    if (flags.uncensored && !flags.ltx) chips.push_back({nas::tr(QStringLiteral("video.badge.uncensored")), QColor(0xC62828)});
    if (flags.fourK) chips.push_back({QStringLiteral("4K"), QColor(0xB8860B)});
    return chips;
}

QFont VideoCornerBadges::chipFont(const QFont& base, qreal scale) {
    QFont font = base;
    // Whole pixels again: scale 0.75 gives 7.5, rounded to 8. The floor of 1 is there because Qt
    // rejects a pixel size of 0 or less.
    font.setPixelSize(qMax(1, qRound(10 * scale)));
    font.setBold(true);
    return font;
}

QColor VideoCornerBadges::chipFill(const Chip& chip) { return withAlpha(chip.color, kChipOpacity); }

QSizeF VideoCornerBadges::chipsSize(const std::vector<Chip>& chips, qreal scale, const QFont& base) {
    if (chips.empty()) return {0, 0};
    const QFont font = chipFont(base, scale);
    // One gap fewer than chips: three chips at scale 1 start from 8. The early return above
    // matters here, as the unsigned size minus 1 would wrap around for an empty list.
    qreal width = 4 * scale * qreal(chips.size() - 1), height = 0;
    for (const Chip& chip : chips) {
        const QSizeF size = ui::pictureChipSize(chip.text, font, scale);
        width += size.width();
        height = qMax(height, size.height());
    }
    return {width, height};
}

QSizeF VideoCornerBadges::paintChips(QPainter& painter, const QPointF& topLeft, const std::vector<Chip>& chips, qreal scale,
                                     const QFont& base) {
    if (chips.empty()) return {0, 0};
    const QFont font = chipFont(base, scale);
    const QSizeF row = chipsSize(chips, scale, base);
    qreal x = topLeft.x();
    // A chip lower than the row's tallest (Latin beside Chinese) stands in the row's middle.
    for (const Chip& chip : chips) {
        const qreal top = topLeft.y() + (row.height() - ui::pictureChipSize(chip.text, font, scale).height()) / 2;
        // The next chip starts 4 * scale after this one's right edge, the same gap chipsSize
        // counts.
        x = ui::paintPictureChip(painter, QPointF(x, top), chip.text, chipFill(chip), font, scale).right() + 4 * scale;
    }
    return row;
}

VideoCornerBadges::VideoCornerBadges(Flags flags, qreal scale, QWidget* parent)
    : QWidget(parent), _chips(chipsOf(flags)), _scale(scale) {
    // Clicks and hover go through to whatever lies under the badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A row without chips is hidden, so a layout gives it no room.
    setVisible(!_chips.empty());
}

QSize VideoCornerBadges::sizeHint() const {
    // Rounded up, so a fractional width such as 40.2 becomes 41 and the last chip isn't cut off.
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

// `compact` changes only the unwatched badge; a watched one is a disc either way.
QSizeF VideoWatchedBadge::badgeSize(bool watched, const QFont& base, bool compact) {
    if (watched || compact) return {kWatchedDisc, kWatchedDisc};
    return ui::pictureChipSize(unwatchedText(), watchedPillFont(base));
}

QSize VideoWatchedBadge::sizeHint() const { return badgeSize(_watched, font()).toSize(); }

void VideoWatchedBadge::paintBadge(QPainter& painter, const QPointF& topLeft, bool watched, const QFont& base, bool compact) {
    if (!watched && !compact) {
        ui::paintPictureChip(painter, topLeft, unwatchedText(), kUnwatchedFill, watchedPillFont(base), 1, -1);
        return;
    }
    // A disc with an icon: the same on every card that shows it, so painted once and copied.
    const QSizeF size = badgeSize(watched, base, compact);
    // The name and size identify the stamp, so the painting below may depend only on `watched` and
    // the box. Anything else that altered the picture would have to become part of this key.
    ui::drawStamp(painter, topLeft, {watched ? QStringLiteral("watched disc") : QStringLiteral("unwatched disc"), {}, 0, size.width(), size.height()},
                  [watched](QPainter& disc, const QRectF& box) {
                      disc.setRenderHint(QPainter::Antialiasing);
                      disc.setPen(Qt::NoPen);
                      // Centres the 12 pixel icon: (18 - 12) / 2 leaves 3 on each side.
                      const qreal inset = (kWatchedDisc - 12) / 2.0;
                      const QRectF icon(box.left() + inset, box.top() + inset, 12, 12);
                      disc.setBrush(watched ? QColor(0x22C55E) : ui::pictureChipFill(kUnwatchedFill));
                      disc.drawEllipse(box);
                      ui::paintIcon(disc, watched ? ui::NasIcon::check : ui::NasIcon::visibilityOff, icon, Qt::white);
                  });
}

void VideoWatchedBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBadge(painter, {0, 0}, _watched, font());
}

}  // namespace nas

#include "moc_video_badges.cpp"
