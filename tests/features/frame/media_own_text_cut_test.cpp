// Every page of the video and music apps shows its own texts whole in a narrow and a wide window, in the longer
// language. Their cards show the server's titles and facts at a fixed size, cut by design; a text of the program's
// own (a hint, a caption, a tile's name) is never cut.
#include "features/feature_pages.h"
#include "nas_core/app_nav_spec.h"
#include "nas_core/i18n.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/language_switch.h"
#include "support/painted_text.h"

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class MediaOwnTextTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }
};

// The message a cut text was made from: the one whose start it shows, when that start is long enough to tell.
std::optional<QString> ownMessageOf(const QString& cut, const Messages& messages) {
    const QString shown = QString(cut).remove(QChar(0x2026)).trimmed();
    if (shown.size() < 4) return std::nullopt;
    for (const QString& message : messages)
        if (message.size() > shown.size() && message.startsWith(shown)) return message;
    return std::nullopt;
}

TEST_F(MediaOwnTextTest, NoTextOfTheirOwnIsCutInANarrowOrWideWindow) {
    auto* shell = startSignedIn();
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    test::useChinese();
    test::switchToEnglish(settings.store);
    const Messages english = runTask(loadLocaleAsset(QStringLiteral("en-US")));
    ASSERT_FALSE(english.isEmpty());
    for (const char* app : {"video", "music"}) {
        for (int width : {420, 1200}) {
            window->resize(width, 800);
            shell->open(QString::fromLatin1(app));
            spinFor(300ms);
            auto* nav = root->findChild<AppNavShell*>();
            ASSERT_TRUE(nav);
            for (const NavSectionSpec& section : appNavSpec(QString::fromLatin1(app)).sections) {
                for (const NavItemSpec& item : section.items) {
                    if (item.isDynamic() || item.requires_) continue;
                    nav->select(item.id);
                    spinFor(500ms);
                    for (const QString& cut : test::cutTexts(window))
                        if (const auto message = ownMessageOf(cut, english))
                            ADD_FAILURE() << app << ", " << width << " px, " << item.id.toStdString() << ": \"" << cut.toStdString()
                                          << "\" of \"" << message->toStdString() << "\"";
                }
            }
        }
    }
}

}  // namespace
}  // namespace nas::frame_test
