#include "nas_ui/paint/box_painter.h"

#include "nas_ui/paint/blur.h"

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

// The blurred mask of a box `pad` pixels inside a clear margin.
QImage blurredBoxMask(QSize boxSize, double radius, int pad, double blur, double dpr) {
    const QSize full = boxSize + QSize(2 * pad, 2 * pad);
    QImage mask(full * dpr, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(dpr);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(pad, pad, boxSize.width(), boxSize.height()), radius, radius);
    }
    // Black throughout: its alpha alone is blurred, and put back as black of that alpha.
    QImage blurred = gaussianBlurred(mask.convertToFormat(QImage::Format_Alpha8), blur / 2);
    blurred.setDevicePixelRatio(dpr);
    return blurred.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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

// `part` made `whole` device pixels large by repeating its middle row and its middle column; the rest is copied as
// it is.
QImage stretchedImage(const QImage& part, QSize whole) {
    QImage image(whole, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(part.devicePixelRatio());
    const auto columns = stretchSpans(part.width(), whole.width() - part.width());
    for (const StretchSpan& rows : stretchSpans(part.height(), whole.height() - part.height())) {
        for (int y = 0; y < rows.length; ++y) {
            const auto* from = reinterpret_cast<const quint32*>(part.constScanLine(rows.from + std::min(y, rows.fromLength - 1)));
            auto* to = reinterpret_cast<quint32*>(image.scanLine(rows.to + y));
            for (const StretchSpan& c : columns) {
                if (c.fromLength == 1) {
                    std::fill(to + c.to, to + c.to + c.length, from[c.from]);
                } else {
                    std::copy(from + c.from, from + c.from + c.length, to + c.to);
                }
            }
        }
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

// A mask in the shadow's colour, kept too: a page of cards paints the same few shadows again and again, and copying
// and tinting the mask on each paint cost more than drawing it.
QImage tintedShadow(QSize boxSize, double radius, const NasShadow& shadow, double dpr) {
    static QCache<QString, QImage> cache(16 * 1024 * 1024);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6")
                            .arg(boxSize.width()).arg(boxSize.height()).arg(radius).arg(shadow.blurRadius).arg(dpr).arg(shadow.color.rgba());
    if (QImage* hit = cache.object(key)) return *hit;
    QImage tinted = shadowMask(boxSize, radius, shadow.blurRadius, dpr);
    {
        QPainter t(&tinted);
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(QRectF(QPointF(0, 0), QSizeF(tinted.size()) / dpr), shadow.color);
    }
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

// A box drawn once into an image and copied from there: the painter's own rounded rectangle hands the edges of
// every box to worker threads and waits for them, which costs the UI thread more than the drawing itself (a page
// of cards spent most of its paint there). Boxes of the same size and colours (a list's cards) share one image.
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
// straight edge). A card-sized image costs a fill and an antialiased draw of every pixel the first time it is
// painted, which held a page of cards up for tens of milliseconds. `pixels` is the box in device pixels.
bool drawSlicedBox(QPainter& painter, const QRectF& box, const QSize& pixels, double dpr, double radius, const QColor& fill,
                   const QColor& border, bool exact) {
    const int corner = roundedBoxCorner(radius, dpr);
    const int side = 2 * corner + 1;
    constexpr qint64 kMinPixels = 128 * 128;
    if (pixels.width() < side + corner || pixels.height() < side + corner || qint64(pixels.width()) * pixels.height() < kMinPixels)
        return false;
    const QImage* slices = cachedRoundedBox(QSize(side, side), dpr, radius, fill, border, exact);
    if (!slices) return false;
    const int w = pixels.width(), h = pixels.height(), midW = w - 2 * corner, midH = h - 2 * corner, far = side - corner;
    const QPointF origin = box.topLeft();
    const auto piece = [&](int x, int y, int width, int height, int fromX, int fromY, int fromWidth, int fromHeight) {
        painter.drawImage(QRectF(origin + QPointF(x, y) / dpr, QSizeF(width, height) / dpr), *slices,
                          QRectF(fromX, fromY, fromWidth, fromHeight));
    };
    painter.save();
    // Nearest pixel: a stretched row stays exactly the row it was.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    piece(0, 0, corner, corner, 0, 0, corner, corner);
    piece(w - corner, 0, corner, corner, far, 0, corner, corner);
    piece(0, h - corner, corner, corner, 0, far, corner, corner);
    piece(w - corner, h - corner, corner, corner, far, far, corner, corner);
    piece(corner, 0, midW, corner, corner, 0, 1, corner);
    piece(corner, h - corner, midW, corner, corner, far, 1, corner);
    piece(0, corner, corner, midH, 0, corner, corner, 1);
    piece(w - corner, corner, corner, midH, far, corner, corner, 1);
    const QRgb middle = slices->pixel(corner, corner);
    if (qAlpha(middle) == 255) {
        painter.fillRect(QRectF(origin + QPointF(corner, corner) / dpr, QSizeF(midW, midH) / dpr), QColor::fromRgb(middle));
    } else {
        piece(corner, corner, midW, midH, corner, corner, 1, 1);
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

void paintFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = box.adjusted(1, 1, -1, -1);
    const double r = std::min(radius, std::min(ring.width(), ring.height()) / 2);
    painter.drawRoundedRect(ring, r, r);
    painter.restore();
}

}  // namespace nas::ui
