// The program's sliders (every QSlider, through the application's style): a handle that is hit 24 px across the track,
// a track that reads at 3:1 on the ground in both schemes, filled in the accent colour up to the handle.
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/paint_start.h"
#include "nas_ui/paint/slider_look.h"
#include "nas_ui/theme/nas_theme.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace nas::ui;

namespace {

class Slider : public QSlider {
public:
    using QSlider::QSlider;
    QRect part(QStyle::SubControl control) const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, control, this);
    }
};

struct SliderCase {
    const char* name;
    Qt::Orientation orientation;
    QSlider::TickPosition ticks;
    NasBrightness brightness;
};

void PrintTo(const SliderCase& c, std::ostream* out) { *out << c.name; }

class ProgramSliders : public ::testing::TestWithParam<SliderCase> {
protected:
    void SetUp() override {
        _plainStyle = QApplication::style()->name();
        prepareForFirstPaint();
    }
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(_plainStyle)); }  // the other tests paint with the plain style

private:
    QString _plainStyle;
};

TEST_P(ProgramSliders, AreHitAcrossTheirHandleAndReadOnTheirGround) {
    const SliderCase& c = GetParam();
    const bool lying = c.orientation == Qt::Horizontal;
    const NasTheme theme = NasTheme::styled(c.brightness, std::nullopt, "shadBlue", "windows11", "aurora");
    QWidget window;
    window.setPalette(theme.palette());
    window.setAutoFillBackground(true);
    window.resize(360, 360);
    auto* slider = new Slider(c.orientation, &window);
    slider->setRange(0, 100);
    slider->setTickInterval(10);
    slider->setTickPosition(c.ticks);
    slider->setValue(30);
    const QSize hint = slider->sizeHint();
    EXPECT_GE(lying ? hint.height() : hint.width(), slider_look::kHandle);
    slider->setGeometry(lying ? QRect(20, 40, 300, hint.height()) : QRect(40, 20, hint.width(), 300));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QRect handle = slider->part(QStyle::SC_SliderHandle);
    const QRect groove = slider->part(QStyle::SC_SliderGroove);
    EXPECT_GE(lying ? handle.height() : handle.width(), slider_look::kHandle);
    EXPECT_TRUE(slider->rect().contains(handle)) << "the handle lies inside the slider";

    // The track's middle line, read on the slider as painted: beside the handle towards the least value it is the
    // accent colour; towards the most the track's colour; both read at 3:1 on the ground.
    const QImage image = window.grab().toImage();
    const QPoint origin = slider->pos();
    const QColor ground = theme.palette().color(QPalette::Window);
    const auto shown = [&](int along) {
        const QPoint at = lying ? QPoint(along, groove.center().y()) : QPoint(groove.center().x(), along);
        return QColor(image.pixel(origin + at));
    };
    const QPoint middle = handle.center();
    const int towardsLeast = lying ? middle.x() - slider_look::kHandle : middle.y() + slider_look::kHandle;
    const int towardsMost = lying ? middle.x() + slider_look::kHandle : middle.y() - slider_look::kHandle;
    const QColor fill = shown(towardsLeast), track = shown(towardsMost);
    const QColor accent = slider_look::fillColor(slider->palette());
    EXPECT_LE(std::max({std::abs(fill.red() - accent.red()), std::abs(fill.green() - accent.green()), std::abs(fill.blue() - accent.blue())}), 1)
        << fill.name().toStdString() << " for " << accent.name().toStdString();
    EXPECT_GE(contrastRatio(fill, ground), 3.0) << fill.name().toStdString();
    EXPECT_GE(contrastRatio(track, ground), 3.0) << track.name().toStdString() << " on " << ground.name().toStdString();
    EXPECT_LT(contrastRatio(track, ground), 7.0) << "a track, not a line in the text's colour";

    // Pressed 10 px off the track's middle (outside the plain style's 15 px handle) the handle is taken and dragged.
    const QPoint press = middle + (lying ? QPoint(0, 10) : QPoint(10, 0));
    const QPoint end = lying ? QPoint(slider->width() - 1, press.y()) : QPoint(press.x(), 0);
    // Sent straight to the slider: what other tests' pointers left pressed does not turn this into another gesture.
    const auto send = [slider](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, slider->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    };
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(slider->isSliderDown());
    send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(slider->value(), 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramSliders,
                         ::testing::Values(SliderCase{"lyingDark", Qt::Horizontal, QSlider::NoTicks, NasBrightness::dark},
                                           SliderCase{"lyingLightWithMarks", Qt::Horizontal, QSlider::TicksBelow, NasBrightness::light},
                                           SliderCase{"standingLight", Qt::Vertical, QSlider::NoTicks, NasBrightness::light},
                                           SliderCase{"standingDarkWithMarks", Qt::Vertical, QSlider::TicksBothSides, NasBrightness::dark}),
                         [](const ::testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.name); });

}  // namespace
