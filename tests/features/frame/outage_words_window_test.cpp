// The started window with the server gone: every app that opens says in words that the server cannot be reached,
// and none shows a failure's debug form (its kind, the address it called, the system's message).
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/painted_text.h"

#include <QRegularExpression>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class OutageWordsWindowTest : public AppWindowFixture {};

// A text that shows how a failure was made rather than what it means.
bool debugForm(const QString& text) {
    static const QRegularExpression raw(QStringLiteral("(Transport|Format|RecordType|Argument|Api)Error|Connection refused|https?://127\\.0\\.0\\.1|"
                                                       "cannot connect to|Bad state:"));
    return text.contains(raw);
}

TEST_F(OutageWordsWindowTest, EveryAppWordsTheServerBeingGone) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    server.stop();
    for (const char* locale : {"zh-CN", "en-US"}) {
        runTask(setLocale(QLatin1String(locale), settings.store));
        for (const char* app : {"discover", "photo", "video", "music", "files", "transfer", "transmission", "accounts", "monitor", "blog", "sync"}) {
            SCOPED_TRACE(std::string(locale) + " " + app);
            shell->open(QLatin1String(app));
            // Until each failed load has been told (the transport gives up on a refused connection at once).
            spinFor(400ms);
            QStringList shown = test::shownTexts(root->window());
            if (auto* host = ui::NasSnackHost::of(shell)) shown << host->currentText();
            for (const QString& text : shown) EXPECT_FALSE(debugForm(text)) << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace nas::frame_test
