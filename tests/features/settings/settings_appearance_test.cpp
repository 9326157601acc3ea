/*
 * Drives the appearance tab of the settings with mouse clicks and signals, then reads the outcome
 * from the settings store, the appearance object and the widgets. The fixture's helpers choose the
 * tab, click a control and let the event loop run briefly, so that a stored value or a rebuilt
 * card can be checked next. Widgets are looked up again after a change, because applying one may
 * replace them. The style preview is tested as a full-window page opened from the settings, and on
 * its own for its columns.
 */
#include "features/settings/settings_widgets.h"
#include "features/settings/style_preview_page.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "settings_page_fixture.h"
#include "shell/full_window_route.h"

namespace nas::test {
namespace {

using namespace std::chrono_literals;

class SettingsAppearanceTest : public SettingsPageTest {
protected:
    void openOnAppearance(QSize size = QSize(1200, 860)) {
        // The tab is stored before the page opens, since the page has to find the choice when it
        // is built.
        runTask(settings.store.setString("ui.settings.tab", "appearance"));
        open(size);
    }
    // A failed assertion here leaves only this helper and not the test that called it. Chips are
    // searched for inside their row, so the same id in two rows would not clash.
    void tapChip(const QString& row, const QString& id) {
        auto* box = find(row);
        ASSERT_TRUE(box) << row.toStdString();
        auto* chip = box->findChild<ui::NasChip*>("chip:" + id);
        ASSERT_TRUE(chip) << id.toStdString();
        QTest::mouseClick(chip, Qt::LeftButton);
        spinFor(30ms);
    }
    // A missing row or chip gives false just as an unselected chip does.
    bool chipSelected(const QString& row, const QString& id) {
        auto* box = find(row);
        auto* chip = box ? box->findChild<ui::NasChip*>("chip:" + id) : nullptr;
        return chip && chip->isSelected();
    }
    void flip(const QString& tile) {
        QTest::mouseClick(find(tile)->findChild<ui::NasSwitch*>(), Qt::LeftButton);
        spinFor(30ms);
    }
    // The marker tells a key that was never written from one stored as an empty string.
    QString stored(const char* key) { return settings.store.getString(key).value_or("<none>"); }
};

TEST_F(SettingsAppearanceTest, EveryChoiceAppliesAndIsStoredAtOnce) {
    openOnAppearance();
    auto* mode = find<ui::NasSegmented>("themeMode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->value(), "dark");
    QTest::mouseClick(mode->segment("light"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return stored("theme.mode") == "light"; }));
    EXPECT_EQ(appearance->themeMode(), ThemeMode::light);
    // Exactly one segment is selected, also after the card was rebuilt.
    mode = find<ui::NasSegmented>("themeMode");
    int selected = 0;
    // Adds up the selected flags, so two segments lit at once, or none, are both caught.
    for (const char* m : {"dark", "light", "system"}) selected += mode->segment(m)->isSelected();
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(mode->segment("light")->isSelected());

    flip("tvSwitch");
    EXPECT_EQ(stored("ui.tv"), "1");
    flip("tvSwitch");
    EXPECT_EQ(stored("ui.tv"), "0");
    flip("capabilityNoticeSwitch");
    EXPECT_EQ(stored("ui.capabilityNotice"), "1");

    tapChip("schemeChips", "ocean");
    EXPECT_EQ(stored("theme.scheme"), "ocean");
    EXPECT_TRUE(chipSelected("schemeChips", "ocean"));
    EXPECT_FALSE(chipSelected("schemeChips", "shadBlue"));
    tapChip("fontChips", "serif");
    EXPECT_EQ(stored("theme.font"), "serif");
    tapChip("styleChips", "card");
    EXPECT_EQ(stored("theme.style"), "card");
    EXPECT_TRUE(chipSelected("styleChips", "card"));

    auto* skin = find<ui::NasDropdown>("skinDropdown");
    QStringList skins;
    for (int i = 0; i < skin->count(); ++i) skins << skin->itemText(i);
    EXPECT_EQ(skins, (QStringList{"Windows 11", "macOS", "Material 3", "Compact"})) << "named in the interface's language";
    // The signal stands in for a user's choice from the list, without opening the popup. The index
    // is found by the entry's data and not by its visible name.
    emit skin->activated(skin->findData("macos"));
    spinFor(30ms);
    EXPECT_EQ(stored("theme.skin"), "macos");
    EXPECT_EQ(find<ui::NasDropdown>("skinDropdown")->currentText(), "macOS");
}

TEST_F(SettingsAppearanceTest, ThePreviewAppliesAStyleAndTheChipsFollow) {
    openOnAppearance();
    click("stylePreviewOpen");
    StylePreviewPage* preview = nullptr;
    // The pointer is set inside the condition: each turn searches again until the page exists and
    // is visible, and the last hit is used below.
    ASSERT_TRUE(spinUntil([&] { return (preview = window->findChild<StylePreviewPage*>()) && preview->isVisible(); }));
    spinFor(50ms);
    ASSERT_EQ(preview->cards().size(), 3u);
    EXPECT_TRUE(preview->cards()[0]->isSelected()) << "aurora is the current style";

    auto* fluent = preview->findChild<StyleCard*>("styleCard:fluent");
    QTest::mouseClick(fluent->findChild<ui::NasButton*>("styleApply"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return appearance->style() == "fluent"; }));
    spinFor(30ms);
    // Looked up afresh, because applying a style may rebuild the cards and leave the old pointer
    // dangling.
    fluent = preview->findChild<StyleCard*>("styleCard:fluent");
    ASSERT_TRUE(fluent);
    EXPECT_TRUE(fluent->isSelected());
    // The chosen style cannot be applied twice, and the badge has to move from the old card to the
    // new one.
    EXPECT_FALSE(fluent->findChild<ui::NasButton*>("styleApply")->isEnabled());
    EXPECT_TRUE(fluent->findChild<QWidget*>("styleAppliedBadge"));
    EXPECT_FALSE(preview->findChild<StyleCard*>("styleCard:aurora")->findChild<QWidget*>("styleAppliedBadge"));
    EXPECT_EQ(stored("theme.style"), "fluent");

    // The page stays open; closing it shows the settings with the new style chosen.
    ASSERT_TRUE(FullWindowRoute::closeRouteOf(preview));
    spinFor(50ms);
    EXPECT_TRUE(chipSelected("styleChips", "fluent"));
    EXPECT_FALSE(chipSelected("styleChips", "aurora"));
}

TEST_F(SettingsAppearanceTest, ThePreviewLaysItsCardsOutByTheWidth) {
    // Window widths with the columns expected: one at 700, two at 1000, three at 1400. The page is
    // hosted directly, without the settings around it.
    for (const auto& [width, columns] : {std::pair{700, 1}, std::pair{1000, 2}, std::pair{1400, 3}}) {
        auto* preview = new StylePreviewPage(*appearance);
        auto host = hostPage(preview, ui::NasBrightness::light, QSize(width, 900));
        spinFor(30ms);
        EXPECT_EQ(preview->columns(), columns) << width;
        const auto cards = preview->cards();
        ASSERT_EQ(cards.size(), 3u);
        // Equal tops mean that the first two cards share a row; in a single column the second must
        // start lower.
        if (columns > 1) {
            EXPECT_EQ(cards[0]->y(), cards[1]->y()) << width;
        } else {
            EXPECT_LT(cards[0]->y(), cards[1]->y()) << width;
        }
        // Guards against cards squeezed flat: one 400 wide has to be taller than 250.
        EXPECT_GT(cards[0]->height(), cards[0]->width() / 1.6) << "the miniature and the texts fit";
    }
}

}  // namespace
}  // namespace nas::test
