// The player's open sheets follow a change of the interface language: no Chinese fixed text is left after switching
// to English, and what the user typed stays.
#include "features/video/player_page_fixture.h"
#include "features/video/player_stand_in_args.h"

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

TEST_F(PlayerSheetsLanguage, TheInformationOfATranscodedStreamFollowsTheLanguage) {
    // The output codec is not known yet while the stand-in transcodes: the row says so in the interface's language.
    freezeTranscoding(12000);
    useChinese();
    const auto args = sessionPlayerArgs(*session, server.baseUrl(), QStringLiteral("m8"));
    ASSERT_TRUE(args.has_value());
    PlayerPage* page = open(*args);
    ASSERT_TRUE(waitFor([&] { return playing(page) && page->state().transcoding(); }));
    page->state().player()->pause();
    QWidget* sheet = page->showInfo();
    ASSERT_NE(sheet, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shownTexts(sheet).join(QChar(u'\n')).contains(QStringLiteral("（等待中）"))) << shownTexts(sheet).join(" | ").toStdString();

    switchToEnglish(settings.store);
    EXPECT_EQ(chineseShown(sheet), QStringList());
    EXPECT_TRUE(shownTexts(sheet).join(QChar(u'\n')).contains(QStringLiteral(" (waiting)"))) << shownTexts(sheet).join(" | ").toStdString();
    sheet->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete page;
}

}  // namespace
}  // namespace nas::test
