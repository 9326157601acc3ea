// A label on a picture reads whatever the picture is: its chip is dark enough for white text over a white picture and
// reaches past the text on every side, so that no part of the text stands on the picture.
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/picture_chip.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace nas::ui;

TEST(PictureChip, WhiteTextReadsOnTheChipOverAnyPicture) {
    const struct {
        const char* what;
        QColor fill;
    } fills[] = {
        {"a translucent dark chip", QColor(0, 0, 0, 138)},
        {"a faint dark chip", QColor(0, 0, 0, 40)},
        {"a light green rating", QColor(0x43A047)},
        {"an orange rating", QColor(0xF4511E)},
        {"a blue subtitle chip at 92 %", QColor(0x15, 0x65, 0xC0, 235)},
        {"an amber 4K chip at 92 %", QColor(0xB8, 0x86, 0x0B, 235)},
        {"a dark chip that reads already", QColor(0x2E7D32)},
    };
    for (const auto& c : fills) {
        const QColor shown = pictureChipFill(c.fill);
        for (const QColor picture : {QColor(Qt::white), QColor(0xD9DADC), QColor(0x5B9AAC), QColor(Qt::black)})
            EXPECT_GE(contrastRatio(Qt::white, compositeOver(shown, picture)), 4.5) << c.what << " over " << picture.name().toStdString();
        // Its own hue is kept: only its lightness moves, and a chip that reads already is left as it is.
        if (contrastRatio(Qt::white, compositeOver(c.fill, Qt::white)) >= 4.5) EXPECT_EQ(shown, c.fill) << c.what;
    }
}

// Text in a fallback font (Chinese in a Latin face) stands on a taller line than the font's own: the chip covers the
// line as it is drawn, at the card's scale as at full size, in each font a card uses (the same text in a larger one
// after a smaller one too).
TEST(PictureChip, TheChipReachesPastItsTextOnEverySide) {
    for (const int pixels : {10, 18})
    for (const char* text : {"★ 7.2", "字幕", "未看", "4K"}) {
        QFont font;
        font.setPixelSize(pixels);
        font.setBold(true);
        for (const double scale : {1.0, 0.95}) {
            const QString label = QString::fromUtf8(text);
            SCOPED_TRACE(label.toStdString() + " at " + std::to_string(scale) + " in " + std::to_string(pixels) + " px");
            QImage image(160, 80, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            const QRectF box = paintPictureChip(painter, QPointF(10, 10.4), label, QColor(0x43A047), font, scale);
            painter.end();
            QTextLayout layout(label, font);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            const QSizeF textSize(QFontMetricsF(font).horizontalAdvance(label), line.ascent() + line.descent());
            EXPECT_GE(box.width() - textSize.width(), 2 * 4.0 * scale) << "room beside the text";
            EXPECT_GE(box.height() - textSize.height(), 2 * 2.5 * scale) << "room above and below the text";
            // What lies just around the text's own box (3 px beside, 2 px and a rounding above and below) is the chip.
            const QRectF textBox(box.center() - QPointF(textSize.width() / 2, textSize.height() / 2), textSize);
            const QRect ring = textBox.adjusted(-3, -2, 3, 2).toAlignedRect();
            int shows = 0;
            for (int x = ring.left(); x <= ring.right(); ++x)
                for (const int y : {ring.top(), ring.bottom()})
                    if (QColor(image.pixel(x, y)).lightness() >= 200) ++shows;
            EXPECT_EQ(shows, 0) << "the picture shows above or below the text";
        }
    }
}
