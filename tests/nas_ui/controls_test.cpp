#include "ui_fixture.h"

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/layout/nas_flow_layout.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

// How many pixels of `image` inside `box` are close to `color`.
int pixelsNear(const QImage& image, const QRect& box, const QColor& color) {
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) < 60;
        }
    return n;
}

// The glyph's core in `box`: the pixel furthest from the box's corner, which is background.
QColor inkIn(const QImage& image, const QRect& box) {
    const QColor back = image.pixelColor(box.topLeft());
    const auto apart = [&](const QColor& c) { return std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) + std::abs(c.blue() - back.blue()); };
    QColor ink = back;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (apart(image.pixelColor(x, y)) > apart(ink)) ink = image.pixelColor(x, y);
    return ink;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
}

}  // namespace

TEST(Button, LeadingIconWidensTheButtonAndIsDrawnBeforeTheLabel) {
    StyledWindow w("aurora", NasBrightness::light);
    auto* plain = w.add(new NasButton("Copy", NasButton::Variant::text, [] {}));
    auto* withIcon = w.add(new NasButton("Copy", NasButton::Variant::text, [] {}));
    withIcon->setLeadingIcon(NasIcon::copy, 16);
    w.show();
    EXPECT_EQ(withIcon->leadingIcon(), NasIcon::copy);
    EXPECT_EQ(withIcon->sizeHint().width(), plain->sizeHint().width() + 16 + 6);
    withIcon->setFixedSize(withIcon->sizeHint());
    const QImage image = withIcon->grab().toImage();
    const QColor primary = w.theme().colors.primary;
    const int left = (withIcon->width() - (16 + 6 + withIcon->fontMetrics().horizontalAdvance("Copy"))) / 2;
    // The glyph sits in the first 16 pixels of the centred content, in the label's colour.
    EXPECT_GT(pixelsNear(image, QRect(left, withIcon->height() / 2 - 8, 16, 16), primary), 10);
    withIcon->setLeadingIcon(NasIcon::none);
    EXPECT_EQ(withIcon->sizeHint().width(), plain->sizeHint().width());
}

TEST(IconButton, ATintCanBeSetAndTakenBack) {
    StyledWindow w("aurora", NasBrightness::light);
    auto* button = w.add(new NasIconButton(NasIcon::tune, {.box = 34, .iconSize = 20, .radius = 17}, "Filter", [] {}));
    w.show();
    const QColor primary = w.theme().colors.primary;
    const QRect glyph(7, 7, 20, 20);
    EXPECT_FALSE(near(inkIn(button->grab().toImage(), glyph), primary));
    button->setIconColor(primary);
    EXPECT_EQ(button->effectiveIconColor(), primary);
    EXPECT_TRUE(near(inkIn(button->grab().toImage(), glyph), primary));
    button->setIconColor(std::nullopt);
    EXPECT_EQ(button->effectiveIconColor(), w.theme().colors.onSurface);
}

// Whatever box its look asks for, an icon button is a target at least 24 px either way, its icon centred in it; a
// larger box is kept as asked.
TEST(IconButton, IsATargetAtLeast24PxAcrossWithItsIconCentred) {
    StyledWindow w("aurora", NasBrightness::light);
    struct Case {
        int box, iconSize, side;
    };
    for (const Case& c : {Case{15, 15, 24}, Case{22, 14, 24}, Case{24, 18, 24}, Case{34, 20, 34}}) {
        SCOPED_TRACE(c.box);
        auto* button = w.add(new NasIconButton(NasIcon::tune, {.box = c.box, .iconSize = c.iconSize, .radius = 0}, "Filter", [] {}));
        w.show();
        EXPECT_EQ(button->size(), QSize(c.side, c.side));
        EXPECT_EQ(button->sizeHint(), QSize(c.side, c.side));
        // The glyph's pixels (all that differs from the corner) are centred in the button.
        const QImage image = button->grab().toImage();
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != image.pixelColor(0, 0)) ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.center().x() + 0.5, c.side / 2.0, 1.5);
        EXPECT_NEAR(ink.center().y() + 0.5, c.side / 2.0, 1.5);
    }
}

TEST(FlowLayout, WrapsWithItsOwnLineGap) {
    QWidget host;
    auto* flow = new NasFlowLayout(8, &host, 4);
    for (int i = 0; i < 3; ++i) {
        auto* item = new QWidget;
        item->setFixedSize(40, 20);
        flow->addWidget(item);
    }
    EXPECT_EQ(flow->heightForWidth(200), 20);        // one line: 40 + 8 + 40 + 8 + 40
    EXPECT_EQ(flow->heightForWidth(100), 20 + 4 + 20);  // two per line
    EXPECT_EQ(NasFlowLayout(6).heightForWidth(100), 0);
}

TEST(FlowLayout, AnItemAlignedToTheBottomSitsOnItsLinesFoot) {
    QWidget host;
    auto* flow = new NasFlowLayout(8, &host);
    auto* field = new QWidget;
    field->setFixedSize(60, 50);
    auto* button = new QWidget;
    button->setFixedSize(40, 30);
    auto* below = new QWidget;
    below->setFixedSize(40, 30);
    for (QWidget* w : {field, button, below}) flow->addWidget(w);
    flow->setAlignment(button, Qt::AlignBottom);
    flow->setGeometry(QRect(0, 0, 120, 200));  // the field and the button on a line, the last below
    EXPECT_EQ(field->geometry(), QRect(0, 0, 60, 50));
    EXPECT_EQ(button->geometry(), QRect(68, 20, 40, 30));
    EXPECT_EQ(below->geometry(), QRect(0, 58, 40, 30)) << "the next line's items sit at its top";
}
