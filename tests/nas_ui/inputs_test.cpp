/*
 * Drives the kit's buttons, chips, segmented controls, switches, drop-downs and search fields as a
 * user would, and checks what they report, how wide they lay themselves out and whether their text
 * reads on its ground. Most tests put widgets into a StyledWindow, show it, send synthetic clicks,
 * keys or wheel turns, and then read the result from accessors, from geometry or from grabbed
 * pixels. Callbacks write into locals of the test, so a count or list there shows both that a
 * report came and that no extra one did. Showing comes before clicks and geometry checks, because
 * layouts have not placed the widgets until then. The drop-down list style and the wheel guard are
 * installed by the tests that need them, ahead of the controls they look at.
 */
#include "ui_fixture.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_dropdown_list.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_segmented.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/inputs/nas_wheel_guard.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/color_schemes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QMap>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

// The order matters to the callers: index 0 is "ro" and index 1 is "rw", and the drop-down tests
// pick by index and expect these values back.
std::vector<NasDropdownItem> permissions() { return {{"ro", "Read only"}, {"rw", "Read / write"}}; }

}  // namespace

TEST(Button, OutlinedDrawsItsBorderAndAnIconWidensIt) {
    StyledWindow w("aurora", NasBrightness::light);
    auto* outlined = w.add(new NasButton("Retry", NasButton::Variant::outlined, [] {}));
    auto* withIcon = w.add(new NasButton("Retry", NasButton::Variant::outlined, [] {}));
    withIcon->setLeadingIcon(NasIcon::refresh);
    w.show();
    EXPECT_EQ(outlined->effectiveBackground(), QColor(Qt::transparent));
    // Both buttons carry the same word, so the difference in width comes from the icon alone: it
    // must add more than 18 pixels.
    EXPECT_GT(withIcon->sizeHint().width(), outlined->sizeHint().width() + 18);

    // The border is drawn inside the edge, in the theme's outline colour over what lies beneath; the middle stays
    // unfilled. (No focus, so that no focus ring covers the border.)
    outlined->clearFocus();
    withIcon->clearFocus();
    const QImage image = outlined->grab().toImage();
    // Sampled two rows below the top edge, which is past the border and, at half the width, above
    // the label. It stands for the unfilled middle.
    const QColor inside = image.pixelColor(image.width() / 2, 2);
    // The theme's outline colour may be translucent, so it is blended over the sampled inside
    // before it is compared with the painted edge.
    const QColor outline = compositeOver(nasTheme(outlined).outlinedButton.outline, inside);
    const QColor edge = image.pixelColor(image.width() / 2, image.height() - 1);
    // The differences of the three channels are added up, so 60 allows about 20 per channel for
    // the smoothing of the drawn line.
    EXPECT_LT(std::abs(edge.red() - outline.red()) + std::abs(edge.green() - outline.green()) + std::abs(edge.blue() - outline.blue()), 60)
        << edge.name().toStdString() << " " << outline.name().toStdString();
    // Without this a border that was never drawn could pass: a faint outline blended over the
    // inside may lie within the tolerance of the inside itself.
    EXPECT_NE(inside, edge);
}

TEST(Segmented, OneSegmentStaysSelectedAndOnlyAChangeIsReported) {
    StyledWindow w;
    std::vector<QString> reports;
    auto* segmented = w.add(new NasSegmented({{"a", "A"}, {"b", "B", NasIcon::refresh}, {"c", "C"}}, "a",
                                             [&](const QString& v) { reports.push_back(v); }));
    w.show();
    // Starting from "a", the taps on b, b, a give two reports: the second tap on "b" hits the
    // segment that is already selected and changes nothing.
    for (const char* tap : {"b", "b", "a"}) QTest::mouseClick(segmented->segment(tap), Qt::LeftButton);
    EXPECT_EQ(reports, (std::vector<QString>{"b", "a"}));
    EXPECT_EQ(segmented->value(), "a");
    EXPECT_TRUE(segmented->segment("a")->isSelected());
    EXPECT_FALSE(segmented->segment("b")->isSelected());
    // Each chip's object name is "segment:" followed by its value, so a chip can be found by name
    // as well as through segment(), which gives null for a value that is not there.
    EXPECT_EQ(segmented->findChild<NasChip*>("segment:c"), segmented->segment("c"));
    EXPECT_EQ(segmented->segment("none"), nullptr);
}

// Narrower than its chips in a row, the control puts the chips that do not fit on another line: each keeps the width
// its words need, inside the control.
TEST(Segmented, ChipsThatDoNotFitGoOntoAnotherLine) {
    // The width of 260 is chosen to be too narrow for the three labelled chips side by side. With
    // a wider window the last check, that "down" lies below "both", would fail.
    StyledWindow w("aurora", NasBrightness::dark, {260, 300});
    auto* segmented = w.add(new NasSegmented({{"both", "Both ways", NasIcon::syncAlt},
                                              {"up", "Upload only", NasIcon::upload},
                                              {"down", "Download only", NasIcon::download}},
                                             "both", {}));
    // The stretch takes the spare height of the window, so the control is not pulled taller than
    // it asks to be.
    w.column->addStretch(1);
    w.show();
    // Lets posted layout requests run, as the wrapped height depends on the width the control was
    // given; the geometry read below must be the settled one.
    QCoreApplication::processEvents();
    for (const char* value : {"both", "up", "down"}) {
        NasChip* chip = segmented->segment(value);
        SCOPED_TRACE(value);
        EXPECT_GE(chip->width(), chip->sizeHint().width());
        EXPECT_TRUE(segmented->rect().contains(chip->geometry()));
    }
    EXPECT_LE(segmented->geometry().right(), w.window->width()) << "the row of chips holds the window wider than asked";
    EXPECT_GT(segmented->segment("down")->y(), segmented->segment("both")->y());
}

TEST(Switch, ClicksReportTheNewStateAndSettingDoesNot) {
    StyledWindow w;
    std::vector<bool> reports;
    auto* toggle = w.add(new NasSwitch(false, [&](bool on) { reports.push_back(on); }));
    w.show();
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    // The two clicks have left the switch off, so this is a real change of state and not a repeat.
    // The count staying at 2 shows that a change made by code is silent.
    toggle->setChecked(true);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_TRUE(toggle->isChecked());
}

TEST(FlowLayout, StartsANewLineWhenTheNextItemDoesNotFitAndHintsOneLine) {
    QWidget host;
    // The first number is the gap between items on a line and the last the gap between lines, as
    // the heights and positions below bear out.
    auto* wrap = new NasFlowLayout(4, &host, 6);
    std::vector<QWidget*> boxes;
    for (int i = 0; i < 5; ++i) {
        auto* box = new QWidget;
        box->setFixedSize(40, 20);
        wrap->addWidget(box);
        boxes.push_back(box);
    }
    // 100 wide: two boxes of 40 with 4 between them fit, the third does not.
    EXPECT_EQ(wrap->heightForWidth(100), 3 * 20 + 2 * 6);
    // All five need 5 * 40 + 4 * 4 = 216 pixels, so at 1000 they stand on one line of height 20.
    EXPECT_EQ(wrap->heightForWidth(1000), 20);
    // 72 is the height worked out above for this width. The boxes fall into lines of 2, 2 and 1:
    // the second starts at x = 40 + 4 = 44, and the lines start at y = 0, 20 + 6 = 26 and 2 * 26 =
    // 52.
    wrap->setGeometry(QRect(0, 0, 100, 72));
    EXPECT_EQ(boxes[1]->geometry().topLeft(), QPoint(44, 0));
    EXPECT_EQ(boxes[2]->geometry().topLeft(), QPoint(0, 26));
    EXPECT_EQ(boxes[4]->geometry().topLeft(), QPoint(0, 52));
    EXPECT_EQ(wrap->sizeHint(), QSize(5 * 40 + 4 * 4, 20));
}

TEST(Dropdown, ItsWidthFollowsTheItemsAndTheFontAfterItWasMeasured) {
    NasDropdown box({.items = permissions()});
    const QSize first = box.sizeHint();
    // Asked twice, so that the changes below meet a size that was already measured; a remembered
    // width that is not dropped on a change shows up there.
    EXPECT_EQ(box.sizeHint(), first);
    const QString longer = QStringLiteral("Read, write and share with every member of the household");
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases build on one another on the same box and must stay in this order: the second
    // renames the item the first added, and the third enlarges the font for that longest item.
    const Case cases[] = {
        {"an item added", [&] { box.addItem(longer, QVariant("all")); }},
        {"an item renamed", [&] { box.setItemText(box.count() - 1, longer + longer); }},
        {"the font grown", [&] {
             QFont f = box.font();
             f.setPixelSize(28);
             box.setFont(f);
         }},
    };
    QSize before = first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_GT(box.sizeHint().width(), before.width());
        before = box.sizeHint();
    }
    // The last item is the long renamed one. `before` was measured with the enlarged font, which
    // still holds, so only the item's going can make the box narrower.
    box.removeItem(box.count() - 1);
    EXPECT_LT(box.sizeHint().width(), before.width());
}

// Building a drop-down makes no pop-up list (a form of them made every list at once); the list is made when it opens,
// in the drop-down's font, also after the font changed.
TEST(Dropdown, TheListIsMadeWhenItOpensInTheDropdownsFont) {
    QWidget window;
    window.resize(300, 200);
    auto* box = new NasDropdown({.items = permissions(), .onChanged = [](const QVariant&) {}}, &window);
    window.show();
    // Looks for the list among the children instead of calling view(), because QComboBox builds
    // its pop-up list when view() is asked for it.
    EXPECT_TRUE(box->findChildren<QAbstractItemView*>().isEmpty());
    QFont grown = box->font();
    grown.setPixelSize(22);
    box->setFont(grown);
    // Setting the font must not build the list either; the new size has to be picked up later,
    // when the list is made.
    EXPECT_TRUE(box->findChildren<QAbstractItemView*>().isEmpty());
    static_cast<QComboBox*>(box)->showPopup();  // as a click does
    EXPECT_EQ(box->view()->font().pixelSize(), 22);
    box->hidePopup();
}

// The most common colour of `area` in `shot` (what the row is painted on), and the one that stands out most from it
// (its text), with their contrast.
struct RowInk {
    // An empty area leaves both colours invalid and the contrast at 0, which fails a minimum
    // contrast check.
    QColor ground, ink;
    double contrast = 0;
};
// Works by counting colours: a first pass finds the most frequent one, a second measures the
// others against it. Smoothed edge pixels lie between text and ground, so the strongest contrast
// comes from the solid parts of the letters. The area has to lie inside the image, since pixels
// are read without a check.
RowInk inkOf(const QImage& shot, const QRect& area) {
    // Keyed by the colour with its alpha forced to opaque, so pixels that differ in alpha alone
    // count as one. The map is sorted, so on a tie the lower key wins and the result is
    // repeatable.
    QMap<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
    RowInk row;
    int most = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) most = it.value(), row.ground = QColor::fromRgb(it.key());
    // Needs the ground settled first, hence a pass of its own: during the count the leading colour
    // could still change.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (const double c = contrastRatio(QColor::fromRgb(it.key()), row.ground); c > row.contrast) row.contrast = c, row.ink = QColor::fromRgb(it.key());
    return row;
}

// An open list, the kit's and a plain one, stands on the scheme's surface, and every row's text reads on what is
// behind it (the picked row's tint included) in both brightnesses.
TEST(Dropdown, TheOpenListTakesTheSchemesColoursAndItsTextReads) {
    installDropdownListStyle();
    for (const NasBrightness brightness : {NasBrightness::dark, NasBrightness::light}) {
        for (const bool kit : {true, false}) {
            SCOPED_TRACE(std::string(brightness == NasBrightness::dark ? "dark" : "light") + (kit ? ", the kit's" : ", a plain one"));
            StyledWindow window("aurora", brightness);
            QComboBox* box = kit ? static_cast<QComboBox*>(new NasDropdown({.initialValue = QVariant("rw"), .items = {{"en", "English"}, {"rw", "Read / write"}, {"zh", "简体中文"}},
                                                                            .onChanged = [](const QVariant&) {}}))
                                 : new QComboBox;
            // The plain box gets the same three texts and the same picked row, index 1, as the
            // kit's, so both go through the same checks below.
            if (!kit) {
                box->addItems({"English", "Read / write", "简体中文"});
                box->setCurrentIndex(1);
            }
            window.add(box);
            window.show();
            box->showPopup();
            // The list is a window of its own; its pixels and row positions are read only once
            // that window is on the screen.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box->view()->window()));
            const QImage shot = box->view()->viewport()->grab().toImage();
            const QColor surface = window.theme().colors.surface;
            for (int row = 0; row < box->count(); ++row) {
                SCOPED_TRACE(box->itemText(row).toStdString());
                // visualRect is in the viewport's coordinates, which is why the viewport is what
                // was grabbed. Cutting the row to the image keeps inkOf from reading outside it,
                // and a row scrolled wholly out of sight is caught by the check that follows.
                const QRect area = box->view()->visualRect(box->model()->index(row, 0)).intersected(shot.rect());
                ASSERT_FALSE(area.isEmpty());
                const RowInk ink = inkOf(shot, area);
                EXPECT_GE(ink.contrast, 4.5) << ink.ink.name().toStdString() << " on " << ink.ground.name().toStdString();
                // The current row is left out because it carries the tint of the pick; its text
                // still had to pass the contrast check above.
                if (row != box->currentIndex())
                    EXPECT_LT(contrastRatio(ink.ground, surface), 1.1) << ink.ground.name().toStdString() << " is not the surface " << surface.name().toStdString();
            }
            box->hidePopup();
        }
    }
}

TEST(Dropdown, ValueInitialValueDensityAndDisabled) {
    std::vector<QVariant> chosen;
    // With no value given, the initial value decides the row shown, and the box keeps its own
    // state from then on.
    NasDropdown fromInitial({.value = std::nullopt, .initialValue = QVariant("rw"), .items = permissions(),
                             .onChanged = [&](const QVariant& v) { chosen.push_back(v); }});
    EXPECT_EQ(fromInitial.currentValue(), QVariant("rw"));
    EXPECT_EQ(fromInitial.currentText(), "Read / write");
    EXPECT_TRUE(fromInitial.isDense());
    EXPECT_TRUE(fromInitial.isEnabled());

    // Given both, the value wins over the initial value: "ro" is shown, not "rw".
    NasDropdown valueWins({.value = QVariant("ro"), .initialValue = QVariant("rw"), .items = permissions(),
                           .dense = false});
    EXPECT_EQ(valueWins.currentValue(), QVariant("ro"));
    EXPECT_FALSE(valueWins.isDense());
    EXPECT_FALSE(valueWins.isEnabled());  // no change callback
    EXPECT_GT(valueWins.sizeHint().height(), fromInitial.sizeHint().height());

    // Neither a value nor an initial value: nothing is picked, and the first item is not taken in
    // its place.
    NasDropdown unset({.items = permissions(), .hint = QString("Choose")});
    EXPECT_FALSE(unset.currentValue().has_value());

    // Uncontrolled: the box moves to the pick.
    fromInitial.setCurrentIndex(0);
    // QComboBox emits activated for a user's pick but not for setCurrentIndex, so the test moves
    // the index and then emits the signal by hand to stand for a pick.
    emit fromInitial.activated(0);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], QVariant("ro"));
    EXPECT_EQ(fromInitial.currentValue(), QVariant("ro"));

    // Controlled: the pick is reported, the shown value waits for the caller.
    NasDropdown controlled({.value = QVariant("ro"), .items = permissions(),
                            .onChanged = [&](const QVariant& v) { chosen.push_back(v); }});
    controlled.setCurrentIndex(1);
    // Reporting the pick is also the point where the box goes back: setCurrentIndex moved it to
    // "rw", yet after this it reads "ro" until setValue is called.
    emit controlled.activated(1);
    EXPECT_EQ(chosen.back(), QVariant("rw"));
    EXPECT_EQ(controlled.currentValue(), QVariant("ro"));
    controlled.setValue(QVariant("rw"));
    EXPECT_EQ(controlled.currentValue(), QVariant("rw"));
}

TEST(Chip, ReportsNegatedFlagAndKeepsNoState) {
    StyledWindow w("card", NasBrightness::light);
    std::vector<bool> reported;
    auto* on = w.add(new NasChip("Favourites", true, [&](bool v) { reported.push_back(v); }));
    auto* off = w.add(new NasChip("Videos", false, [&](bool v) { reported.push_back(v); }));
    w.show();
    QTest::mouseClick(on, Qt::LeftButton);
    QTest::mouseClick(off, Qt::LeftButton);
    // Each chip hands over the opposite of its flag, true giving false and false giving true. The
    // flags themselves stay as they were, so it is for the caller to answer with setSelected.
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
    EXPECT_TRUE(on->isSelected());
    EXPECT_FALSE(off->isSelected());
    const NasColorScheme& c = w.theme().colors;
    EXPECT_EQ(on->fillColor(), withOpacity(c.primary, 0.14));
    EXPECT_EQ(on->borderColor(), withOpacity(c.primary, 0.55));
    EXPECT_EQ(on->labelColor(), c.primary);
    EXPECT_EQ(off->labelColor(), c.onSurfaceVariant);
    EXPECT_TRUE(on->isCheckable());  // a button with a selected state for accessibility
}

// A chip is as wide as its own text drawn in the weight it has now, plus its padding: no room is left after the text
// of a chip that is not selected, and a chip that becomes selected grows to its bolder text.
TEST(Chip, IsAsWideAsItsOwnTextInItsWeightOfNow) {
    StyledWindow w("card", NasBrightness::light);
    for (const char* text : {"Sans serif", "Monospace", "System", "无衬线"}) {
        SCOPED_TRACE(text);
        auto* chip = w.add(new NasChip(QString::fromUtf8(text), false, [](bool) {}));
        // Measures the text anew in a 12 pixel font of the given weight and adds 12 pixels of
        // padding on either side. The chip's own font supplies the family, so the same fallback
        // applies to the Chinese label.
        const auto drawn = [&](QFont::Weight weight) {
            QFont f = chip->font();
            f.setPixelSize(12);
            f.setWeight(weight);
            return QFontMetrics(f).horizontalAdvance(chip->text()) + 2 * 12;
        };
        EXPECT_EQ(chip->sizeHint().width(), drawn(QFont::Medium));
        // The same chip is measured before and after, so a width kept from the medium weight would
        // be found out here.
        chip->setSelected(true);
        EXPECT_EQ(chip->sizeHint().width(), drawn(QFont::DemiBold));
    }
}

// A chip's words read on its own tint wherever a chip row stands: on the surface, on a panel, and on the backdrop where
// it glows (a transparent row of filters or suggestions, the settings' see-through cards), selected or not, in every
// style, colour scheme and brightness (the appearance settings select one of each).
TEST(Chip, ItsWordsReadOnItsTintOverEveryGroundItStandsOn) {
    for (const NasColorSchemeOption& scheme : NasColorSchemes::all()) {
        for (const char* style : {"aurora", "card", "fluent"}) {
            for (const NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
                StyledWindow w(style, brightness, {480, 360}, scheme.id);
                const NasColorScheme& c = w.theme().colors;
                // The two surfaces are joined by the scheme's own list of grounds for text, so a
                // ground added to that list is checked here without a change to the test.
                std::vector<QColor> grounds = {c.surface, c.surfaceContainerHighestOrSurface()};
                grounds.insert(grounds.end(), c.textGrounds.begin(), c.textGrounds.end());
                for (const bool selected : {false, true}) {
                    auto* chip = w.add(new NasChip("All", selected, [](bool) {}));
                    for (const QColor& ground : grounds) {
                        // The chip's fill is a see-through tint, so the label is compared with the
                        // blend of tint and ground that the eye sees, not with the fill alone.
                        const QColor under = compositeOver(chip->fillColor(), ground);
                        EXPECT_GE(contrastRatio(chip->labelColor(), under), 4.5)
                            << scheme.id.toStdString() << ' ' << style << (brightness == NasBrightness::dark ? " dark" : " light")
                            << (selected ? " selected: " : ": ") << chip->labelColor().name().toStdString() << " on "
                            << under.name().toStdString();
                    }
                }
            }
        }
    }
}

TEST(Chip, AnAvatarOfFixedSizeSitsBeforeTheLabel) {
    StyledWindow w("card", NasBrightness::light);
    auto* dot = new QWidget;
    // A plain QWidget has no valid size hint, so a chip that relied on the hint would leave no
    // room for it; the fixed size has to be honoured instead.
    dot->setFixedSize(16, 16);  // fixed, with no size hint of its own
    auto* plain = w.add(new NasChip("Ocean", false, [](bool) {}));
    auto* chip = w.add(new NasChip("Ocean", false, [](bool) {}, dot));
    w.show();
    // The plain chip has the same label, so the difference is the avatar's 16 pixels and a gap of
    // 6 before the text.
    EXPECT_EQ(chip->sizeHint().width(), plain->sizeHint().width() + 16 + 6);
    chip->resize(chip->sizeHint());
    EXPECT_EQ(dot->size(), QSize(16, 16));
    // The avatar takes over the 12 pixels of padding at the left, and the label moves along.
    EXPECT_EQ(dot->x(), 12);
    EXPECT_EQ((chip->height() - dot->height()) / 2, dot->y());
}

namespace {

// Sends a wheel notch down over the centre of `widget`, as the pointer would.
void wheelDown(QWidget* widget) {
    // Qt counts a usual wheel notch as 120, negative when turned towards the user. The event is
    // sent and not posted, so the callers can read its effect on the next line. If the widget
    // ignores it, QApplication offers it to the parents, which is how it gets to the page.
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

}  // namespace

TEST(WheelGuard, AWheelOverAnUnfocusedControlScrollsThePageAndAFocusedOneTakesIt) {
    NasWheelGuard::install();
    StyledWindow w("card", NasBrightness::light, {320, 240});
    auto* scroll = w.add(new QScrollArea);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* dropdown = new NasDropdown({.initialValue = QVariant(2),
                                      .items = {{2, "2"}, {5, "5"}, {10, "10"}},
                                      .onChanged = [](const QVariant&) {}});
    auto* spin = new QSpinBox;
    spin->setRange(0, 100);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    column->addWidget(dropdown);
    column->addWidget(spin);
    column->addWidget(slider);
    // Makes the content far taller than the 240 pixel window, so the page has room to scroll down
    // from each of the controls.
    column->addSpacing(1200);
    scroll->setWidget(content);
    w.show();
    QScrollBar* bar = scroll->verticalScrollBar();

    for (QWidget* control : std::initializer_list<QWidget*>{dropdown, spin, slider}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_NE(control->focusPolicy(), Qt::WheelFocus);  // a wheel does not give it the focus
        // Scrolling to the control comes before the bar is read, as it may move the bar itself.
        scroll->ensureWidgetVisible(control);
        const int before = bar->value();
        wheelDown(control);
        EXPECT_GT(bar->value(), before);  // the page moved
    }
    // The page moving is not enough: a control could change its value and let the wheel through as
    // well. All three must still hold what they started with.
    EXPECT_EQ(dropdown->currentValue(), QVariant(2));
    EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(slider->value(), 0);

    // Focused, the control takes the wheel and the page stays.
    scroll->ensureWidgetVisible(dropdown);
    dropdown->setFocus();
    // Stops here if the focus was not granted, since the rest would then test the unfocused case
    // again.
    ASSERT_TRUE(dropdown->hasFocus());
    const int before = bar->value();
    wheelDown(dropdown);
    // One notch down goes one item on, from 2 to 5, while the bar keeps its place: the wheel is
    // used once, not by both.
    EXPECT_EQ(dropdown->currentValue(), QVariant(5));
    EXPECT_EQ(bar->value(), before);
}

TEST(SearchField, ClearButtonFollowsControllerAndClears) {
    StyledWindow w;
    NasTextController controller;
    QStringList submitted;
    int cleared = 0;
    // A text the field never holds, so a callback that did not run can be told from one that saw
    // an empty controller.
    QString textWhenCleared = "unset";
    auto* field = w.add(new NasSearchField(
        &controller, "Search files", [&](const QString& t) { submitted << t; },
        [&] {
            ++cleared;
            // Read inside the callback to fix the order: the controller is already empty when the
            // owner hears of the clearing, so a search run from there sees the new text.
            textWhenCleared = controller.text();
        }));
    w.show();
    EXPECT_FALSE(field->clearButton()->isVisible());
    QTest::keyClick(field->editor(), Qt::Key_A);
    EXPECT_EQ(controller.text(), "a");
    EXPECT_TRUE(field->clearButton()->isVisible());
    EXPECT_EQ(field->clearButton()->toolTip(), nas::tr(QStringLiteral("common.clear")));
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{"a"});
    field->clearButton()->click();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(textWhenCleared, "");
    EXPECT_TRUE(field->editor()->text().isEmpty());
    EXPECT_FALSE(field->clearButton()->isVisible());
    // Text set by the page shows up at once.
    controller.setText("holiday");
    EXPECT_EQ(field->editor()->text(), "holiday");
}

TEST(SearchField, ClearButtonCanFollowTheAppliedSearchInsteadOfTheText) {
    StyledWindow w;
    NasTextController controller;
    bool applied = false;
    // Declared ahead of the field because the callback refers to it; the callback runs on a click,
    // by which time the pointer has been set.
    NasSearchField* field = nullptr;
    // The assignment inside the call resets the test's flag and passes false on to the field, as a
    // page does when it drops its search.
    field = w.add(new NasSearchField(&controller, "Search files", {}, [&] { field->setSearchApplied(applied = false); }));
    w.show();
    // The call matters even with false: it is what turns the button from following the text to
    // following the applied search. Without it the typed letter below would bring up the cross.
    field->setSearchApplied(false);
    // Typed but not yet applied: no cross; applied: the cross stays while the text changes or is erased.
    QTest::keyClick(field->editor(), Qt::Key_A);
    EXPECT_FALSE(field->clearButton()->isVisible());
    field->setSearchApplied(applied = true);
    EXPECT_TRUE(field->clearButton()->isVisible());
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    EXPECT_EQ(controller.text(), "");
    EXPECT_TRUE(field->clearButton()->isVisible());
    field->clearButton()->click();
    EXPECT_FALSE(applied);
    EXPECT_FALSE(field->clearButton()->isVisible());
}

TEST(SearchField, MovesSubscriptionAndNeverDeletesController) {
    StyledWindow w;
    auto first = std::make_unique<NasTextController>();
    auto second = std::make_unique<NasTextController>();
    second->setText("from second");
    auto* field = w.add(new NasSearchField(first.get(), "Search"));
    w.show();
    field->setController(second.get());
    EXPECT_EQ(field->editor()->text(), "from second");
    // The field must have let go of the first controller when the second came; otherwise this text
    // would overwrite the editor.
    first->setText("stale");
    EXPECT_EQ(field->editor()->text(), "from second");
    // The controllers belong to the test. If the field deleted its controller too, the lines below
    // would use freed memory and the unique_ptr would free it a second time.
    delete field;
    second->setText("still alive");
    EXPECT_EQ(second->text(), "still alive");
}

TEST(FloatingChips, SelectionTapsAndWidths) {
    StyledWindow w("aurora", NasBrightness::light, {420, 200});
    std::vector<int> taps;
    // The last argument chooses the layout: false shares the width out equally, whatever the
    // labels' lengths, and true gives a scrolling row.
    auto* equal = w.add(new NasFloatingChips({"Photos", "Albums", "A much longer label"}, 1,
                                             [&](int i) { taps.push_back(i); }, false));
    // Index 5 lies past the two chips. It is neither clamped nor refused: it is kept and read back
    // below.
    auto* outside = w.add(new NasFloatingChips({"One", "Two"}, 5, {}, true));
    w.show();
    ASSERT_EQ(equal->chips().size(), 3u);
    EXPECT_EQ(equal->chips()[0]->width(), equal->chips()[2]->width());
    EXPECT_EQ(equal->height(), 45);
    QTest::mouseClick(equal->chips()[2], Qt::LeftButton);
    EXPECT_EQ(taps, std::vector<int>{2});
    EXPECT_EQ(outside->selectedIndex(), 5);
    // Scrollable chips keep their natural widths.
    EXPECT_LT(outside->chips()[0]->width(), equal->chips()[0]->width());
}

TEST(FloatingChips, AWheelOverAScrollingRowThatOverflowsMovesItSideways) {
    StyledWindow w("aurora", NasBrightness::light, {220, 200});
    auto* wide = w.add(new NasFloatingChips({"Home", "Movies", "Series", "Catalogue", "Pictures", "Archive"}, 0, {}, true));
    auto* fits = w.add(new NasFloatingChips({"One"}, 0, {}, true));
    w.show();
    const auto rowOf = [](NasFloatingChips* chips) { return chips->findChild<QScrollArea*>()->horizontalScrollBar(); };
    QScrollBar* bar = rowOf(wide);
    ASSERT_GT(bar->maximum(), 0) << "the chips overflow the bar";
    // Vertical and sideways wheels both move the row, a negative delta going forward. The row
    // begins at its left end, so each backward turn follows a forward one and has room to move.
    const struct {
        QPoint delta;
        bool forward;
    } turns[] = {{{0, -120}, true}, {{0, 120}, false}, {{-120, 0}, true}, {{120, 0}, false}};
    // Sent where a wheel over a chip arrives: the chips take no wheel, so it passes up to the row's viewport.
    QWidget* row = wide->findChild<QScrollArea*>()->viewport();
    for (const auto& turn : turns) {
        const int before = bar->value();
        const QPointF centre = QRectF(row->rect()).center();
        QWheelEvent wheel(centre, row->mapToGlobal(centre), QPoint(), turn.delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(row, &wheel);
        // Accepting the event keeps it from going on to the page, which would otherwise scroll
        // along with the row.
        EXPECT_TRUE(wheel.isAccepted());
        if (turn.forward) EXPECT_GT(bar->value(), before);
        else EXPECT_LT(bar->value(), before);
    }
    // The last chip can be brought into the bar with the wheel alone.
    for (int i = 0; i < 40 && bar->value() < bar->maximum(); ++i) wheelDown(row);
    // The loop above stops at the end of the row or after 40 notches, so a row that is stuck fails
    // here instead of looping forever.
    EXPECT_EQ(bar->value(), bar->maximum());

    // A row that fits passes the wheel on to the page around it.
    EXPECT_EQ(rowOf(fits)->maximum(), 0);
    QWidget* fitsRow = fits->findChild<QScrollArea*>()->viewport();
    const QPointF centre = QRectF(fitsRow->rect()).center();
    QWheelEvent wheel(centre, fitsRow->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(fitsRow, &wheel);
    // Left unaccepted, the event can go on to the widgets around the row.
    EXPECT_FALSE(wheel.isAccepted());
}

TEST(FloatingChips, AChipAtItsNaturalWidthShowsItsWholeLabel) {
    StyledWindow w("aurora", NasBrightness::light, {600, 200});
    auto* tabs = w.add(new NasFloatingChips({"Two-factor sign-in", "Access policy", "API tokens"}, -1, {}, true));
    w.show();
    // The ink of the label: an elided one ("API toke…") has clearly less than the whole one drawn with room to spare.
    const auto ink = [](QAbstractButton* chip) {
        const QImage image = chip->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor background = image.pixelColor(0, 0);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > 60;
        return n;
    };
    for (QAbstractButton* chip : tabs->chips()) {
        const QSize natural = chip->sizeHint();
        chip->resize(natural);
        const int tight = ink(chip);
        // Forty more pixels rule out any shortening, which makes this the reference for the whole
        // label.
        chip->resize(natural.width() + 40, natural.height());
        const int roomy = ink(chip);
        // Two blank pictures would also agree with each other, so some ink is required before the
        // counts are compared.
        EXPECT_GT(tight, 0);
        // Allows a twentieth of the reference: with 400 pixels of ink the two may differ by 20.
        EXPECT_NEAR(tight, roomy, roomy / 20) << chip->text().toStdString();
    }
}
