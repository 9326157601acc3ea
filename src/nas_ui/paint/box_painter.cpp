#include "nas_ui/paint/box_painter.h"

#include "nas_ui/paint/blur.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/row_bands.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace nas::ui {

namespace {

// A blur radius B spreads a shadow by about B pixels (sigma = B / 2).
double spreadOf(const NasShadow& s) { return s.blurRadius; }

// The blurred mask of a box `pad` pixels inside a clear margin: its coverage alone, a quarter of a colour image.
QImage blurredBoxMask(QSize boxSize, double radius, int pad, double blur, double dpr) {
    const QSize full = boxSize + QSize(2 * pad, 2 * pad);
    QImage mask(full * dpr, QImage::Format_Alpha8);
    mask.setDevicePixelRatio(dpr);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(pad, pad, boxSize.width(), boxSize.height()), radius, radius);
    }
    return gaussianBlurred(std::move(mask), blur / 2);
}

// A large box's mask is its small stand-in's, stretched: a pixel's blur draws only on pixels within the blur's
// reach, so every row (column) of the mask whose reach lies on the box's straight sides is alike, and the small
// box's middle row (column) stands for all of them. Blurring a card-sized mask whole held the first paint of a page
// up for milliseconds per card. Whole device pixels only: a fractional scale puts the sides between them.
// The stand-in's size; the box's own where it is too small to gain from it or the scale is fractional.
QSize stretchableFrom(QSize boxSize, double radius, int pad, double blur, double dpr) {
    if (dpr != std::round(dpr)) return boxSize;
    const int scale = int(dpr);
    const int reach = gaussianBlurReach(blur / 2 * dpr);
    // Device pixels from the mask's edge to past the rounded corners (and their antialiasing), plus the reach on
    // each side of the middle line.
    const int corner = int(std::ceil((pad + radius) * dpr)) + 1;
    const int smallSide = (2 * (corner + reach) + 1 + scale - 1) / scale - 2 * pad;
    return QSize(std::min(boxSize.width(), smallSide), std::min(boxSize.height(), smallSide));
}

// Along one axis, the three spans of a mask stretched by `extra` pixels: what is before the middle line, the middle
// line repeated, what is after it. Each is {where it goes, how long, where it comes from, how long there}.
struct StretchSpan {
    int to, length, from, fromLength;
};
std::array<StretchSpan, 3> stretchSpans(int partLength, int extra) {
    const int middle = partLength / 2;
    return {StretchSpan{0, middle, 0, middle}, StretchSpan{middle, extra + 1, middle, 1},
            StretchSpan{middle + extra + 1, partLength - middle - 1, middle + 1, partLength - middle - 1}};
}

// Fills `image` from `part` by repeating the middle row and the middle column of `part`; the rest is copied as it is.
template <class Pixel>
void stretchInto(const QImage& part, QImage& image) {
    const auto columns = stretchSpans(part.width(), image.width() - part.width());
    for (const StretchSpan& rows : stretchSpans(part.height(), image.height() - part.height())) {
        for (int y = 0; y < rows.length; ++y) {
            const auto* from = reinterpret_cast<const Pixel*>(part.constScanLine(rows.from + std::min(y, rows.fromLength - 1)));
            auto* to = reinterpret_cast<Pixel*>(image.scanLine(rows.to + y));
            for (const StretchSpan& c : columns) {
                if (c.fromLength == 1) {
                    std::fill(to + c.to, to + c.to + c.length, from[c.from]);
                } else {
                    std::copy(from + c.from, from + c.from + c.length, to + c.to);
                }
            }
        }
    }
}

// `part` made `whole` device pixels large by repeating its middle row and its middle column, in its own format (an
// alpha mask or premultiplied ARGB32).
QImage stretchedImage(const QImage& part, QSize whole) {
    QImage image(whole, part.format());
    image.setDevicePixelRatio(part.devicePixelRatio());
    if (part.format() == QImage::Format_Alpha8) {
        stretchInto<quint8>(part, image);
    } else {
        stretchInto<quint32>(part, image);
    }
    return image;
}

// The mask of a large box made whole from its small stand-in's, for positions where the pieces cannot be drawn
// straight (see paintShadows).
QImage stretchedBoxMask(QSize boxSize, double radius, int pad, double blur, double dpr) {
    const QSize small = stretchableFrom(boxSize, radius, pad, blur, dpr);
    if (small == boxSize) return {};
    const QImage part = blurredBoxMask(small, radius, pad, blur, dpr);
    return stretchedImage(part, (boxSize + QSize(2 * pad, 2 * pad)) * int(dpr));
}

QImage shadowMask(QSize boxSize, double radius, double blur, double dpr) {
    // Masks are cached by their geometry; colour is applied when drawing.
    static QCache<QString, QImage> cache(64);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(boxSize.width()).arg(boxSize.height()).arg(radius).arg(blur).arg(dpr);
    if (QImage* hit = cache.object(key)) return *hit;
    const int pad = static_cast<int>(std::ceil(blur));
    QImage blurred = stretchedBoxMask(boxSize, radius, pad, blur, dpr);
    if (blurred.isNull()) blurred = blurredBoxMask(boxSize, radius, pad, blur, dpr);
    cache.insert(key, new QImage(blurred));
    return blurred;
}

}  // namespace

QMarginsF shadowMargins(const std::vector<NasShadow>& shadows) {
    QMarginsF m;
    for (const auto& s : shadows) {
        const double spread = spreadOf(s);
        m.setLeft(std::max(m.left(), spread - s.offset.x()));
        m.setRight(std::max(m.right(), spread + s.offset.x()));
        m.setTop(std::max(m.top(), spread - s.offset.y()));
        m.setBottom(std::max(m.bottom(), spread + s.offset.y()));
    }
    return m;
}

namespace {

// The mask in `color`: each pixel the colour at the mask's coverage, as the painter's fill in SourceIn mode makes it
// (x * a / 255 rounded the painter's way), without a painter, a copy of the mask and a fill of the whole image.
QImage tintedMask(const QImage& mask, const QColor& color) {
    const QRgb premultiplied = qPremultiply(color.rgba());
    std::array<QRgb, 256> atCoverage{};
    for (uint a = 0; a < 256; ++a) {
        QRgb value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint product = ((premultiplied >> shift) & 0xFF) * a;
            value |= ((product + (product >> 8) + 0x80) >> 8) << shift;
        }
        atCoverage[a] = value;
    }
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(mask.devicePixelRatio());
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* from = mask.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) to[x] = atCoverage[from[x]];
    }
    return tinted;
}

// A mask in the shadow's colour, kept too: a page of cards paints the same few shadows again and again, and copying
// and tinting the mask on each paint cost more than drawing it.
QImage tintedShadow(QSize boxSize, double radius, const NasShadow& shadow, double dpr) {
    static QCache<QString, QImage> cache(16 * 1024 * 1024);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6")
                            .arg(boxSize.width()).arg(boxSize.height()).arg(radius).arg(shadow.blurRadius).arg(dpr).arg(shadow.color.rgba());
    if (QImage* hit = cache.object(key)) return *hit;
    const QImage tinted = tintedMask(shadowMask(boxSize, radius, shadow.blurRadius, dpr), shadow.color);
    cache.insert(key, new QImage(tinted), int(std::min<qint64>(tinted.sizeInBytes(), INT_MAX)));
    return tinted;
}

// Draws a large box's shadow in nine pieces of its small stand-in's tinted mask, stretched by whole device pixels
// with the nearest pixel: the same pixels as the whole mask, without making, tinting and blending a card-sized
// image (a page of cards spent most of its first paint there). False where that cannot be drawn exactly: a
// turned or scaled painter, a position between device pixels, a box too small to gain from it.
bool drawStretchedShadow(QPainter& painter, const QPointF& at, QSize boxSize, double radius, const NasShadow& shadow, double dpr) {
    const int pad = static_cast<int>(std::ceil(shadow.blurRadius));
    const QSize small = stretchableFrom(boxSize, radius, pad, shadow.blurRadius, dpr);
    if (small == boxSize) return false;
    const QTransform& transform = painter.worldTransform();
    const QPointF origin = transform.map(at) * dpr;
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (transform.type() > QTransform::TxTranslate || !whole(origin.x()) || !whole(origin.y())) return false;
    const QImage part = tintedShadow(small, radius, shadow, dpr);
    const QSize full = (boxSize + QSize(2 * pad, 2 * pad)) * int(dpr);
    const auto columns = stretchSpans(part.width(), full.width() - part.width());
    const auto rows = stretchSpans(part.height(), full.height() - part.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const StretchSpan& r : rows) {
        for (const StretchSpan& c : columns) {
            if (r.length <= 0 || c.length <= 0) continue;
            painter.drawImage(QRectF(at + QPointF(c.to, r.to) / dpr, QSizeF(c.length, r.length) / dpr), part,
                              QRectF(c.from, r.from, c.fromLength, r.fromLength));
        }
    }
    painter.restore();
    return true;
}

}  // namespace

void paintShadows(QPainter& painter, const QRectF& box, double radius, const std::vector<NasShadow>& shadows) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    for (const auto& s : shadows) {
        if (s.color.alpha() == 0) continue;
        const QSize size = box.size().toSize();
        if (size.isEmpty()) continue;
        const double pad = std::ceil(s.blurRadius);
        const QPointF at = box.topLeft() + s.offset - QPointF(pad, pad);
        if (drawStretchedShadow(painter, at, size, radius, s, dpr)) continue;
        painter.drawImage(at, tintedShadow(size, radius, s, dpr));
    }
}

namespace {

// A rounded box: its fill, and a 1-pixel border inside its edge; `exact`: filled edge to edge, without a border.
void drawRoundedBox(QPainter& painter, const QRectF& box, double radius, const QColor& fill, const QColor& border, bool exact) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = exact ? box : box.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(!exact && border.isValid() && border.alpha() > 0 ? QPen(border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    const double r = std::min(radius, std::min(inner.width(), inner.height()) / 2);
    painter.drawRoundedRect(inner, r, r);
    painter.restore();
}

// How far, in device pixels, a rounded box's corners (their arcs and antialiasing) reach in from each edge.
int roundedBoxCorner(double radius, double dpr) { return int(std::ceil((radius + 1) * dpr)) + 1; }

// A box drawn once into an image and copied from there: the painter's own rounded rectangle hands the edges of
// every box to worker threads and waits for them, which costs the UI thread more than the drawing itself (a page
// of cards spent most of its paint there). Boxes of the same size and colours (a list's cards) share one image. A
// box longer than its corners need is made from the image of a short one of its colours, by repeating the row or
// column between the corners: a row of chips of as many widths draws one box.
const QImage* cachedRoundedBox(const QSize& pixels, double dpr, double radius, const QColor& fill, const QColor& border, bool exact) {
    constexpr qint64 kMaxPixels = 1024 * 1024;
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kMaxPixels) return nullptr;
    static QCache<QString, QImage> cache(16 * kMaxPixels * 4);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6/%7")
                            .arg(pixels.width()).arg(pixels.height()).arg(dpr).arg(radius)
                            .arg(fill.isValid() ? fill.rgba() : 0u).arg(border.isValid() ? border.rgba() : 0u).arg(exact);
    if (const QImage* hit = cache.object(key)) return hit;
    const int side = 2 * roundedBoxCorner(radius, dpr) + 1;
    const QSize standIn(std::min(pixels.width(), side), std::min(pixels.height(), side));
    QImage* image = nullptr;
    if (standIn != pixels && dpr == std::round(dpr)) {
        const QImage* part = cachedRoundedBox(standIn, dpr, radius, fill, border, exact);
        if (!part) return nullptr;
        image = new QImage(stretchedImage(*part, pixels));
    } else {
        image = new QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image->setDevicePixelRatio(dpr);
        image->fill(Qt::transparent);
        QPainter p(image);
        drawRoundedBox(p, QRectF(QPointF(0, 0), QSizeF(pixels) / dpr), radius, fill, border, exact);
    }
    const qint64 cost = qint64(pixels.width()) * pixels.height() * 4;
    return cache.insert(key, image, cost) ? cache.object(key) : nullptr;
}

// A large box in nine pieces from the image of a small box of the same radius and colours: its corners as they are,
// its edges and middle stretched from the one straight row or column between the corners (alike all along a
// straight edge). Only a long enough side is stretched: a wide bar keeps its height and is stretched sideways. A
// card-sized image costs a fill and an antialiased draw of every pixel the first time it is painted (and new memory
// for it), which held a page of cards up for tens of milliseconds. `pixels` is the box in device pixels.
bool drawSlicedBox(QPainter& painter, const QRectF& box, const QSize& pixels, double dpr, double radius, const QColor& fill,
                   const QColor& border, bool exact) {
    const int corner = roundedBoxCorner(radius, dpr);
    const int side = 2 * corner + 1;
    constexpr qint64 kMinPixels = 128 * 128;
    const auto partOf = [&](int length) { return length >= side + corner ? side : length; };
    const QSize part(partOf(pixels.width()), partOf(pixels.height()));
    if (part == pixels || qint64(pixels.width()) * pixels.height() < kMinPixels) return false;
    const QImage* slices = cachedRoundedBox(part, dpr, radius, fill, border, exact);
    if (!slices) return false;
    const auto columns = stretchSpans(part.width(), pixels.width() - part.width());
    const auto rows = stretchSpans(part.height(), pixels.height() - part.height());
    const QPointF origin = box.topLeft();
    painter.save();
    // Nearest pixel: a stretched row stays exactly the row it was.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const StretchSpan& r : rows) {
        for (const StretchSpan& c : columns) {
            if (r.length <= 0 || c.length <= 0) continue;
            const QRgb one = slices->pixel(c.from, r.from);
            // An opaque piece of one colour (the middle of an opaque box) is filled rather than blended.
            if (c.fromLength == 1 && r.fromLength == 1 && qAlpha(one) == 255) {
                painter.fillRect(QRectF(origin + QPointF(c.to, r.to) / dpr, QSizeF(c.length, r.length) / dpr), QColor::fromRgb(one));
                continue;
            }
            // A piece stretched from one row is drawn in bands of rows, each the same one row stretched.
            const int bandRows = r.fromLength == 1 ? kUnthreadedRows : r.length;
            forRowBands(r.to, r.length, bandRows, [&](int top, int height) {
                painter.drawImage(QRectF(origin + QPointF(c.to, top) / dpr, QSizeF(c.length, height) / dpr), *slices,
                                  QRectF(c.from, r.from, c.fromLength, r.fromLength));
            });
        }
    }
    painter.restore();
    return true;
}

void paintBox(QPainter& painter, const QRectF& box, double radius, const QColor& fill, const QColor& border, bool exact) {
    // An opaque box without a border is filled line by line on this thread, faster than a copy is blended.
    const bool bordered = !exact && border.isValid() && border.alpha() > 0;
    if (!bordered && fill.isValid() && fill.alpha() == 255) return drawRoundedBox(painter, box, radius, fill, border, exact);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Only where a copy lands on whole device pixels: moved by whole pixels, never scaled or turned.
    const QTransform& transform = painter.worldTransform();
    const QPointF origin = transform.map(box.topLeft()) * dpr;
    const QSizeF size = box.size() * dpr;
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (transform.type() <= QTransform::TxTranslate && whole(origin.x()) && whole(origin.y()) && whole(size.width()) && whole(size.height())) {
        if (drawSlicedBox(painter, box, size.toSize(), dpr, radius, fill, border, exact)) return;
        if (const QImage* image = cachedRoundedBox(size.toSize(), dpr, radius, fill, border, exact)) {
            painter.drawImage(box.topLeft(), *image);
            return;
        }
    }
    drawRoundedBox(painter, box, radius, fill, border, exact);
}

}  // namespace

void paintRoundedBox(QPainter& painter, const QRectF& box, double radius, const QColor& fill, const QColor& border) {
    paintBox(painter, box, radius, fill, border, false);
}

void fillRoundedRect(QPainter& painter, const QRectF& box, double radius, const QColor& fill) {
    paintBox(painter, box, radius, fill, QColor(), true);
}

namespace {

// The least a focus ring must differ from the pixels next to it is 3:1, as for any mark that is not text; aimed a
// little higher so that a colour just at the line does not fall under it once it is rounded to pixels.
constexpr double kRingContrast = 3.2;

struct RingLook {
    QColor color;
    double inset = 0;  // from the box's edge
};

bool standsOut(const QColor& ring, const QColor& fill, const std::vector<QColor>& grounds) {
    return std::ranges::all_of(grounds, [&](const QColor& ground) {
        return contrastRatio(ring, ground) >= kRingContrast && contrastRatio(ring, compositeOver(fill, ground)) >= kRingContrast;
    });
}

RingLook ringLookFor(const NasColorScheme& colors, const FocusRingOn& on) {
    const std::vector<QColor> grounds = colors.grounds();
    const QColor fill = on.fill.isValid() ? on.fill : QColor(Qt::transparent);
    if (standsOut(colors.primary, fill, grounds)) return {colors.primary};
    if (on.ink.isValid()) {
        // Inside the fill, so that only the fill is next to it: in the words' colour made to stand out from it.
        QColor ink = withOpacity(on.ink, 1.0);
        for (const QColor& ground : grounds) ink = readableOn(ink, compositeOver(fill, ground), kRingContrast);
        return {ink, 2};
    }
    // No words to borrow: the primary stepped away from the scheme's grounds until it stands out.
    const QColor away = colors.isDark() ? QColor(Qt::white) : QColor(Qt::black);
    QColor ring = colors.primary;
    for (int step = 1; step <= 100 && !standsOut(ring, fill, grounds); ++step) ring = lerpColor(colors.primary, away, step / 100.0);
    return {ring};
}

}  // namespace

void paintFocusRing(QPainter& painter, const QRectF& box, double radius, const NasColorScheme& colors, const FocusRingOn& on) {
    const RingLook look = ringLookFor(colors, on);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look.color, 2));
    painter.setBrush(Qt::NoBrush);
    const double edge = look.inset + 1;  // the pen's middle
    const QRectF ring = box.adjusted(edge, edge, -edge, -edge);
    const double r = std::clamp(radius - look.inset, 0.0, std::min(ring.width(), ring.height()) / 2);
    painter.drawRoundedRect(ring, r, r);
    painter.restore();
}

}  // namespace nas::ui
