#include "nas_ui/paint/banded_scroll_bar_style.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/least_control_size_style.h"
#include "nas_ui/paint/paint_start.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <QThreadPool>
#include <QToolButton>
#include <gtest/gtest.h>

#include <QPalette>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace nas::ui;

namespace {

// Counts the passes the banded style makes over the scroll bar.
class CountingStyle : public QProxyStyle {
public:
    explicit CountingStyle(int* passes) : QProxyStyle(QStyleFactory::create("Fusion")), _passes(passes) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ScrollBar) ++*_passes;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    int* _passes;
};

QImage rendered(QScrollBar& bar, QStyle* style, double dpr) {
    bar.setStyle(style);
    QImage image(bar.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    bar.render(&image);
    return image;
}

// The largest difference of a colour channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int shift : {0, 8, 16, 24}) largest = std::max(largest, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    }
    return largest;
}

struct BarCase {
    Qt::Orientation orientation;
    QSize size;
    int value;
    double dpr;
    bool banded;  // tall enough to be painted in several passes
};

class BandedScrollBars : public ::testing::TestWithParam<BarCase> {};

}  // namespace

// The scroll bar painted band by band has the pixels of one pass (up to rounding), the handle wherever it is; a
// short bar, or a scale between whole device pixels, is painted in one pass.
TEST_P(BandedScrollBars, PaintTheSamePixelsAsOnePass) {
    const BarCase& c = GetParam();
    QScrollBar bar(c.orientation);
    bar.setRange(0, 1000);
    bar.setPageStep(200);
    bar.setValue(c.value);
    bar.resize(c.size);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create("Fusion"));
    int passes = 0;
    BandedScrollBarStyle banded(new CountingStyle(&passes));
    const QImage once = rendered(bar, plain.get(), c.dpr);
    const QImage inBands = rendered(bar, &banded, c.dpr);
    bar.setStyle(nullptr);
    ASSERT_EQ(once.size(), inBands.size());
    EXPECT_LE(largestDifference(once, inBands), 1);
    if (c.banded) EXPECT_GT(passes, 1);
    else EXPECT_EQ(passes, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BandedScrollBars,
                         ::testing::Values(BarCase{Qt::Vertical, {14, 600}, 500, 1.0, true},
                                           BarCase{Qt::Vertical, {14, 601}, 1000, 2.0, true},
                                           BarCase{Qt::Vertical, {14, 333}, 0, 1.5, false},
                                           BarCase{Qt::Vertical, {14, 40}, 300, 1.0, false},
                                           BarCase{Qt::Horizontal, {600, 14}, 700, 1.0, false}));

// Installing twice keeps one banded style over the application's own (with its fields' least size between).
TEST(BandedScrollBarStyleInstall, WrapsTheApplicationStyleOnce) {
    const QString name = QApplication::style()->name();
    useBandedScrollBars();
    QStyle* first = QApplication::style();
    useBandedScrollBars();
    EXPECT_EQ(QApplication::style(), first);
    ASSERT_NE(dynamic_cast<BandedScrollBarStyle*>(first), nullptr);
    auto* sized = dynamic_cast<LeastControlSizeStyle*>(static_cast<BandedScrollBarStyle*>(first)->baseStyle());
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->baseStyle()->name(), name);
    QApplication::setStyle(QStyleFactory::create(name));  // the other tests paint with the plain style
}

// A bar painted again as it was is copied from the first drawing; one that shows something else (the handle moved,
// the pointer over it, another palette) is drawn anew, and each looks as the plain style draws it.
TEST(BandedScrollBarStyleKeep, ABarPaintedAgainUnchangedIsCopiedAndAChangedOneDrawnAnew) {
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 1000);
    bar.setPageStep(200);
    bar.setValue(300);
    bar.resize(14, 600);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create("Fusion"));
    int passes = 0;
    BandedScrollBarStyle banded(new CountingStyle(&passes));
    const auto drawnAsPlain = [&] {
        const QImage once = rendered(bar, plain.get(), 1.0);
        const QImage kept = rendered(bar, &banded, 1.0);
        return once.size() == kept.size() && largestDifference(once, kept) <= 1;
    };

    EXPECT_TRUE(drawnAsPlain());
    const int firstDrawing = passes;
    EXPECT_GT(firstDrawing, 1);
    EXPECT_TRUE(drawnAsPlain());
    EXPECT_EQ(passes, firstDrawing) << "unchanged: copied";

    const auto changes = std::vector<std::pair<const char*, std::function<void()>>>{
        {"handle moved", [&] { bar.setValue(700); }},
        {"other palette", [&] {
             QPalette palette = bar.palette();
             palette.setColor(QPalette::Button, QColor(200, 30, 30));
             bar.setPalette(palette);
         }},
        {"disabled", [&] { bar.setEnabled(false); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        const int before = passes;
        EXPECT_TRUE(drawnAsPlain()) << what;
        EXPECT_GT(passes, before) << what << ": drawn anew";
    }
    bar.setStyle(nullptr);
}

// Before the first paint the program paints its scroll bars in bands, sizes its fields for a finger and keeps the
// painter's worker threads between paints.
TEST(PrepareForFirstPaint, BandsTheScrollBarsAndKeepsThePaintersWorkers) {
    const QString name = QApplication::style()->name();
    nas::ui::prepareForFirstPaint();
    EXPECT_NE(dynamic_cast<BandedScrollBarStyle*>(QApplication::style()), nullptr);
    EXPECT_EQ(QThreadPool::globalInstance()->expiryTimeout(), -1);
    // Fields, drop-downs, spin boxes and check marks in a small font still take a finger: at least 24 px high (a mark
    // without a label as wide); one that sets its own height keeps it.
    QFont small = QApplication::font();
    small.setPixelSize(11);
    QLineEdit field;
    QComboBox dropDown;
    QSpinBox spin;
    QCheckBox labelled("Skip hidden files");
    QCheckBox mark;
    QRadioButton choice("Daily");
    for (QWidget* control : std::initializer_list<QWidget*>{&field, &dropDown, &spin, &labelled, &mark, &choice}) {
        control->setFont(small);
        EXPECT_GE(control->sizeHint().height(), 24) << control->metaObject()->className();
    }
    EXPECT_GE(mark.sizeHint().width(), 24);
    QLineEdit tall;
    tall.setFixedHeight(40);
    EXPECT_EQ(tall.height(), 40);
    QApplication::setStyle(QStyleFactory::create(name));  // the other tests paint with the plain style
}

// A check box's and a radio button's mark is drawn at least kLeastMark px across (the plain style drew 13 px),
// checked or not.
TEST(LeastControlSizeStyleMarks, AMarkIsDrawnAtLeastItsLeastSize) {
    LeastControlSizeStyle style(QStyleFactory::create("Fusion"));
    QCheckBox box;
    QRadioButton choice;
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{&box, &choice}) {
        for (const bool checked : {false, true}) {
            SCOPED_TRACE(std::string(button->metaObject()->className()) + (checked ? " checked" : " unchecked"));
            button->setStyle(&style);
            button->setChecked(checked);
            button->resize(button->sizeHint());
            QImage image(button->size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            button->render(&image, {}, {}, QWidget::DrawChildren);
            QRect drawn;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255)) drawn |= QRect(x, y, 1, 1);
            EXPECT_GE(drawn.width(), LeastControlSizeStyle::kLeastMark);
            EXPECT_GE(drawn.height(), LeastControlSizeStyle::kLeastMark);
            button->setStyle(nullptr);
        }
    }
}

// An unchecked mark stands out from the ground it is drawn on, in a dark and a light palette: its edge reads at 3:1
// at least (the plain style's edge was a shade of the ground, about 1.2:1 in the dark scheme).
TEST(LeastControlSizeStyleMarks, AnUncheckedMarksEdgeReadsOnItsGround) {
    LeastControlSizeStyle style(QStyleFactory::create("Fusion"));
    const struct Scheme {
        const char* name;
        QColor ground, base, text;
    } schemes[] = {{"dark", QColor(0x10, 0x14, 0x18), QColor(0x1d, 0x21, 0x29), QColor(0xe0, 0xe2, 0xe8)},
                   {"light", QColor(0xf7, 0xf8, 0xfa), QColor(0xff, 0xff, 0xff), QColor(0x19, 0x1c, 0x20)}};
    for (const Scheme& scheme : schemes) {
        QCheckBox box;
        QRadioButton choice;
        for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{&box, &choice}) {
            SCOPED_TRACE(std::string(scheme.name) + " " + button->metaObject()->className());
            QPalette palette;
            palette.setColor(QPalette::Window, scheme.ground);
            palette.setColor(QPalette::Base, scheme.base);
            palette.setColor(QPalette::WindowText, scheme.text);
            palette.setColor(QPalette::Text, scheme.text);
            button->setPalette(palette);
            button->setStyle(&style);
            button->resize(button->sizeHint());
            QImage image(button->size(), QImage::Format_ARGB32);
            image.fill(scheme.ground);
            button->render(&image, {}, {}, QWidget::DrawChildren);
            double most = 1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) most = std::max(most, contrastRatio(QColor(image.pixel(x, y)), scheme.ground));
            EXPECT_GE(most, 3.0);
            button->setStyle(nullptr);
        }
    }
}

// A tool button takes a finger (at least 24 px high), and one whose menu opens from anywhere on it (a month's name
// that drops down the months) keeps its text clear of the drop-down mark the style draws in its corner: the plain
// style drew the mark 1 px from the end of the word. The mark is what a button with the menu paints and one without
// it does not.
TEST(LeastControlSizeStyleToolButtons, AMenuButtonsTextStandsClearOfItsDropDownMark) {
    LeastControlSizeStyle style(QStyleFactory::create("Fusion"));
    QFont small = QApplication::font();
    small.setPixelSize(11);
    small.setBold(true);
    for (const char* word : {"May", "September"}) {
        SCOPED_TRACE(word);
        QMenu menu;
        QToolButton withMenu, plain;
        for (QToolButton* button : {&withMenu, &plain}) {
            button->setStyle(&style);
            button->setFont(small);
            button->setText(QString::fromLatin1(word));
            button->setAutoRaise(true);
        }
        withMenu.setMenu(&menu);
        withMenu.setPopupMode(QToolButton::InstantPopup);
        withMenu.resize(withMenu.sizeHint());
        plain.resize(withMenu.size());
        EXPECT_GE(withMenu.height(), LeastControlSizeStyle::kLeast);
        const auto paint = [](QToolButton& button) {
            QImage image(button.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            button.render(&image, {}, {}, QWidget::DrawChildren);
            return image;
        };
        const QImage marked = paint(withMenu), text = paint(plain);
        int textRight = -1, markLeft = marked.width();
        for (int y = 0; y < marked.height(); ++y) {
            for (int x = 0; x < marked.width(); ++x) {
                if (text.pixel(x, y) != qRgb(255, 255, 255)) textRight = std::max(textRight, x);
                if (marked.pixel(x, y) != text.pixel(x, y)) markLeft = std::min(markLeft, x);
            }
        }
        ASSERT_GE(textRight, 0);
        ASSERT_LT(markLeft, marked.width()) << "no mark drawn";
        EXPECT_GE(markLeft - textRight - 1, 4) << "the text ends at " << textRight << ", the mark starts at " << markLeft;
        for (QToolButton* button : {&withMenu, &plain}) button->setStyle(nullptr);
    }
}

// The program's scroll bars are the kit's: thin bars laid over the content (the style's transient bars), so that a
// page keeps its whole width and shows no grey groove; a bar of a plain style keeps its own room.
TEST(OverlayScrollBars, TheProgramsScrollBarsLieOverTheContent) {
    const QString name = QApplication::style()->name();
    const auto viewportWidth = [] {
        QScrollArea area;
        area.setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->setFixedSize(200, 2000);
        area.setWidget(content);
        area.resize(300, 200);
        area.show();
        QCoreApplication::processEvents();
        const bool overlay = area.verticalScrollBar()->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, area.verticalScrollBar());
        return std::pair{area.viewport()->width(), overlay};
    };
    const auto [plainWidth, plainOverlay] = viewportWidth();
    EXPECT_FALSE(plainOverlay);
    EXPECT_LT(plainWidth, 300) << "a plain bar takes its room beside the content";
    useBandedScrollBars();
    const auto [width, overlay] = viewportWidth();
    EXPECT_TRUE(overlay);
    EXPECT_EQ(width, 300) << "the kit's bar lies over the content";
    QApplication::setStyle(QStyleFactory::create(name));  // the other tests paint with the plain style
}
