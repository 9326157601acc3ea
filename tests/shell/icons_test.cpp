// Every glyph the kit and the shell draw comes from the icon font and shows.
#include "nas_ui/paint/icons.h"
#include "shell/app_visuals.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace nas {
namespace {

using ui::NasIcon;

QImage painted(NasIcon icon, int size, const QColor& color) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ui::paintIcon(painter, icon, QRectF(0, 0, size, size), color);
    return image;
}

// The box around the pixels that are mostly covered.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) box |= QRect(x, y, 1, 1);
    return box;
}

int inkedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 128;
    return n;
}

TEST(Icons, TheFontIsThere) { ASSERT_TRUE(ui::loadNasIconFont()) << ui::kNasIconFontPath; }

TEST(Icons, EveryGlyphOfTheKitAndTheShellShows) {
    std::vector<std::pair<QString, NasIcon>> used;
    for (const ui::NasIconName& entry : ui::nasIconTable()) used.emplace_back(QLatin1String(entry.name), entry.icon);
    for (const QString& key : AppVisuals::iconKeys()) used.emplace_back("shell:" + key, AppVisuals::iconFor(key));
    used.emplace_back("shell:appsGrid", AppVisuals::kAppsGrid);
    used.emplace_back("shell:circleOutline", AppVisuals::kCircleOutline);
    used.emplace_back("shell:dashboard", AppVisuals::kDashboard);
    ASSERT_EQ(AppVisuals::iconKeys().size(), 71);

    QStringList blank;
    for (const auto& [name, icon] : used) {
        // Even the thinnest glyph (a rule, a chevron) covers a few dozen of the 48 x 48 pixels.
        if (inkedPixels(painted(icon, 48, Qt::black)) < 24) blank << name;
    }
    EXPECT_TRUE(blank.isEmpty()) << blank.join(", ").toStdString();
    // A code point the font lacks draws nothing rather than the font's box for a missing glyph.
    EXPECT_EQ(inkedPixels(painted(static_cast<NasIcon>(0xe2dc), 48, Qt::black)), 0);
}

TEST(Icons, DrawnCentredAtAnySizeInTheGivenColour) {
    // "stop" is a centred square: its ink must sit in the middle of the box at every size.
    for (const int size : {16, 24, 48, 96}) {
        const QImage image = painted(NasIcon::stop, size, QColor(0x12, 0x34, 0x56));
        const QRect box = inkBox(image);
        ASSERT_FALSE(box.isEmpty()) << size;
        EXPECT_NEAR(box.center().x() + 0.5, size / 2.0, 1.0) << size;
        EXPECT_NEAR(box.center().y() + 0.5, size / 2.0, 1.0) << size;
        EXPECT_NEAR(box.width(), size / 2.0, size / 8.0 + 1) << size;
        const QColor middle = QColor::fromRgba(image.pixel(size / 2, size / 2));
        EXPECT_EQ(middle.rgb(), QColor(0x12, 0x34, 0x56).rgb()) << size;
    }
}


// Where the icon lands on whole pixels it is copied from a kept image; it must look as the fill of its outline
// that a scaled painter still draws, in the colour it was asked for each time.
TEST(Icons, KeptCopiesLookAsTheOutlineFilled) {
    const QColor colours[] = {QColor(0x12, 0x34, 0x56), QColor(200, 40, 40, 160)};
    for (const QColor& colour : colours) {
        for (const NasIcon icon : {NasIcon::stop, NasIcon::storage, AppVisuals::kAppsGrid}) {
            // At twice the scale on a plain image: the painter's own fill.
            QImage filled(96, 96, QImage::Format_ARGB32_Premultiplied);
            filled.fill(Qt::transparent);
            {
                QPainter painter(&filled);
                painter.scale(2, 2);
                ui::paintIcon(painter, icon, QRectF(4, 4, 40, 40), colour);
            }
            // The same on an image of twice the pixel density, twice over: the second one comes from the copy.
            for (int round = 0; round < 2; ++round) {
                QImage copied(96, 96, QImage::Format_ARGB32_Premultiplied);
                copied.setDevicePixelRatio(2);
                copied.fill(Qt::transparent);
                {
                    QPainter painter(&copied);
                    ui::paintIcon(painter, icon, QRectF(4, 4, 40, 40), colour);
                }
                int largest = 0;
                for (int y = 0; y < 96; ++y)
                    for (int x = 0; x < 96; ++x) {
                        const QRgb a = filled.pixel(x, y), b = copied.pixel(x, y);
                        largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    }
                EXPECT_LE(largest, 2) << int(icon) << " round " << round << " " << qPrintable(colour.name(QColor::HexArgb));
            }
        }
    }
}

// A box between device pixels (an icon centred in an odd height) gets the kept copy on the nearest whole pixel: the
// pixels of the icon drawn there, not a blurred fill across two pixels.
TEST(Icons, ABoxBetweenPixelsIsDrawnOnTheNearestWholePixel) {
    struct Case {
        QPointF at;
        QPointF nearest;
        double dpr;
    };
    const Case cases[] = {{{4.5, 7.25}, {5, 7}, 1.0}, {{3.25, 6.0}, {3.5, 6.0}, 2.0}, {{-0.4, 2.6}, {0, 3}, 1.0}};
    for (const Case& c : cases) {
        const auto drawnAt = [&](QPointF at) {
            QImage image(QSize(64, 64) * c.dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.dpr);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            ui::paintIcon(painter, NasIcon::storage, QRectF(at, QSizeF(24, 24)), QColor(0x12, 0x34, 0x56));
            painter.end();
            return image;
        };
        EXPECT_EQ(drawnAt(c.at), drawnAt(c.nearest)) << c.at.x() << "," << c.at.y() << " at " << c.dpr;
    }
}

}  // namespace
}  // namespace nas
