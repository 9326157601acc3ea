/*
 * Checks the terminal's text handling and its WebSocket client. The first tests are pure: removing
 * control sequences, reading data frames by a short path, and building the address. The others run
 * a TerminalSocket against a fake shell on a live test server, and a fixture records what the
 * socket emits. Nothing arrives until the event loop turns, so these tests wait on a condition,
 * then compare the recorded order. They also hold the socket to keeping the token out of log
 * messages and to limiting how much output one turn delivers.
 */
#include "core/terminal/terminal_data_frame.h"
#include "core/terminal/terminal_socket.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/lenient_json.h"
#include "support/live_server.h"
#include "support/run_task.h"
#include "support/terminal_shell.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace nas::test {
namespace {

using namespace std::chrono_literals;

TEST(StripAnsi, RemovesControlSequencesAndKeepsText) {
    // ESC is kept in its own string because \x takes as many hex digits as follow. The same rule
    // is why one case below splits \x07 from "between": written together, the b and e would be
    // read into the escape.
    const QString esc = QStringLiteral("\x1b");
    struct Case {
        QString in;
        QString out;
    };
    // Tab, CR, LF and 0x7f stay, while backspace and a stray BEL go. In the charset case ESC, (
    // and B form the sequence, so only the a is left.
    const Case cases[] = {
        {esc + "[1;32mok" + esc + "[0m", "ok"},
        {esc + "]0;title\x07x", "x"},
        {esc + "(Ba", "a"},
        {QStringLiteral("a\bb"), "ab"},
        {esc + "[>0c", "[>0c"},  // not a colour sequence: only its ESC goes
        {QStringLiteral("\tcol\r\nnext\x7f"), QStringLiteral("\tcol\r\nnext\x7f")},
        // Two window titles around text, one ended by BEL and one by ESC backslash.
        {esc + "]0;first\x07" + "between" + esc + "]2;second" + esc + "\\after", "betweenafter"},
        // An unterminated title ends at the next ESC: the coloured text after it stays.
        {esc + "]0;cut" + esc + "[31mred" + esc + "[0m tail\x07", "]0;cutred tail"},
        // A sequence cut in two is cleaned piece by piece: the ESC goes, the rest shows.
        {QStringLiteral("before ") + esc + "[3", "before [3"},
        {QStringLiteral("plain text only"), "plain text only"},
    };
    for (const Case& c : cases) EXPECT_EQ(stripAnsi(c.in), c.out) << c.in.toStdString();
}

TEST(TerminalDataText, ReadsTheUsualDataFrameAsTheJsonParserDoes) {
    struct Case {
        QString frame;
        std::optional<QString> text;  // none: left to the parser
    };
    // A text here means the short path read the frame itself. It accepts just the exact key order
    // and spacing of the first cases; none means the caller must still run the parser, not that
    // the frame is bad.
    const Case cases[] = {
        {R"({"type":"data","data":"plain output\r\n"})", "plain output\r\n"},
        {R"({"type":"data","data":""})", ""},
        {R"({"type":"data","data":"q\"b\\s\/ \b\f\n\r\t end"})", "q\"b\\s/ \b\f\n\r\t end"},
        {R"({"type":"data","data":"\u001b[33mé\u00e9\u4E2D"})", QStringLiteral("\x1b[33m\u00e9\u00e9\u4e2d")},
        {QStringLiteral("{\"type\":\"data\",\"data\":\"ok \u4e2d\"}"), QStringLiteral("ok \u4e2d")},
        // Other forms, and escapes the parser checks more closely, go to the parser.
        {R"({"data":"x","type":"data"})", std::nullopt},
        {R"({ "type": "data", "data": "x" })", std::nullopt},
        {R"({"type":"data","data":"x","more":"y"})", std::nullopt},
        {R"({"type":"data","data":"a"b"})", std::nullopt},
        {R"({"type":"data","data":"bad \q escape"})", std::nullopt},
        {R"({"type":"data","data":"short \u12"})", std::nullopt},
        {R"({"type":"data","data":"not hex \u12g4"})", std::nullopt},
        {R"({"type":"data","data":"pair \ud83d\ude00"})", std::nullopt},
        {R"({"type":"data","data":"ends in \"})", std::nullopt},
        {QStringLiteral("{\"type\":\"data\",\"data\":\"tab\there\"}"), std::nullopt},
        {QStringLiteral("{\"type\":\"data\",\"data\":\"smile \U0001F600\"}"), std::nullopt},
        {R"({"type":"exit","code":0})", std::nullopt},
        {R"({"type":"data","data":"})", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> text = terminalDataText(c.frame);
        EXPECT_EQ(text, c.text) << c.frame.toStdString();
        // Several of the frames left to the parser are not valid JSON, so only those the short
        // path accepted are parsed for comparison.
        if (!text) continue;
        const Json parsed = parseJson(c.frame.toStdString());
        // The two readers must agree on each accepted frame, or the same output would look
        // different depending on which path it took.
        EXPECT_EQ(*text, lenient::textOr(parsed, "data", QString())) << c.frame.toStdString();
    }
}

TEST(TerminalSocket, AddressFollowsTheServerAndEncodesTheToken) {
    struct Case {
        QString base;
        std::optional<QString> token;
        QString address;
    };
    // The scheme maps https to wss and http to ws, and any other passes unchanged. In the token +
    // / and = must be encoded, since a bare + in a query is often read as a space; a missing token
    // still sends an empty parameter.
    const Case cases[] = {
        {"https://nas.example:8443", QStringLiteral("abc"), "wss://nas.example:8443/api/v1/system/terminal/ws?token=abc&cols=100&rows=30"},
        {"http://127.0.0.1:7788", QStringLiteral("a+b/c=="), "ws://127.0.0.1:7788/api/v1/system/terminal/ws?token=a%2Bb%2Fc%3D%3D&cols=100&rows=30"},
        {"http://127.0.0.1:7788", std::nullopt, "ws://127.0.0.1:7788/api/v1/system/terminal/ws?token=&cols=100&rows=30"},
        {"http://h", QStringLiteral("-_.!~*'() x"), "ws://h/api/v1/system/terminal/ws?token=-_.!~*'()%20x&cols=100&rows=30"},
        {"ftp://h", QStringLiteral("t"), "ftp://h/api/v1/system/terminal/ws?token=t&cols=100&rows=30"},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalSocket::address(c.base, c.token).toStdString(), c.address.toStdString());
    // Only a ws(s) address with a host can be opened.
    for (const QString base : {"ftp://h", "no address", "http://"}) {
        // The error is thrown by the call itself, so there is no socket whose ended event would
        // have to be awaited.
        EXPECT_THROW(TerminalSocket::open(base, QStringLiteral("t")), ArgumentError) << base.toStdString();
    }
}

// The status of a refused handshake's failure, or 0 when it is another.
qint64 statusOfFailure(const std::exception_ptr& failure) {
    // An exception_ptr can only be inspected by rethrowing it. The pointer must not be null, so
    // callers assert that first.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return e.status();
    } catch (...) {
        return 0;
    }
}

// A socket against the stand-in's fake shell, its events recorded in order.
class TerminalSocketTest : public LiveServerTest {
protected:
    std::unique_ptr<testserver::TerminalFront> front;
    QString adminToken;
    // Context object of the connections made below: once it is destroyed, Qt no longer calls their
    // handlers.
    QObject owner;
    QStringList events;
    QString output;
    // Kept apart from events, so the expected event lists need no entry for a failure.
    std::exception_ptr failure;

    void SetUp() override {
        // The base set-up comes first because the steps after it use its server; the token can
        // only be made once the user exists.
        LiveServerTest::SetUp();
        server.createUser("root-user", "pw-root-1", true);
        adminToken = server.tokenFor("root-user");
        front = startTerminalFront(server);
    }

    TerminalSocket* open(const std::optional<QString>& token) {
        // The handlers are attached after open() has returned. That loses nothing only because the
        // socket delivers its events from the event loop and not from inside open().
        TerminalSocket* socket = TerminalSocket::open(front->baseUrl(), token, &owner);
        QObject::connect(socket, &TerminalSocket::connected, &owner, [this] { events << "connected"; });
        QObject::connect(socket, &TerminalSocket::output, &owner, [this](const QString& text) { output += text; });
        QObject::connect(socket, &TerminalSocket::exit, &owner, [this](std::optional<int> code) {
            events << (code ? QStringLiteral("exit %1").arg(*code) : QStringLiteral("exit none"));
        });
        QObject::connect(socket, &TerminalSocket::ended, &owner, [this] { events << "ended"; });
        QObject::connect(socket, &TerminalSocket::failed, &owner, [this](std::exception_ptr f) { failure = f; });
        return socket;
    }
    // Searches all output since it was last cleared, so a test waiting for text that has appeared
    // before, such as a prompt, must clear output first. A failed ASSERT here returns from this
    // helper only, and the calling test goes on.
    void waitFor(const QString& text) {
        ASSERT_TRUE(spinUntil([&] { return output.contains(text); })) << "waiting for " << text.toStdString() << " in " << output.toStdString();
    }
};

TEST_F(TerminalSocketTest, ConnectsSendsInputAndEndsWithTheExitCode) {
    // Created before the socket, so messages logged while connecting are captured too.
    CapturedMessages messages;
    TerminalSocket* socket = open(adminToken);
    EXPECT_FALSE(socket->isConnected());
    ASSERT_TRUE(spinUntil([&] { return events.contains("connected"); }));
    EXPECT_TRUE(socket->isConnected());
    waitFor("Welcome to the test shell");
    EXPECT_TRUE(output.contains(QStringLiteral("\x1b]0;root-user@vidizov-test")));  // as sent; cleaning is the view's

    socket->sendInput(QStringLiteral("echo hello there\r"));
    waitFor("hello there\r\n");
    socket->sendInput(QStringLiteral("binary\r"));
    waitFor("after the binary frame");
    // Absence is checked only after the text that follows the binary frame has arrived; earlier
    // the check could pass simply because the frame was still on its way.
    EXPECT_FALSE(output.contains(QChar(0x01))) << "the binary frame is not output";
    socket->sendInput(QStringLiteral("raw\r"));
    // Valid JSON that is not an object is shown as it came instead of being dropped.
    waitFor(R"(["not", "an object"])");
    socket->sendInput(QStringLiteral("error disk is full\r"));
    waitFor("\n[error] disk is full\n");
    EXPECT_TRUE(socket->isConnected()) << "an error frame does not end the shell";

    socket->sendInput(QStringLiteral("exit 127\r"));
    ASSERT_TRUE(spinUntil([&] { return events.contains("ended"); }));
    // Comparing the whole list also shows that each event came once and that the exit code is told
    // before the end.
    EXPECT_EQ(events, (QStringList{"connected", "exit 127", "ended"}));
    EXPECT_TRUE(socket->isClosed());
    socket->sendInput(QStringLiteral("echo late\r"));  // dropped
    // Gives an input sent by mistake the time to reach the shell before its list of inputs is
    // compared.
    spinFor(50ms);
    EXPECT_EQ(front->inputs(), (QStringList{"echo hello there\r", "binary\r", "raw\r", "error disk is full\r", "exit 127\r"}));
    // The token travels in the address's query, so any message that quotes the address would
    // reveal it.
    for (const QString& line : messages.lines()) EXPECT_FALSE(line.contains(adminToken)) << line.toStdString();
}

TEST_F(TerminalSocketTest, ExitCodesThatAreNoWholeNumberReadAsNone) {
    // A bare exit makes the fake shell report 0, which must stay distinct from none; abc is no
    // number and reads as none.
    for (const auto& [command, expected] : {std::pair{"exit\r", "exit 0"}, std::pair{"exit abc\r", "exit none"}}) {
        // The fixture is shared by both rounds, so the first round's ended would satisfy the next
        // wait at once.
        events.clear();
        TerminalSocket* socket = open(adminToken);
        ASSERT_TRUE(spinUntil([&] { return events.contains("connected"); }));
        socket->sendInput(QString::fromLatin1(command));
        ASSERT_TRUE(spinUntil([&] { return events.contains("ended"); }));
        EXPECT_EQ(events, (QStringList{"connected", expected, "ended"})) << command;
    }
}

TEST_F(TerminalSocketTest, ARefusedConnectionReportsWithoutTheToken) {
    server.createUser("plain-user", "pw-plain-1", false);
    const QString plainToken = server.tokenFor("plain-user");
    CapturedMessages messages;
    for (const QString& token : {plainToken, QStringLiteral("not-a-token")}) {
        events.clear();
        output.clear();
        // Reset so that the second round cannot pass on the first one's failure.
        failure = nullptr;
        open(token);
        ASSERT_TRUE(spinUntil([&] { return events.contains("ended"); }));
        // A refused handshake still reports an exit without a code before ended, and connected
        // never appears.
        EXPECT_EQ(events, (QStringList{"exit none", "ended"}));
        ASSERT_TRUE(failure);
        // The plain user's token is known but lacks the right, hence 403; the made-up one is not
        // known at all, hence 401.
        EXPECT_EQ(statusOfFailure(failure), token == plainToken ? 403 : 401) << "the handshake's refusal is told";
        EXPECT_TRUE(output.isEmpty()) << "no raw socket text among the shell's output: " << output.toStdString();
        for (const QString& line : messages.lines()) EXPECT_FALSE(line.contains(token)) << line.toStdString();
    }
}

TEST_F(TerminalSocketTest, AServerThatIsAwayIsToldAsAConnectionProblem) {
    // Listening first lets the system choose a free port, which makes it likely that connecting to
    // it after the close is refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();  // nothing listens there any more
    // Opened directly because the fixture's open() is tied to the running front.
    TerminalSocket* socket = TerminalSocket::open(QStringLiteral("http://127.0.0.1:%1").arg(port), adminToken, &owner);
    QObject::connect(socket, &TerminalSocket::output, &owner, [this](const QString& text) { output += text; });
    QObject::connect(socket, &TerminalSocket::ended, &owner, [this] { events << "ended"; });
    QObject::connect(socket, &TerminalSocket::failed, &owner, [this](std::exception_ptr f) { failure = f; });
    ASSERT_TRUE(spinUntil([&] { return events.contains("ended"); }));
    ASSERT_TRUE(failure) << "the reason is told";
    EXPECT_THROW(std::rethrow_exception(failure), TransportError);
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
}

// The numbers of the fake shell's numbered lines in `text`, in the order they appear.
QList<qint64> lineNumbers(const QString& text) {
    // Static, so the pattern is compiled once and not for each of the large outputs.
    static const QRegularExpression number(QStringLiteral("line (\\d{8}) the quick brown fox"));
    QList<qint64> numbers;
    for (auto it = number.globalMatch(text); it.hasNext();) numbers << it.next().captured(1).toLongLong();
    return numbers;
}

// Each number must equal its index, so a lost, doubled or swapped line is caught: 0, 2 fails at
// index 1. An empty list fails as well, or a test that received nothing would pass.
bool consecutiveFromZero(const QList<qint64>& numbers) {
    for (qsizetype i = 0; i < numbers.size(); ++i)
        if (numbers[i] != i) return false;
    return !numbers.isEmpty();
}

TEST_F(TerminalSocketTest, AFloodArrivesWholeAndInOrderABoundedShareAtATime) {
    TerminalSocket* socket = open(adminToken);
    ASSERT_TRUE(spinUntil([&] { return events.contains("connected"); }));
    // Waits for the whole first prompt, so none of the greeting arrives after the clear and gets
    // counted as flood output.
    waitFor("~\x1b[0m $ ");
    output.clear();
    // A turn of the event loop runs this timer once: the output between two of its runs came in one turn (or, on a
    // busy machine, in the posted events of two).
    qsizetype seenAtTick = 0, mostBetweenTicks = 0;
    // Declared after the counters its handler writes by reference, so it is destroyed before them.
    // An interval of 0 makes it fire whenever the event loop comes round.
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        // Sizes of 0, 100 and 250 at three ticks give shares of 100 and 150, of which 150 is kept.
        mostBetweenTicks = std::max(mostBetweenTicks, output.size() - seenAtTick);
        seenAtTick = output.size();
    });
    turns.start();
    socket->sendInput(QStringLiteral("flood 8\r"));
    // The prompt comes back once the flood is over. The longer limit allows for megabytes passing
    // in bounded shares.
    ASSERT_TRUE(spinUntil([&] { return output.endsWith(" $ "); }, 60s));
    turns.stop();
    const QList<qint64> numbers = lineNumbers(output);
    EXPECT_TRUE(consecutiveFromZero(numbers)) << numbers.size() << " lines";
    EXPECT_GE(output.size(), 8 * 1024 * 1024);
    // Without the bound the socket reads and decodes everything the system has buffered, megabytes, in one turn.
    EXPECT_LE(mostBetweenTicks, 4 * TerminalSocket::kReadAhead);
    EXPECT_EQ(events, QStringList{"connected"});
}

TEST_F(TerminalSocketTest, AFrameLargerThanTheReadAheadArrivesWhole) {
    TerminalSocket* socket = open(adminToken);
    ASSERT_TRUE(spinUntil([&] { return events.contains("connected"); }));
    waitFor("~\x1b[0m $ ");
    // Both sizes, in KB, are several times the read-ahead. A reader that stopped at the bound
    // until the whole frame was there would never finish either of them.
    for (const int kilobytes : {int(4 * TerminalSocket::kReadAhead / 1024), int(8 * TerminalSocket::kReadAhead / 1024)}) {
        // Without this the prompt of the round before would end the wait for the next frame.
        output.clear();
        socket->sendInput(QStringLiteral("bigframe %1\r").arg(kilobytes));
        waitFor(" $ ");
        const QList<qint64> numbers = lineNumbers(output);
        EXPECT_TRUE(consecutiveFromZero(numbers)) << kilobytes << " KB: " << numbers.size() << " lines";
        EXPECT_GE(output.size(), kilobytes * 1024);
    }
    EXPECT_EQ(events, QStringList{"connected"}) << "the connection stays";
}

TEST_F(TerminalSocketTest, ClosingEndsWithoutAnExitAndEventsComeAfterTheCall) {
    TerminalSocket* socket = open(adminToken);
    ASSERT_TRUE(spinUntil([&] { return events.contains("connected"); }));
    // Ending is reported on a later turn, so a caller may close the socket in the middle of its
    // own work without its handlers running under it.
    socket->close();
    EXPECT_TRUE(events == QStringList{"connected"}) << "nothing is delivered from inside close()";
    ASSERT_TRUE(spinUntil([&] { return events.contains("ended"); }));
    // The extra time would let a late exit or a second ended show up before the lists are
    // compared.
    spinFor(50ms);
    EXPECT_EQ(events, (QStringList{"connected", "ended"}));
    // The socket is used again after it has ended, so ending must not delete the object.
    socket->close();  // a second close does nothing
    spinFor(20ms);
    EXPECT_EQ(events.size(), 2);
}

}  // namespace
}  // namespace nas::test
