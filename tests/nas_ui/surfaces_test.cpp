#include "ui_fixture.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/shadow_layer.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_backdrop_view.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/surfaces/nas_hover_builder.h"
#include "nas_ui/surfaces/nas_panel.h"
#include "nas_ui/surfaces/nas_section_header.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

QColor pixelAt(QWidget* widget, QPoint point) { return widget->grab().toImage().pixelColor(point); }

// Whether the panel's shadow layer (the only one in `window`) stood shown around the panel, with the shadows of the
// panel's style, when the panel was first painted. A layer shown only afterwards repaints the panel a second time.
class ShadowAtFirstPaint : public QObject {
public:
    ShadowAtFirstPaint(QWidget* window, NasPanel* panel) : window_(window), panel_(panel) {
        panel->installEventFilter(this);
    }
    bool painted = false;
    bool shadowInPlace = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint || painted) return false;
        painted = true;
        const auto* layer = window_->findChild<NasShadowLayer*>();
        shadowInPlace = layer && layer->isVisible() && layer->shadows() == nasStyle(panel_)->panelShadows &&
                        layer->geometry().contains(panel_->geometry());
        return false;
    }

private:
    QWidget* window_;
    NasPanel* panel_;
};

}  // namespace

TEST(Card, HoverSelectionAndResting) {
    StyledWindow w("card", NasBrightness::light);
    int taps = 0;
    auto* card = w.add(new NasCard(new QLabel("Album"), [&] { ++taps; }));
    auto* still = w.add(new NasCard(new QLabel("Static")));
    w.show();
    const NasStyleSpecPtr spec = nasStyle(card);
    const QColor primary = w.theme().colors.primary;

    EXPECT_EQ(card->currentBorderColor(), spec->borderColor);
    EXPECT_TRUE(card->currentShadows().empty());
    hover(card);
    ASSERT_TRUE(settledHover(card));
    EXPECT_TRUE(card->hovered());
    EXPECT_EQ(card->currentBorderColor(), withOpacity(primary, 0.30));
    ASSERT_EQ(card->currentShadows().size(), 1u);
    EXPECT_EQ(card->currentShadows()[0].color.alpha(), spec->hoverShadows[0].color.alpha());
    // Selected and hovered: the selected border with the hover shadows.
    card->setSelected(true);
    EXPECT_EQ(card->currentBorderColor(), withOpacity(primary, 0.55));
    EXPECT_FALSE(card->currentShadows().empty());
    unhover(card);
    ASSERT_TRUE(settledHover(card));
    EXPECT_TRUE(card->currentShadows().empty());

    // Without a tap: no hover, no focus, no hand cursor.
    hover(still);
    settle();
    EXPECT_FALSE(still->hovered());
    EXPECT_EQ(still->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(still->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(card->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(still, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST(Card, KeyboardFocusRingAndActivation) {
    StyledWindow w("aurora", NasBrightness::dark);
    int taps = 0;
    auto* card = w.add(new NasCard(new QLabel("Open me"), [&] { ++taps; }));
    card->setFixedSize(200, 80);
    w.show();
    card->clearFocus();
    EXPECT_FALSE(card->focused());
    card->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(card->hasFocus());
    EXPECT_TRUE(card->focused());
    // The 2-pixel ring in primary sits on the card's edge (a straight part, away from the corners).
    const QColor ring = pixelAt(card, QPoint(100, 1));
    const QColor primary = w.theme().colors.primary;
    EXPECT_LT(std::abs(ring.red() - primary.red()) + std::abs(ring.blue() - primary.blue()), 40);
    QTest::keyClick(card, Qt::Key_Return);
    QTest::keyClick(card, Qt::Key_Space);
    QTest::keyClick(card, Qt::Key_A);
    EXPECT_EQ(taps, 2);
    // Focus from a click shows no ring.
    card->clearFocus();
    EXPECT_FALSE(card->focused());
    card->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(card->focused());
}

TEST(HoverBuilder, RepaintsForHoverAndTapsAnywhere) {
    StyledWindow w;
    std::vector<bool> painted;
    int taps = 0;
    auto* builder = w.add(new NasHoverBuilder(
        [&](QPainter&, const QWidget&, const QRectF&, NasHoverBuilder::HoverState s) { painted.push_back(s.hovered); },
        [&] { ++taps; }));
    builder->setFixedSize(80, 40);
    w.show();
    QSignalSpy spy(builder, &NasHoverable::hoveredChanged);
    hover(builder);
    hover(builder);  // a report that does not change the flag is ignored
    EXPECT_EQ(spy.count(), 1);
    builder->repaint();
    EXPECT_TRUE(painted.back());
    QTest::mouseClick(builder, Qt::LeftButton, {}, QPoint(79, 39));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(builder->focusRingRadius(), 8);
}

TEST(Panel, BlurOnlyInBlurringStylesWithTheirSigma) {
    struct Case { const char* style; NasBrightness brightness; double sigma; };
    const std::vector<Case> cases = {{"card", NasBrightness::light, 0},
                                     {"aurora", NasBrightness::light, 16},
                                     {"aurora", NasBrightness::dark, 22},
                                     {"fluent", NasBrightness::dark, 30}};
    for (const auto& c : cases) {
        StyledWindow w(c.style, c.brightness);
        auto* backdrop = w.add(new NasBackdropView);
        auto* column = new QVBoxLayout(backdrop);
        auto* panel = new NasPanel(new QLabel("Frosted"), QMargins(16, 16, 16, 16));
        column->addWidget(panel);
        w.show();
        panel->repaint();
        EXPECT_EQ(panel->lastBlurSigma(), c.sigma) << c.style;
        // The blurred backdrop is rendered once and reused by later paints.
        panel->repaint();
        EXPECT_EQ(backdrop->blurRenderCount(), c.sigma > 0 ? 1 : 0) << c.style;
        EXPECT_EQ(panel->effectiveRadius(), nasStyle(panel)->panelRadius);
    }
}

// A size's first paints scale the reduced backdrop straight up (no full-size copy on the way to a window's first
// paint); the full-size copy made after them gives later paints exactly the same pixels.
TEST(Backdrop, FirstPaintsOfASizeScaleTheReducedCopyUpToTheSamePixelsAsTheFullSizeCopy) {
    struct Case { const char* style; NasBrightness brightness; };
    for (const Case c : {Case{"aurora", NasBrightness::dark}, Case{"aurora", NasBrightness::light}, Case{"card", NasBrightness::light},
                         Case{"fluent", NasBrightness::dark}}) {
        StyledWindow w(c.style, c.brightness);
        auto* backdrop = new NasBackdropView(w.window.get());
        backdrop->setGeometry(0, 0, 400, 300);
        w.show();
        backdrop->setGeometry(0, 0, 421, 317);  // a size no copy was made for
        const int made = backdrop->fullSizeRenderCount();
        const QImage first = backdrop->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(backdrop->fullSizeRenderCount(), made) << c.style;
        EXPECT_TRUE(QTest::qWaitFor([&] { return backdrop->fullSizeRenderCount() == made + 1; })) << c.style;
        const QImage later = backdrop->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(backdrop->fullSizeRenderCount(), made + 1) << c.style;
        ASSERT_EQ(first.size(), QSize(421, 317)) << c.style;
        EXPECT_TRUE(first == later) << c.style;
        // Not one colour all over: the glows and gradients are there.
        EXPECT_NE(first.pixel(0, 0), first.pixel(210, 300)) << c.style;
    }
}

// A page that repaints on and on at one size (a scroll) gets the full-size copy, and with it stops scaling the
// reduced one up for every frame; a resize in progress keeps putting it off.
TEST(Backdrop, RepaintsAtOneSizeDoNotPutTheFullSizeCopyOff) {
    StyledWindow w("aurora", NasBrightness::dark);
    auto* backdrop = new NasBackdropView(w.window.get());
    backdrop->setGeometry(0, 0, 400, 300);
    w.show();
    backdrop->setGeometry(0, 0, 433, 311);
    const int made = backdrop->fullSizeRenderCount();
    QElapsedTimer since;
    since.start();
    bool copied = false;
    // Repaints far closer together than the copy's delay; only the copy's own timer ends the wait.
    while (!copied && since.elapsed() < 20000) {
        backdrop->repaint();
        QTest::qWait(5);
        copied = backdrop->fullSizeRenderCount() > made;
    }
    EXPECT_TRUE(copied);
}

// A page opened over another of the same size and style (a detail page over its list) shows the full-size copy the
// other made, at once and with the same pixels, instead of making one of its own.
TEST(Backdrop, AViewOfTheSameSizeAndStyleTakesTheCopyAnotherMade) {
    StyledWindow w("aurora", NasBrightness::dark);
    auto* first = new NasBackdropView(w.window.get());
    first->setGeometry(0, 0, 437, 301);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->fullSizeRenderCount() == 1; }));
    auto* second = new NasBackdropView(w.window.get());
    second->setGeometry(0, 0, 437, 301);
    second->show();
    const QImage shown = second->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == first->grab().toImage().convertToFormat(QImage::Format_RGB32));
    QTest::qWait(150);  // past the delay after which a view makes its own copy
    EXPECT_EQ(second->fullSizeRenderCount(), 0);
    // Another size is a copy of its own.
    second->setGeometry(0, 0, 300, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->fullSizeRenderCount() == 1; }));
}

TEST(Panel, ShadowsAreDrawnOutsideWithoutTakingLayoutRoom) {
    StyledWindow w("card", NasBrightness::dark);
    auto* panel = w.add(new NasPanel(new QLabel("x"), {}, 6.0, QColor(Qt::red)));
    w.show();
    panel->repaint();
    QCoreApplication::processEvents();
    auto* layer = w.window->findChild<NasShadowLayer*>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->geometry().contains(panel->geometry()));
    EXPECT_GT(layer->geometry().bottom(), panel->geometry().bottom() + 8);
    EXPECT_EQ(panel->effectiveRadius(), 6);
    EXPECT_EQ(panel->effectiveBorder(), QColor(Qt::red));
}

// A panel whose parent ends within the reach of its shadow (a card at the foot of a navigation column, a bar at the
// top of its page): the shadow fades out towards the parent's edge instead of stopping there in a band.
TEST(Panel, AShadowCutByItsParentFadesOutTowardsTheCut) {
    for (NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        StyledWindow w("aurora", brightness, {400, 320});
        auto* host = w.add(new QWidget);
        host->setFixedSize(360, 280);
        auto* column = new QWidget(host);
        column->setGeometry(30, 30, 300, 200);
        auto* panel = new NasPanel(new QLabel("x"), {}, 6.0, std::nullopt, column);
        panel->setGeometry(20, 20, 260, 166);  // the column ends 14 px below the panel, within its shadow's reach
        w.show();
        QCoreApplication::processEvents();
        const QImage shot = w.window->grab().toImage();
        const QPoint columnBottom = column->mapTo(w.window.get(), QPoint(150, column->height() - 1));
        const auto lightness = [&](QPoint at) { return shot.pixelColor(at).lightness(); };
        const int insideCut = lightness(columnBottom);
        const int outsideCut = lightness(columnBottom + QPoint(0, 1));
        const int nearBox = lightness(panel->mapTo(w.window.get(), QPoint(130, panel->height() + 2)));
        // On the dark ground the shadow hardly shows; on the light one it is plain, and so would be its band.
        if (brightness == NasBrightness::light) EXPECT_LT(nearBox, outsideCut - 8) << "the shadow shows below the panel";
        EXPECT_LE(std::abs(insideCut - outsideCut), 4) << "a band where the column cuts the shadow off";
    }
}

TEST(Panel, ShadowIsInPlaceBeforeTheFirstPaint) {
    for (const bool addedToShownWindow : {false, true}) {
        StyledWindow w("card", NasBrightness::light);
        auto* panel = new NasPanel(new QLabel("x"));
        ShadowAtFirstPaint watch(w.window.get(), panel);
        if (addedToShownWindow) w.show();
        w.add(panel);
        if (!addedToShownWindow) w.show();
        QTRY_VERIFY(watch.painted);
        EXPECT_TRUE(watch.shadowInPlace) << "added to a shown window: " << addedToShownWindow;
    }
}

TEST(SectionHeader, SubtitleOnlyWhenGiven) {
    NasSectionHeader plain("Albums");
    NasSectionHeader both("Albums", QString("12 items"));
    EXPECT_EQ(plain.subtitleLabel(), nullptr);
    ASSERT_NE(both.subtitleLabel(), nullptr);
    EXPECT_EQ(both.titleLabel()->font().pixelSize(), 16);
    EXPECT_EQ(qobject_cast<NasElidedLabel*>(both.subtitleLabel())->textColor(), nasTextSecondary(&both)) << "the theme's role, not a fixed colour";
}

TEST(TextColor, RolesFollowTheWindowsTheme) {
    StyledWindow w("aurora", NasBrightness::dark);
    auto* danger = w.add(makeLabel("failed", 12, QFont::Normal, NasTextColor::danger()));
    auto* secondary = w.add(makeLabel("note", 12, QFont::Normal, NasTextColor::secondary()));
    EXPECT_EQ(danger->textColor(), nasTheme(danger).colors.readableText(nasDanger(danger))) << "the danger colour as it reads on the panels";
    EXPECT_EQ(secondary->textColor(), nasTextSecondary(secondary));
    EXPECT_NE(danger->textColor(), secondary->textColor());

    // A label built in one scheme takes the next scheme's colours: a role is read when drawn, never copied.
    auto* primary = w.add(makeLabel("9.0", 12, QFont::Normal, NasTextColor::primary()));
    auto* onPrimary = w.add(makeLabel("2025", 12, QFont::Normal, NasTextColor::onPrimary()));
    EXPECT_EQ(primary->textColor(), nasTheme(primary).colors.primary);
    const QColor darkPrimary = primary->textColor();
    const NasTheme light = NasTheme::styled(NasBrightness::light, std::nullopt, "shadBlue", "windows11", "aurora");
    NasStyleScope::of(w.window.get())->setTheme(light);
    ASSERT_NE(light.colors.primary, darkPrimary);
    EXPECT_EQ(primary->textColor(), light.colors.primary) << "the primary text keeps the dark scheme's colour";
    EXPECT_EQ(onPrimary->textColor(), light.colors.onPrimary);
    EXPECT_EQ(danger->textColor(), light.colors.readableText(nasDanger(danger)));
}

TEST(Divider, OnePixelInTheThemesDividerColour) {
    StyledWindow w("card", NasBrightness::light);
    auto* line = w.add(new NasDivider);
    w.show();
    EXPECT_EQ(line->height(), 1);
    EXPECT_EQ(line->lineColor(), nasTheme(line).dividerColor);
    EXPECT_GT(line->grab().toImage().pixelColor(line->width() / 2, 0).alpha(), 0);
    NasDivider down(Qt::Vertical);
    EXPECT_EQ(down.maximumWidth(), 1);

    // A page-high line (painted in bands of rows) is one colour from its top to its bottom, on plain and doubled
    // screens.
    StyledWindow tall("card", NasBrightness::light, QSize(40, 700));
    auto* column = tall.add(new NasDivider(Qt::Vertical));
    tall.show();
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        QPixmap pixels(column->size() * dpr);
        pixels.setDevicePixelRatio(dpr);
        pixels.fill(Qt::transparent);
        column->render(&pixels);
        const QImage image = pixels.toImage();
        ASSERT_GT(image.height(), 600);
        const QRgb top = image.pixel(0, 0);
        EXPECT_GT(qAlpha(top), 0);
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) differing += image.pixel(0, y) != top;
        EXPECT_EQ(differing, 0);
    }
}

TEST(StyleScope, ReplacedSpecReachesWidgetsAlreadyShown) {
    StyledWindow w("aurora", NasBrightness::light);
    auto* panel = w.add(new NasPanel(new QLabel("x")));
    w.show();
    EXPECT_EQ(panel->effectiveRadius(), 20);
    const NasTheme theme = NasTheme::styled(NasBrightness::light, std::nullopt, "shadBlue", "windows11", "fluent");
    NasStyleScope::of(panel)->setSpec(nasStyleSpec(NasUiStyle::fluent, NasBrightness::light, theme.colors));
    EXPECT_EQ(panel->effectiveRadius(), 8);
    panel->repaint();
    EXPECT_EQ(panel->lastBlurSigma(), 0);  // no backdrop behind it in this window: nothing to frost
    // The shadow follows the new style too.
    const auto* layer = w.window->findChild<NasShadowLayer*>();
    ASSERT_NE(layer, nullptr);
    QTRY_VERIFY(layer->shadows() == nasStyle(panel)->panelShadows && layer->radius() == 8);
}

TEST(Panel, ShadowLayerFollowsItsOwnerAcrossParentsAndDeletion) {
    auto* panel = new NasPanel(new QLabel("late parent"));
    auto* layer = panel->findChild<NasShadowLayer*>();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isWindow());
    StyledWindow w("card", NasBrightness::light);
    w.add(panel);
    w.show();
    panel->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(layer->parentWidget(), w.window.get());
    EXPECT_TRUE(layer->isVisible());
    QPointer<NasShadowLayer> watch(layer);
    delete panel;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}
