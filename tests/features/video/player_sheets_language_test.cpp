// The player's open sheets follow a change of the interface language: no Chinese fixed text is left after switching
// to English, and what the user typed stays.
#include "features/video/player_page_fixture.h"

#include "support/language_switch.h"

#include <QLineEdit>

namespace nas::test {
namespace {

using PlayerSheetsLanguage = PlayerPageTest;

TEST_F(PlayerSheetsLanguage, OpenSheetsFollowTheLanguage) {
    struct Case {
        const char* name;
        QWidget* (PlayerPage::*open)();
    };
    const Case cases[] = {
        {"information", &PlayerPage::showInfo},       {"settings", &PlayerPage::showSettings},
        {"more", &PlayerPage::showMore},              {"playlist", &PlayerPage::showPlaylist},
        {"subtitle search", &PlayerPage::showSubtitleSearch},
    };
    useChinese();
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    ASSERT_TRUE(waitFor([&] { return playing(page) && page->state().cueLayerOn() && page->state().hasPlaylist(); }));
    page->state().player()->pause();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useChinese();
        QWidget* sheet = (page->*c.open)();
        ASSERT_NE(sheet, nullptr);
        QCoreApplication::processEvents();  // buttons added to an open sheet show on the next turn
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("subtitleSearchField"));
        if (field) field->setText(QStringLiteral("nothing like it"));
        ASSERT_FALSE(chineseShown(sheet).isEmpty()) << "built in Chinese";

        switchToEnglish(settings.store);
        EXPECT_EQ(chineseShown(sheet), QStringList());
        if (field) {
            EXPECT_EQ(field->text(), QStringLiteral("nothing like it")) << "what was typed stays";
        }
        sheet->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    delete page;
}

}  // namespace
}  // namespace nas::test
