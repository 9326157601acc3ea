#include "nas_ui/paint/blur.h"
#include "nas_ui/paint/box_painter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "support/image_difference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace nas::ui;

namespace {

QImage clearImage(QSize size, double dpr) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// A box drawn straight with the painter's own rounded rectangle: a 1-pixel border inside the edge over the fill, or
// the fill alone edge to edge.
QImage drawnByPainter(QSize size, double dpr, const QRectF& box, double radius, const QColor& fill, const QColor& border) {
    QImage image = clearImage(size, dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool bordered = border.isValid();
    const QRectF inner = bordered ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box;
    painter.setPen(bordered ? QPen(border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    const double r = std::min(radius, std::min(inner.width(), inner.height()) / 2);
    painter.drawRoundedRect(inner, r, r);
    return image;
}

QImage drawnByKit(QSize size, double dpr, const QRectF& box, double radius, const QColor& fill, const QColor& border) {
    QImage image = clearImage(size, dpr);
    QPainter painter(&image);
    // A caller's smooth scaling must not blur the stretched pieces.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (border.isValid()) {
        paintRoundedBox(painter, box, radius, fill, border);
    } else {
        fillRoundedRect(painter, box, radius, fill);
    }
    return image;
}


struct BoxCase {
    const char* name;
    QSizeF box;
    double radius;
    double dpr;
    QColor fill;
    QColor border;  // invalid: filled edge to edge
};

}  // namespace

// Boxes of every size, small (a button, a chip) to card-sized, wide and low or tall and thin, look as the painter's
// own rounded rectangle draws them: the corners, the border along each edge and the fill inside, opaque or
// see-through, on plain and doubled screens.
TEST(BoxPainter, BoxesLookAsThePainterDrawsThem) {
    const BoxCase cases[] = {
        {"button", {96, 36}, 18, 1, QColor(0x33, 0x66, 0x99), QColor(0x10, 0x20, 0x30, 80)},
        {"opaque card with border", {600, 320}, 16, 1, QColor(0xfa, 0xfa, 0xfa), QColor(0x22, 0x22, 0x22, 40)},
        {"see-through card", {480, 260}, 12, 1, QColor(255, 255, 255, 140), QColor(0, 0, 0, 30)},
        {"see-through card, doubled screen", {300, 200}, 12, 2, QColor(30, 60, 90, 120), QColor(255, 255, 255, 60)},
        {"card filled edge to edge", {500, 300}, 20, 1, QColor(0x20, 0x80, 0x40, 200), QColor()},
        {"tall narrow panel", {140, 700}, 24, 1, QColor(0xee, 0xee, 0xf0), QColor(0x88, 0x88, 0x88)},
        {"wide low bar", {1000, 44}, 15, 1, QColor(255, 255, 255, 200), QColor(0, 0, 0, 40)},
        {"opaque wide bar, doubled screen", {600, 40}, 12, 2, QColor(0x30, 0x40, 0x50), QColor(255, 255, 255, 90)},
        {"tall thin column filled edge to edge", {40, 800}, 10, 1, QColor(0x90, 0x20, 0x20, 160), QColor()},
        {"fractional screen", {400, 240}, 10, 1.5, QColor(0xff, 0xff, 0xff, 200), QColor(0, 0, 0, 50)},
        {"see-through chip", {74, 26}, 14, 1, QColor(0x33, 0x66, 0x99, 16), QColor()},
        {"bordered chip, doubled screen", {91, 30}, 14, 2, QColor(0x33, 0x66, 0x99, 60), QColor(0, 0, 0, 40)},
        {"thin tall bar", {8, 300}, 4, 1, QColor(0x80, 0x80, 0x80, 100), QColor()},
        {"small square", {33, 33}, 10, 1, QColor(0x10, 0x90, 0x10, 120), QColor(0, 0, 0, 60)},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(int(c.box.width()) + 20, int(c.box.height()) + 20);
        const QRectF box(QPointF(10, 10), c.box);
        const QImage expected = drawnByPainter(size, c.dpr, box, c.radius, c.fill, c.border);
        const QImage shown = drawnByKit(size, c.dpr, box, c.radius, c.fill, c.border);
        EXPECT_LE(nas::test::largestChannelDifference(expected, shown), 2);
        // The middle is the fill, untouched by the corners.
        const QPoint middle = (box.center() * c.dpr).toPoint();
        EXPECT_EQ(shown.pixel(middle), expected.pixel(middle));
    }
}

// The shadow of a box as blurring its whole mask makes it: the box drawn black with a clear margin of the blur
// radius, blurred, tinted and drawn over the box's place.
QImage shadowBlurredWhole(QSize size, double dpr, const QRectF& box, double radius, const NasShadow& shadow) {
    const int pad = int(std::ceil(shadow.blurRadius));
    QImage mask = clearImage(box.size().toSize() + QSize(2 * pad, 2 * pad), dpr);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(pad, pad), box.size()), radius, radius);
    }
    QImage tinted = gaussianBlurred(mask, shadow.blurRadius / 2);
    {
        QPainter t(&tinted);
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(QRectF(QPointF(0, 0), QSizeF(tinted.size()) / dpr), shadow.color);
    }
    QImage image = clearImage(size, dpr);
    QPainter painter(&image);
    painter.drawImage(box.topLeft() + shadow.offset - QPointF(pad, pad), tinted);
    return image;
}

// A blur leaves an even colour as it is, every channel value at every width of the blur: the averages come out
// exact, never a step darker.
TEST(BoxPainter, BlurKeepsAnEvenColour) {
    for (double sigma : {0.7, 3.0, 12.0, 45.0}) {
        for (int value = 0; value < 256; ++value) {
            QImage image(9, 5, QImage::Format_ARGB32_Premultiplied);
            image.fill(qRgba(value, value / 2, 0, value));
            const QImage blurred = gaussianBlurred(image, sigma);
            ASSERT_EQ(blurred, image) << "sigma " << sigma << ", value " << value;
        }
    }
}

// A black mask blurred by its alpha alone is the blur of the whole mask, pixel for pixel, at every blur width.
TEST(BoxPainter, AlphaOnlyBlurMatchesTheFullBlur) {
    QImage mask = clearImage({61, 47}, 1);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(9.5, 12, 40, 21), 8, 8);
        p.drawEllipse(QRectF(3, 3, 7, 7));
    }
    for (double sigma : {0.6, 2.5, 6.0, 12.0, 30.0}) {
        const QImage alphaOnly = gaussianBlurred(mask.convertToFormat(QImage::Format_Alpha8), sigma);
        ASSERT_EQ(alphaOnly.format(), QImage::Format_Alpha8);
        EXPECT_EQ(alphaOnly.convertToFormat(QImage::Format_ARGB32_Premultiplied), gaussianBlurred(mask, sigma)) << "sigma " << sigma;
    }
}

TEST(BoxPainter, ShadowsOfLargeBoxesMatchTheWholeBlur) {
    struct Case {
        QSizeF box;
        double radius;
        double blur;
        double dpr;
        double shift = 0;  // off the pixel grid by this much
    };
    // Wide, tall and large boxes (their shadows are stretched), a small one, a box as round as it is high, a scale
    // between whole pixels and a box between pixels.
    for (const Case& c : {Case{{300, 40}, 12, 24, 1}, Case{{40, 260}, 8, 10, 1}, Case{{420, 300}, 16, 30, 1},
                          Case{{300, 120}, 12, 24, 2}, Case{{30, 30}, 6, 12, 1}, Case{{200, 24}, 12, 6, 1},
                          Case{{200, 120}, 12, 16, 1.5}, Case{{300, 120}, 12, 24, 1, 0.5}}) {
        SCOPED_TRACE(testing::Message() << c.box.width() << "x" << c.box.height() << " r" << c.radius << " blur" << c.blur << " @" << c.dpr
                                        << " +" << c.shift);
        const NasShadow shadow{QColor(20, 30, 60, 90), QPointF(0, 4), c.blur};
        const QRectF box(QPointF(c.blur + 2 + c.shift, c.blur + 2 + c.shift), c.box);
        const QSize size = (box.size() + QSizeF(2 * c.blur + 4, 2 * c.blur + 12)).toSize();
        QImage shown = clearImage(size, c.dpr);
        {
            QPainter painter(&shown);
            // A caller's smooth scaling must not blur the stretched pieces.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            paintShadows(painter, box, c.radius, {shadow});
        }
        EXPECT_EQ(nas::test::largestChannelDifference(shown, shadowBlurredWhole(size, c.dpr, box, c.radius, shadow)), 0);
    }
}
