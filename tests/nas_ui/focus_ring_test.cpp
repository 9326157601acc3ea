// Every control of the kit that draws its own keyboard focus ring shows it against its own fill and against what it
// stands on: 3:1 from the pixels it covers and from those next to it, in every colour scheme, dark and light.
#include "support/focus_ring.h"
#include "ui_fixture.h"

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/paint/least_control_size_style.h"
#include "nas_ui/theme/color_schemes.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

// One entry of the table the first test walks: a label for failure traces and a factory. It holds
// a factory and not a widget because each scheme and brightness gets a window of its own, which
// needs fresh controls.
struct Control {
    const char* what;
    // Each call returns a new widget without a parent. The caller has to give it one, as the test
    // does with setParent(ground), or nothing owns it.
    std::function<QWidget*()> make;
};

// A pressable of an area that paints its own look (a row's words, or a filled tile) and leaves the ring to the kit.
class AreaPressable : public NasPressable {
public:
    explicit AreaPressable(bool filled) : NasPressable([] {}), filled_(filled) { setText(QStringLiteral("Amber Lane")); }
    QSize sizeHint() const override { return {140, 40}; }

protected:
    // paintEvent() reads the same pair, so the fill and ink reported for the ring are the ones on
    // screen. An unfilled row reports a transparent fill, since what lies behind its words is the
    // ground it stands on.
    FocusRingOn focusRingOn() const override {
        const NasColorScheme& c = nasTheme(this).colors;
        return filled_ ? FocusRingOn{c.primary, c.onPrimary} : FocusRingOn{Qt::transparent, c.onSurface};
    }
    // The base's paintEvent() is not called, so this draws the fill and the words and no ring.
    // Filling with a transparent colour leaves the pixels of the ground as they are.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const FocusRingOn look = focusRingOn();
        painter.fillRect(rect(), look.fill);
        painter.setPen(look.ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool filled_;
};

// A card of an area whose picture (a child) covers it to its edges: the ring shows over the picture.
class PictureCard : public NasPressable {
public:
    PictureCard() : NasPressable([] {}) {
        auto* picture = new QWidget(this);
        // A plain child widget paints no background unless this is set, and the palette colour
        // below would not show.
        picture->setAutoFillBackground(true);
        QPalette palette = picture->palette();
        palette.setColor(QPalette::Window, QColor(0x5A, 0x7D, 0x9A));
        picture->setPalette(palette);
        auto* layout = new QVBoxLayout(this);
        // A layout takes its margins from the style by default. Zero margins let the picture reach
        // the edges and leave no strip of the card bare.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(picture);
    }
    QSize sizeHint() const override { return {96, 64}; }

protected:
    // Children are painted after their parent, so a ring drawn here would vanish under the
    // picture. One that shows in the grab has to be painted above the child.
    void paintEvent(QPaintEvent*) override {}
};

// A control of Qt's own in the program's style, which the application installs before its first paint.
template <typename W>
W* inTheProgramsStyle(W* widget) {
    // setStyle() does not take ownership, so one style for each widget type is made on first use
    // and kept for the whole run. Deleting it earlier would leave the widgets with a dangling
    // style.
    static auto* style = new LeastControlSizeStyle(QApplication::style()->name());
    widget->setStyle(style);
    return widget;
}

NasButton* button(NasButton::Variant variant, NasButton::Tone tone = NasButton::Tone::accent) {
    auto* made = new NasButton(QStringLiteral("Confirm"), variant, [] {});
    made->setTone(tone);
    return made;
}

const std::vector<Control>& controls() {
    // The factories capture nothing, so one table built on first use serves each window of the
    // test. A new control of the kit is covered by adding a line here.
    static const std::vector<Control> all = {
        {"filled button", [] { return button(NasButton::Variant::filled); }},
        {"destructive filled button", [] { return button(NasButton::Variant::filled, NasButton::Tone::destructive); }},
        {"outlined button", [] { return button(NasButton::Variant::outlined); }},
        {"text button", [] { return button(NasButton::Variant::text); }},
        {"destructive text button", [] { return button(NasButton::Variant::text, NasButton::Tone::destructive); }},
        {"icon button", [] { return new NasIconButton(NasIcon::moreHoriz, {}, QStringLiteral("More"), [] {}); }},
        {"round icon button", [] { return new NasIconButton(NasIcon::moreHoriz, {.box = 32, .radius = 16}, QStringLiteral("More"), [] {}); }},
        {"chip", [] { return new NasChip(QStringLiteral("Quiet Harbor"), false, [](bool) {}); }},
        {"selected chip", [] { return new NasChip(QStringLiteral("Quiet Harbor"), true, [](bool) {}); }},
        {"drop-down",
         [] { return new NasDropdown({.initialValue = QVariant(1), .items = {{1, QStringLiteral("Cedar")}}, .onChanged = [](const QVariant&) {}}); }},
        {"drop-down with a label",
         [] {
             return new NasDropdown({.initialValue = QVariant(1), .items = {{1, QStringLiteral("Cedar")}}, .onChanged = [](const QVariant&) {},
                                     .decoration = NasInputDecoration{QStringLiteral("Folder")}});
         }},
        {"card", [] { return new NasCard(new QLabel(QStringLiteral("Amber Lane")), [] {}); }},
        // Qt's own controls, in the application's style.
        {"Qt's drop-down", [] {
             auto* box = inTheProgramsStyle(new QComboBox);
             box->addItem(QStringLiteral("Cedar"));
             return box;
         }},
        {"Qt's check box", [] { return inTheProgramsStyle(new QCheckBox(QStringLiteral("Keep"))); }},
        {"search field", [] { return new NasSearchField(nullptr, QStringLiteral("Search")); }},
        {"an area's row", [] { return new AreaPressable(false); }},
        {"an area's filled tile", [] { return new AreaPressable(true); }},
        {"an area's card covered by its picture", [] { return new PictureCard; }},
    };
    return all;
}

}  // namespace

// Takes two pictures of each control on each ground, without and with keyboard focus, and hands
// both to focusRingFault(), whose empty answer means that no fault was found. Nothing but the
// focus may change between the two pictures.
TEST(FocusRing, EveryControlShowsItsRingOnItsFillAndItsGroundInEveryScheme) {
    // The strip of ground kept around the control, so that the pixels just outside its edge are in
    // the pictures too.
    constexpr int kAround = 6;
    for (const NasColorSchemeOption& scheme : NasColorSchemes::all()) {
        for (const NasBrightness brightness : {NasBrightness::dark, NasBrightness::light}) {
            StyledWindow w("aurora", brightness, {480, 360}, scheme.id);
            const NasColorScheme& colors = w.theme().colors;
            auto* ground = w.add(new QWidget);
            ground->setAutoFillBackground(true);
            std::vector<std::pair<const char*, QWidget*>> made;
            // The controls are made once for each window and used again on the second ground, so
            // they must end each pass unfocused and hidden.
            for (const Control& control : controls()) made.emplace_back(control.what, control.make());
            w.show();
            for (const QColor& under : {colors.surface, colors.surfaceContainerHighestOrSurface()}) {
                QPalette palette = ground->palette();
                palette.setColor(QPalette::Window, under);
                ground->setPalette(palette);
                for (const auto& [what, widget] : made) {
                    SCOPED_TRACE(scheme.id.toStdString() + (brightness == NasBrightness::dark ? " dark, " : " light, ") + what + " on " +
                                 under.name().toStdString());
                    // Reparenting hides a widget, which is why show() is called below. It also
                    // makes the ground the owner.
                    widget->setParent(ground);
                    // The hint grows to the widget's minimum and to at least 32 by 32. A size of
                    // 140 by 40 then gives a ground of 152 by 52, with 6 pixels on each side.
                    const QSize size = widget->sizeHint().expandedTo(widget->minimumSize()).expandedTo(QSize(32, 32));
                    widget->setGeometry(QRect(QPoint(kAround, kAround), size));
                    ground->setFixedSize(size + QSize(2 * kAround, 2 * kAround));
                    widget->show();
                    const QImage unfocused = ground->grab().toImage();
                    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);  // as a press of Tab does
                    widget->setFocus(Qt::TabFocusReason);
                    // Without focus the two pictures would be alike and the check would blame the
                    // ring, so the test stops here.
                    ASSERT_TRUE(widget->hasFocus());
                    const QImage focused = ground->grab().toImage();
                    // The controls share one position on the ground, so one left visible would
                    // show up in the next one's pictures.
                    widget->clearFocus();
                    widget->hide();
                    EXPECT_EQ(nas::test::focusRingFault(unfocused, focused, widget->geometry()), "");
                }
            }
        }
    }
}

// The ring follows the keyboard: a click that focuses a pressable shows none, Tab then shows it.
TEST(FocusRing, APressableShowsTheBasesRingOnlyForFocusFromTheKeyboard) {
    StyledWindow w("aurora", NasBrightness::light, {320, 200});
    auto* row = w.add(new AreaPressable(false));
    row->setFocusPolicy(Qt::StrongFocus);
    w.show();
    const QImage unfocused = row->grab().toImage();
    // The reason alone tells this focus from that of the Tab key; no click is simulated.
    row->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(row->hasFocus());
    EXPECT_FALSE(row->showsKeyboardFocus());
    EXPECT_EQ(row->grab().toImage(), unfocused) << "a click drew a ring";
    // Focus is dropped first so that the next setFocus() is a new focus with its own reason.
    row->clearFocus();
    row->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(row->showsKeyboardFocus());
    EXPECT_NE(row->grab().toImage(), unfocused);
}
