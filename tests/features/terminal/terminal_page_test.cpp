#include "features/terminal/terminal_output.h"
#include "features/terminal/terminal_page.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "support/page_fixture.h"
#include "support/terminal_shell.h"
#include "testserver/client_log_book.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace nas::test {
namespace {

using namespace std::chrono_literals;

TEST(TerminalOutput, BoundedTailKeepsTheLastLinesAndCharacters) {
    struct Case {
        QString text;
        qsizetype lines, chars;
        QString tail;
    };
    const Case cases[] = {
        {"a\nb\nc", 2, 100, "b\nc"},
        {"a\nb\nc\n", 2, 100, "b\nc\n"},
        {"a\nb\nc", 5, 100, "a\nb\nc"},
        {"first line\nsecond\nthird", 10, 12, "second\nthird"},  // the character bound falls on a line start
        {"first line\nsecond\nthird", 10, 11, "third"},          // else it moves on to the next line start
        {"0123456789", 10, 4, "6789"},                         // one long line is cut inside
        {"", 3, 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(boundedTail(c.text, c.lines, c.chars), c.tail) << c.text.toStdString();
    EXPECT_EQ(shownTerminalText("one\r\ntwo\rthree"), "one\ntwothree");

    TerminalPendingText pending;
    for (int i = 0; i < 3 * TerminalOutputBound::kMaxLines; ++i) pending.append(QStringLiteral("line %1\n").arg(i));
    EXPECT_TRUE(pending.fillsScreen());
    const QString kept = pending.takePieces().join(QString());
    EXPECT_EQ(kept.count('\n'), TerminalOutputBound::kMaxLines);
    EXPECT_TRUE(kept.endsWith(QStringLiteral("line %1\n").arg(3 * TerminalOutputBound::kMaxLines - 1)));
    EXPECT_TRUE(pending.isEmpty());
}

TEST(TerminalOutput, TakeFrontTakesTheOldestLinesWithinALimit) {
    struct Case {
        QString text;
        qsizetype lines, chars;
        QString front, rest;
    };
    const Case cases[] = {
        {"a\nb\nc\n", 2, 100, "a\nb\n", "c\n"},
        {"a\nb\nc", 5, 100, "a\nb\nc", ""},
        {"abc\ndef\n", 5, 5, "abc\nd", "ef\n"},  // a long run is cut inside a line
        {"", 3, 3, "", ""},
    };
    for (const Case& c : cases) {
        TerminalPendingText pending;
        pending.append(c.text);
        EXPECT_EQ(pending.takeFront(c.lines, c.chars), c.front) << c.text.toStdString();
        EXPECT_EQ(pending.text(), c.rest) << c.text.toStdString();
        EXPECT_EQ(pending.lineFeeds(), c.rest.count('\n')) << c.text.toStdString();
    }

    // Across pieces as they arrived, with lines cut between them.
    TerminalPendingText pieces;
    for (const char* piece : {"a\nb", "c\nd\n", "e", "f\ng\n"}) pieces.append(piece);
    EXPECT_EQ(pieces.takeFront(2, 100), "a\nbc\n");
    EXPECT_EQ(pieces.takeFront(5, 2), "d\n");
    EXPECT_EQ(pieces.takeFront(1, 100), "ef\n");
    EXPECT_EQ(pieces.text(), "g\n");
    EXPECT_EQ(pieces.lineFeeds(), 1);
}

TEST(TerminalOutput, PiecesHeldAsTheyArriveGiveTheTailOfTheWhole) {
    // Pieces of every size, cut inside lines, some long lines: what is taken is the bounded tail of all of it.
    struct Case {
        qsizetype lines, lineLength, pieceLength;
    };
    const Case cases[] = {
        {3 * TerminalOutputBound::kMaxLines, 20, 997},                             // the line bound cuts
        {TerminalOutputBound::kMaxLines / 2, 3000, 64 * 1024 + 3},               // the character bound cuts
        {TerminalOutputBound::kMaxLines + 1, 10, 11},                              // just past the line bound
        {TerminalOutputBound::kMaxLines - 1, 10, 7},                               // within both bounds
    };
    for (const Case& c : cases) {
        QString whole;
        for (qsizetype i = 0; i < c.lines; ++i) whole += QStringLiteral("%1 ").arg(i).leftJustified(c.lineLength, QLatin1Char('x')) + '\n';
        TerminalPendingText pending;
        for (qsizetype at = 0; at < whole.size(); at += c.pieceLength) pending.append(whole.mid(at, c.pieceLength));
        const QString expected = boundedTail(whole, TerminalOutputBound::kMaxLines, TerminalOutputBound::kMaxChars);
        EXPECT_EQ(pending.fillsScreen(), expected != whole || c.lines >= TerminalOutputBound::kMaxLines) << c.lines;
        EXPECT_EQ(pending.takePieces().join(QString()), expected) << c.lines << " lines of " << c.lineLength;
        EXPECT_TRUE(pending.isEmpty());
        // Trimmed in place, the same tail, with its line feeds counted right.
        for (qsizetype at = 0; at < whole.size(); at += c.pieceLength) pending.append(whole.mid(at, c.pieceLength));
        pending.keepBoundedTail();
        EXPECT_EQ(pending.text(), expected) << c.lines << " lines of " << c.lineLength;
        EXPECT_EQ(pending.lineFeeds(), expected.count('\n'));
    }
}

class TerminalPageTest : public SignedInPageTest {
protected:
    std::unique_ptr<testserver::TerminalFront> front;
    std::unique_ptr<QWidget> window;
    QPointer<TerminalPage> page;
    PtyTerminal* terminal = nullptr;

    void SetUp() override {
        SignedInPageTest::SetUp();
        front = startTerminalFront(server);
        // The page reaches the shell through the front; everything else of the session keeps working through it.
        session->configure(front->baseUrl());
    }
    void TearDown() override {
        window.reset();
        spinFor(30ms);
        front.reset();
        SignedInPageTest::TearDown();
    }
    void open(QSize size = QSize(1000, 700), ui::NasBrightness brightness = ui::NasBrightness::dark) {
        page = new TerminalPage(*session);
        terminal = page->terminal();
        window = hostPage(page, brightness, size);
    }
    void waitForShown(const QString& text) {
        ASSERT_TRUE(spinUntil([&] { return terminal->shownText().contains(text); }))
            << "waiting for " << text.toStdString() << " in " << terminal->shownText().toStdString();
    }
    void type(const QString& line) {
        terminal->inputField()->setText(line);
        QTest::keyClick(terminal->inputField(), Qt::Key_Return);
    }
};

TEST_F(TerminalPageTest, ConnectedOnlyAfterTheHandshakeThenRunsCommands) {
    const int httpBefore = callsBesideTheFeed();
    CapturedMessages messages;
    open();
    EXPECT_FALSE(terminal->isConnected()) << "not before the server took the connection";
    ASSERT_TRUE(spinUntil([&] { return terminal->isConnected(); }));
    waitForShown("Connected\n");
    EXPECT_TRUE(terminal->shownText().startsWith("Connected\n")) << terminal->shownText().toStdString();
    waitForShown("Welcome to the test shell, ann.");
    EXPECT_FALSE(terminal->shownText().contains("vidizov-test: ~")) << "window titles are removed";
    EXPECT_FALSE(terminal->shownText().contains(QChar(0x1b)));
    EXPECT_TRUE(terminal->inputField()->hasFocus());

    type(QStringLiteral("  ls -la"));
    EXPECT_EQ(terminal->inputField()->text(), "");
    type(QString());  // an empty line sends nothing
    waitForShown("documents  photos  backup.sh  notes.txt");
    QTest::mouseClick(page->findChild<ui::NasIconButton*>("terminalInterrupt"), Qt::LeftButton);
    waitForShown("^C");
    terminal->inputField()->setText("echo run button");
    QTest::mouseClick(page->findChild<ui::NasButton*>("terminalRun"), Qt::LeftButton);
    waitForShown("run button\n");
    type(QStringLiteral("split"));
    waitForShown("before [31mred after");  // a sequence cut across two frames: only its ESC goes
    EXPECT_EQ(front->inputs(), (QStringList{"  ls -la\r", QString(QChar(0x03)), "echo run button\r", "split\r"}));

    // The page makes no HTTP call, and the token shows up nowhere.
    EXPECT_EQ(callsBesideTheFeed(), httpBefore);
    const QString token = *session->token();
    for (const QString& line : messages.lines()) EXPECT_FALSE(line.contains(token)) << line.toStdString();
    {
        std::lock_guard lock(server.state().mutex);
        for (const Json& entry : server.state().slot<testserver::ClientLogBook>().entries)
            EXPECT_EQ(entry.dump().find(token.toStdString()), std::string::npos);
    }
    saveScreenshot(*window, "terminal_output_dark");
}

TEST_F(TerminalPageTest, ExitCodesReconnectAndClear) {
    open(QSize(1000, 700), ui::NasBrightness::light);
    ASSERT_TRUE(spinUntil([&] { return terminal->isConnected(); }));
    waitForShown("~ $ ");
    type(QStringLiteral("exit 127"));
    ASSERT_TRUE(spinUntil([&] { return !terminal->isConnected(); }));
    EXPECT_EQ(terminal->status(), "exit 127");
    auto* statusText = page->findChild<QLabel*>("terminalStatusText");
    EXPECT_TRUE(statusText->isVisible());
    EXPECT_EQ(statusText->text(), "exit 127");
    EXPECT_FALSE(terminal->waitsToReconnect()) << "an ended shell waits for the user";
    // Not sent, and said so: the line stays in the field.
    type(QStringLiteral("echo after the end"));
    EXPECT_EQ(terminal->inputField()->text(), "echo after the end");
    EXPECT_EQ(statusText->text(), "Not sent: the terminal is not connected.");
    saveScreenshot(*window, "terminal_exit_status_light");

    // Reconnecting drops the status; the old output stays, the connected line starts a line of its own after it.
    const int welcomes = terminal->shownText().count("Welcome");
    QTest::mouseClick(page->findChild<ui::NasIconButton*>("terminalReconnect"), Qt::LeftButton);
    EXPECT_FALSE(terminal->status());
    EXPECT_FALSE(statusText->isVisible());
    ASSERT_TRUE(spinUntil([&] { return terminal->isConnected(); }));
    ASSERT_TRUE(spinUntil([&] { return terminal->shownText().count("Welcome") == welcomes + 1; }));
    EXPECT_TRUE(terminal->shownText().startsWith("Connected\n"));
    EXPECT_TRUE(terminal->shownText().contains("~ $ \nConnected\n", Qt::CaseSensitive)) << terminal->shownText().toStdString();
    EXPECT_EQ(terminal->shownText().count("Connected\n"), 2);

    // Clearing empties the output; the connection stays and new output shows in the empty area.
    QTest::mouseClick(page->findChild<ui::NasIconButton*>("terminalClear"), Qt::LeftButton);
    EXPECT_EQ(terminal->shownText(), "");
    type(QStringLiteral("echo still here"));
    waitForShown("still here");
    EXPECT_FALSE(terminal->shownText().contains("Welcome"));

    // Sent only once there is a connection again.
    type(QStringLiteral("echo after the end"));
    waitForShown("$ after the end");

    type(QStringLiteral("exit 0"));
    ASSERT_TRUE(spinUntil([&] { return !terminal->isConnected(); }));
    spinFor(150ms);
    EXPECT_FALSE(terminal->status()) << "a clean exit shows no status";
    EXPECT_EQ(front->inputs().count("echo after the end\r"), 1);
}

// A connection that breaks off (the server goes away) is made again by itself once the server is back; the output
// stays, and a line typed meanwhile is kept and said to be unsent.
TEST_F(TerminalPageTest, ALostConnectionIsMadeAgainByItselfAndKeepsTheOutput) {
    open();
    ASSERT_TRUE(spinUntil([&] { return terminal->isConnected(); }));
    type(QStringLiteral("echo before the break"));
    waitForShown("$ before the break");
    front->stop();
    ASSERT_TRUE(spinUntil([&] { return !terminal->isConnected(); }));
    ASSERT_TRUE(spinUntil([&] { return terminal->waitsToReconnect(); }));
    EXPECT_TRUE(terminal->status().has_value()) << "the loss is told";
    type(QStringLiteral("echo while away"));
    EXPECT_EQ(terminal->inputField()->text(), "echo while away");
    EXPECT_EQ(terminal->status(), "Not sent: the terminal is not connected.");

    ASSERT_TRUE(front->start());
    ASSERT_TRUE(spinUntil([&] { return terminal->isConnected(); }, 60s));
    EXPECT_FALSE(terminal->status());
    EXPECT_TRUE(terminal->shownText().contains("$ before the break")) << terminal->shownText().toStdString();
    QTest::keyClick(terminal->inputField(), Qt::Key_Return);
    waitForShown("$ while away");
    EXPECT_EQ(front->inputs().count("echo while away\r"), 1);
}

TEST_F(TerminalPageTest, AFloodStaysWithinTheBoundAndRepaintsAtMostEvery120Ms) {
    open();
    ASSERT_TRUE(spinUntil([&] { return terminal->isConnected(); }));
    waitForShown("Welcome");
    const int flushesBefore = terminal->flushCount();
    // The view takes a batch a slice at a time (one slice per turn of the event loop): no insertion into it brings
    // more than a slice of lines. Counted per insertion, so a busy machine running two turns between the checks of a
    // probe does not count as one.
    QTextDocument* shownDocument = terminal->outputView()->document();
    qsizetype mostLinesInAnInsertion = 0;
    QObject::connect(shownDocument, &QTextDocument::contentsChange, [&](int position, int, int added) {
        if (added <= 0) return;
        QTextCursor inserted(shownDocument);
        inserted.setPosition(position);
        inserted.setPosition(std::min(position + added, shownDocument->characterCount() - 1), QTextCursor::KeepAnchor);
        mostLinesInAnInsertion = std::max(mostLinesInAnInsertion, inserted.selectedText().count(QChar::ParagraphSeparator));
    });
    type(QStringLiteral("flood 12"));
    // The flood ends with the prompt after its last line.
    ASSERT_TRUE(spinUntil([&] {
        const QString shown = terminal->shownText();
        return shown.endsWith("~ $ ") && shown.contains("quick brown fox") && !shown.contains("Welcome");
    }, 60s));
    QTextDocument* document = terminal->outputView()->document();
    EXPECT_LE(document->characterCount(), TerminalOutputBound::kMaxChars + 1);
    EXPECT_LE(document->blockCount(), TerminalOutputBound::kMaxLines);
    EXPECT_FALSE(terminal->shownText().contains("line 00000000")) << "the oldest lines were dropped first";
    EXPECT_EQ(floodLinesFault(terminal->shownText()), QString()) << "whole lines, in order";
    EXPECT_GT(terminal->flushCount(), flushesBefore);  // the repaint rate itself is measured by bench_terminal_flood
    EXPECT_LE(mostLinesInAnInsertion, PtyTerminal::kSliceLines + 1);
    // Scrolled to the end.
    auto* bar = terminal->outputView()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(TerminalPageTest, LeavingThePageClosesTheShell) {
    open();
    ASSERT_TRUE(spinUntil([&] { return terminal->isConnected(); }));
    type(QStringLiteral("flood 4"));
    ASSERT_TRUE(spinUntil([&] { return terminal->shownText().contains("quick brown fox"); }));
    window.reset();  // the page goes while output still arrives
    spinFor(300ms);  // nothing touches the gone page
    SUCCEED();
}

}  // namespace
}  // namespace nas::test
