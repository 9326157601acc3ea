#include "features/video/cards/video_poster_marks.h"

#include "features/video/cards/video_badges.h"
#include "features/video/cards/video_card_facts.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/paint/stamp.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace nas {
namespace {

constexpr double kMarkInset = 6;
constexpr double kApart = 4;         // between two marks
constexpr double kLineGap = 3;       // between the corner's lines, and between the flags of a line
constexpr double kMoreButton = 26;   // 16 px icon, padding 5
constexpr double kHeartButton = 21;  // compact: 13 px icon, padding 4
constexpr double kBelowCorner = 30;  // the buttons' top under a corner badge or chip line
constexpr double kPillHeight = 16;
constexpr double kPillInset = 8;
constexpr double kChipScale = 0.95;
// The smaller sizes the corner's chips take, one after the other, on a card too small for them at `kChipScale`.
constexpr double kSmallerChipScales[] = {0.85, 0.75, 0.65};
const QColor kScoreGold(0xE5B527);
const QColor kRankOrange(0xFF8A3D);
// A flag's chip: dark, as the flags carry no colour of their own.
const QColor kFlagFill(0, 0, 0, int(0.86 * 255));

QFont markFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont pillFontOf(const QFont& base) { return markFont(base, 10, QFont::Bold); }
QFont flagFontOf(const QFont& base) { return markFont(base, 9, QFont::Bold); }

// The width of a pill's text, measured once: a grid places the marks of every card it paints.
double pillTextWidth(const QString& text, const QFont& font) {
    thread_local QHash<QString, double> widths;
    thread_local QFont measuredIn;
    if (!(measuredIn == font) || widths.size() > 1024) {
        widths.clear();
        measuredIn = font;
    }
    if (const auto hit = widths.constFind(text); hit != widths.cend()) return *hit;
    return *widths.insert(text, QFontMetricsF(font).horizontalAdvance(text));
}

// The score, code and rank pills along the foot of the art, left to right; a pill that does not fit after the
// others starts a line above them (up to `maxLines` lines), one wider than the art alone is cut, and what fits on
// none of the lines is left out.
std::vector<VideoPosterPill> placePills(const QRectF& art, const VideoItem& item, const QFont& base, int maxLines) {
    std::vector<VideoPosterPill> pills;
    if (item.score && *item.score > 0) pills.push_back({{}, QString::number(*item.score, 'f', 1), kScoreGold});
    if (!item.code.value_or(QString()).isEmpty()) pills.push_back({{}, *item.code, Qt::white});
    if (const auto rank = videoBestRank(item))
        pills.push_back({{}, nas::tr(QStringLiteral("video.card.rankBadge"), {{QStringLiteral("rank"), QString::number(*rank)}}), kRankOrange, true});
    const QFont font = pillFontOf(base);
    const double left = art.left() + kPillInset, right = art.right() - kPillInset;
    double x = left, bottom = art.bottom() - kPillInset;
    int line = 0;
    for (VideoPosterPill& pill : pills) {
        if (pillTextWidth(pill.text, font) + 12 > right - left)
            pill.text = QFontMetricsF(font).elidedText(pill.text, Qt::ElideRight, std::max(0.0, right - left - 12));
        const double width = pillTextWidth(pill.text, font) + 12;
        if (x > left && x + width > right) {
            if (++line >= maxLines) break;
            x = left;
            bottom -= kPillHeight + kLineGap;
        }
        pill.box = QRectF(x, bottom - kPillHeight, width, kPillHeight);
        x = pill.box.right() + 4;
    }
    std::erase_if(pills, [](const VideoPosterPill& pill) { return pill.box.isEmpty(); });
    return pills;
}

// A line of the corner, its marks placed from its own top left: the chips (on the first line only) and flags after
// them, each in the line's middle.
struct CornerLine {
    std::vector<VideoPosterChip> marks;
    double width = 0;
    double height = 0;

    void add(VideoPosterChip mark, double gap) {
        const double x = width > 0 ? width + gap : 0;
        mark.box.moveTopLeft(QPointF(x, 0));
        width = mark.box.right();
        height = std::max(height, mark.box.height());
        marks.push_back(std::move(mark));
    }
};

VideoCornerBadges::Flags cornerFlags(const VideoItem& item) {
    return {.chinese = item.chineseSub, .uncensored = item.uncensored, .fourK = item.is4k, .subtitle = item.hasSubtitle, .ltx = false};
}

// The flags shown beside the corner chips: at most two, "4K" being a chip of its own.
QStringList extraFlags(const VideoItem& item) {
    QStringList flags = videoFlagsOf(item);
    flags.removeAll(QStringLiteral("4K"));
    return flags.mid(0, 2);
}

// The corner's lines within `room`: the first `chipsKept` chips and then the flags, each after the one before it where
// it fits and otherwise on a line of its own under them.
std::vector<CornerLine> cornerLines(double room, const VideoItem& item, const QFont& base, double chipScale, size_t chipsKept) {
    std::vector<CornerLine> lines(1);
    const auto flow = [&](VideoPosterChip mark, double gap) {
        if (lines.back().width > 0 && lines.back().width + gap + mark.box.width() > room) lines.emplace_back();
        lines.back().add(std::move(mark), gap);
    };
    const QFont chipFont = VideoCornerBadges::chipFont(base, chipScale);
    std::vector<VideoCornerBadges::Chip> chips = VideoCornerBadges::chipsOf(cornerFlags(item));
    chips.resize(std::min(chips.size(), chipsKept));
    for (const auto& chip : chips)
        flow({QRectF(QPointF(), ui::pictureChipSize(chip.text, chipFont, chipScale)), chip.text, VideoCornerBadges::chipFill(chip), chipFont,
              chipScale, 4, false},
             4 * chipScale);
    const QFont flagFont = flagFontOf(base);
    for (const QString& flag : extraFlags(item))
        flow({QRectF(QPointF(), ui::pictureChipSize(flag, flagFont)), flag, kFlagFill, flagFont, 1, 6, true}, kLineGap);
    std::erase_if(lines, [](const CornerLine& line) { return line.marks.empty(); });
    for (CornerLine& line : lines)
        for (VideoPosterChip& mark : line.marks) mark.box.moveTop((line.height - mark.box.height()) / 2);
    return lines;
}

// Marks placed one by one: each where it is meant to stand, or as far down as it must go to keep `apart` from every
// mark placed before it; none where it would then leave the room the art gives.
class Placer {
public:
    explicit Placer(const QRectF& room) : _room(room) {}

    void take(const QRectF& box) { _taken.push_back(box); }

    std::optional<QRectF> place(QRectF box, double apart) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRectF& taken : _taken) {
                if (box.adjusted(-apart, -apart, apart, apart).intersects(taken)) {
                    box.moveTop(taken.bottom() + apart);
                    moved = true;
                }
            }
        }
        if (!_room.adjusted(-0.01, -0.01, 0.01, 0.01).contains(box)) return std::nullopt;
        _taken.push_back(box);
        return box;
    }

private:
    QRectF _room;
    std::vector<QRectF> _taken;
};

// Places the marks with the corner's first `keptLines` lines; `whole`: each of them found room.
struct Placed {
    VideoPosterMarks marks;
    bool whole = true;
};

Placed placeWith(size_t keptLines, const QRectF& art, const VideoItem& item, bool withMore, const QFont& base,
                 const std::vector<CornerLine>& lines, const std::vector<VideoPosterPill>& pills) {
    Placed out;
    VideoPosterMarks& marks = out.marks;
    marks.pills = pills;
    Placer placer(art.adjusted(kMarkInset, kMarkInset, -kMarkInset, -kMarkInset));
    for (const VideoPosterPill& pill : pills) placer.take(pill.box);
    const auto put = [&](const QRectF& box, double apart) {
        const std::optional<QRectF> placed = placer.place(box, apart);
        if (!placed) out.whole = false;
        return placed;
    };
    const double top = art.top() + kMarkInset;
    const QRectF moreAtTop(art.right() - kMarkInset - kMoreButton, top, kMoreButton, kMoreButton);
    const QRectF heartAt(art.left() + kMarkInset, art.top() + kBelowCorner, kHeartButton, kHeartButton);
    if (isPicture(item)) {
        if (withMore) marks.more = put(moreAtTop, kApart);
        if (item.favorite) marks.heart = put(heartAt.translated(0, top - heartAt.top()), kApart);
        return out;
    }
    // The unwatched pill keeps its words where the "more" button fits beside it: every card of a grid (one width)
    // shows the same.
    const double room = art.width() - 2 * kMarkInset;
    const QSizeF pill = VideoWatchedBadge::badgeSize(item.watched, base);
    marks.compactBadge = !item.watched && pill.width() + (withMore ? kApart + kMoreButton : 0) > room;
    marks.badge = put(QRectF(QPointF(art.left() + kMarkInset, top), VideoWatchedBadge::badgeSize(item.watched, base, marks.compactBadge)), kApart);
    const size_t kept = std::min(keptLines, lines.size());
    // The button keeps the top right corner on every card, whatever marks the card has, so that it stands in one
    // place across a grid; the corner's lines go under it.
    if (withMore) marks.more = put(moreAtTop, kApart);
    std::optional<QRectF> last;
    for (size_t i = 0; i < kept; ++i) {
        const CornerLine& line = lines[i];
        const QRectF meant(art.right() - kMarkInset - line.width, last ? last->bottom() + kLineGap : top, line.width, line.height);
        const std::optional<QRectF> placed = put(meant, last ? kLineGap : kApart);
        if (!placed) break;
        // A line pushed down past another mark would stand apart from the corner: there is no room for it.
        if (last && placed->top() > meant.top()) {
            out.whole = false;
            break;
        }
        for (VideoPosterChip mark : line.marks) {
            mark.box.translate(placed->topLeft());
            marks.chips.push_back(std::move(mark));
        }
        last = placed;
    }
    if (item.favorite) marks.heart = put(heartAt, kApart);
    return out;
}

}  // namespace

VideoPosterMarks placeVideoPosterMarks(const QRectF& art, const VideoItem& item, bool withMore, const QFont& base) {
    const double room = std::max(0.0, art.width() - 2 * kMarkInset);
    const auto linesAt = [&](double chipScale, size_t chipsKept = std::numeric_limits<size_t>::max()) {
        return isPicture(item) ? std::vector<CornerLine>{} : cornerLines(room, item, base, chipScale, chipsKept);
    };
    // On a card too small for every mark the pills' second line goes first (a pill tells less than a chip or a
    // format flag), then the chips grow smaller; only where even that is not enough are chips left out, the last
    // ones first, and then the flags.
    std::vector<CornerLine> lines = linesAt(kChipScale);
    Placed placed;
    for (const int pillLines : {2, 1}) {
        placed = placeWith(lines.size(), art, item, withMore, base, lines, placePills(art, item, base, pillLines));
        if (placed.whole) return placed.marks;
    }
    const std::vector<VideoPosterPill> pills = placePills(art, item, base, 1);
    for (const double chipScale : kSmallerChipScales) {
        lines = linesAt(chipScale);
        placed = placeWith(lines.size(), art, item, withMore, base, lines, pills);
        if (placed.whole) return placed.marks;
    }
    const double smallest = std::end(kSmallerChipScales)[-1];
    for (size_t chips = VideoCornerBadges::chipsOf(cornerFlags(item)).size(); chips-- > 0;) {
        lines = linesAt(smallest, chips);
        placed = placeWith(lines.size(), art, item, withMore, base, lines, pills);
        if (placed.whole) return placed.marks;
    }
    for (size_t kept = lines.size(); kept-- > 0;) {
        placed = placeWith(kept, art, item, withMore, base, lines, pills);
        if (placed.whole) break;
    }
    return placed.marks;
}

void paintVideoPosterMarks(QPainter& painter, const VideoPosterMarks& marks, const VideoItem& item, const QFont& base) {
    if (marks.badge) VideoWatchedBadge::paintBadge(painter, marks.badge->topLeft(), item.watched, base, marks.compactBadge);
    for (const VideoPosterChip& chip : marks.chips)
        ui::paintPictureChip(painter, chip.box.topLeft(), chip.text, chip.fill, chip.font, chip.scale, chip.radius);
    const QFont pillFont = pillFontOf(base);
    for (const VideoPosterPill& pill : marks.pills) {
        ui::drawStamp(painter, pill.box.topLeft(), {QStringLiteral("pill ") + pill.text, pillFont, pill.color.rgba(), pill.box.width(), pill.box.height()},
                      [&](QPainter& stamp, const QRectF& box) {
                          stamp.setRenderHint(QPainter::Antialiasing);
                          stamp.setPen(Qt::NoPen);
                          stamp.setBrush(QColor(0, 0, 0, int(0.55 * 255)));
                          stamp.drawRoundedRect(box, kPillHeight / 2, kPillHeight / 2);
                          stamp.setFont(pillFont);
                          stamp.setPen(pill.color);
                          stamp.drawText(box, Qt::AlignCenter, pill.text);
                      });
    }
}

}  // namespace nas
