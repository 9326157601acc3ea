// The terminal page in the real root window, started the way `main` starts it, with the stand-in's fake shell
// behind the server address.
#include "features/terminal/terminal_output.h"
#include "features/terminal/terminal_page.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/terminal_shell.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace nas::frame_test {
namespace {

using nas::test::floodLinesFault;

using namespace std::chrono_literals;

class TerminalWindowTest : public AppWindowFixture {
protected:
    std::unique_ptr<testserver::TerminalFront> front;

    void SetUp() override {
        AppWindowFixture::SetUp();
        // Everything reaches the server through the front, which also answers the terminal's socket.
        front = nas::test::startTerminalFront(server);
        runTask(settings.store.setString("auth.server", front->baseUrl()));
        restartSession();
    }
    void TearDown() override {
        AppWindowFixture::TearDown();
        front.reset();
    }
};

TEST_F(TerminalWindowTest, AFloodShowsItsLastLinesInOrderAndEndsWithThePrompt) {
    AppShell* shell = startSignedIn();
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("terminal"));
    PtyTerminal* terminal = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        terminal = root->findChild<PtyTerminal*>();
        return terminal && terminal->isVisible() && terminal->isConnected();
    }));
    ASSERT_TRUE(spinUntil([&] { return terminal->shownText().contains("Welcome to the test shell"); }));

    terminal->inputField()->setText(QStringLiteral("flood 6"));
    QTest::keyClick(terminal->inputField(), Qt::Key_Return);
    QTextDocument* document = terminal->outputView()->document();
    ASSERT_TRUE(spinUntil([&] { return document->lastBlock().text().endsWith("~ $ ") && !terminal->shownText().contains("Welcome"); }, 60s));

    // The last lines of the flood, whole and in order, within the bound, then the prompt; scrolled to the end.
    const QString shown = terminal->shownText();
    EXPECT_EQ(floodLinesFault(shown), QString());
    EXPECT_EQ(document->blockCount(), TerminalOutputBound::kMaxLines);
    EXPECT_TRUE(shown.endsWith("abcdefghij\n~ $ "));
    QScrollBar* bar = terminal->outputView()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace nas::frame_test
