// The terminal page in the real root window, started the way `main` starts it, with the stand-in's fake shell
// behind the server address.
#include "features/terminal/terminal_output.h"
#include "features/terminal/terminal_page.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/terminal_shell.h"

#include <QLabel>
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

    // Starts the signed-in window, opens the terminal app and waits until its terminal is shown and connected.
    PtyTerminal* openConnectedTerminal(bool withLocaleFiles = false) {
        AppShell* shell = startSignedIn(withLocaleFiles);
        if (!shell)
            return nullptr;
        shell->open(QStringLiteral("terminal"));
        PtyTerminal* terminal = nullptr;
        const bool shown = spinUntil([&] {
            terminal = root->findChild<PtyTerminal*>();
            return terminal && terminal->isVisible() && terminal->isConnected();
        });
        return shown ? terminal : nullptr;
    }
};

TEST_F(TerminalWindowTest, AFloodShowsItsLastLinesInOrderAndEndsWithThePrompt) {
    PtyTerminal* terminal = openConnectedTerminal();
    ASSERT_TRUE(terminal);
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

// With the server gone, a new connection's failure is told under the output in words of the language on screen, and
// again in the new language after a switch; the socket's own text never reaches the output.
TEST_F(TerminalWindowTest, AFailedConnectionIsToldInTheLanguageOnScreen) {
    PtyTerminal* terminal = openConnectedTerminal(true);
    ASSERT_TRUE(terminal);
    front->stop();
    terminal->reconnect();
    ASSERT_TRUE(spinUntil([&] { return terminal->status().has_value() && !terminal->isConnected(); }));
    auto* statusLine = terminal->findChild<QLabel*>(QStringLiteral("terminalStatusText"));
    ASSERT_TRUE(statusLine);
    EXPECT_TRUE(statusLine->isVisible());
    EXPECT_EQ(statusLine->text(), nas::tr(QStringLiteral("error.cannotConnect")));
    EXPECT_FALSE(terminal->shownText().contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << terminal->shownText().toStdString();

    const QString before = statusLine->text();
    runTask(setLocale(I18n::instance().locale() == QLatin1String("en-US") ? QStringLiteral("zh-CN") : QStringLiteral("en-US"), settings.store));
    ASSERT_TRUE(spinUntil([&] { return statusLine->text() != before; }));
    EXPECT_EQ(statusLine->text(), nas::tr(QStringLiteral("error.cannotConnect")));
    I18n::instance().reset();
}

// The server restarts and forgets its sessions while the terminal is open: the terminal connects again by itself with
// the session's renewed sign-in, keeps what it showed, and a command typed while it was away is said to be unsent.
TEST_F(TerminalWindowTest, AfterAServerRestartTheTerminalConnectsAgainWithTheRenewedSignIn) {
    PtyTerminal* terminal = openConnectedTerminal(true);
    ASSERT_TRUE(terminal);
    terminal->inputField()->setText(QStringLiteral("echo before the restart"));
    QTest::keyClick(terminal->inputField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return terminal->shownText().contains("$ before the restart"); }));
    const QString tokenBefore = session->token().value_or(QString());

    front->stop();
    ASSERT_TRUE(spinUntil([&] { return !terminal->isConnected() && terminal->waitsToReconnect(); }));
    auto* statusLine = terminal->findChild<QLabel*>(QStringLiteral("terminalStatusText"));
    ASSERT_TRUE(statusLine);
    terminal->inputField()->setText(QStringLiteral("echo while away"));
    QTest::keyClick(terminal->inputField(), Qt::Key_Return);
    EXPECT_EQ(terminal->inputField()->text(), "echo while away");
    EXPECT_TRUE(statusLine->isVisible());
    EXPECT_EQ(statusLine->text(), nas::tr(QStringLiteral("ui.terminal.notSent")));

    {
        std::lock_guard lock(server.state().mutex);
        server.state().tokens.clear();
    }
    ASSERT_TRUE(front->start());
    ASSERT_TRUE(spinUntil([&] { return terminal->isConnected(); }, 60s));
    EXPECT_NE(session->token().value_or(QString()), tokenBefore) << "connected with the renewed sign-in";
    EXPECT_FALSE(statusLine->isVisible());
    EXPECT_TRUE(terminal->shownText().contains("$ before the restart")) << terminal->shownText().toStdString();
    QTest::keyClick(terminal->inputField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return terminal->shownText().contains("$ while away"); }));
    EXPECT_EQ(front->inputs().count("echo while away\r"), 1);
}

}  // namespace
}  // namespace nas::frame_test
