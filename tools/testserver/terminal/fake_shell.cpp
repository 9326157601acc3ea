/*
 * Plays a terminal session over a WebSocket with canned replies; no command is executed. A text
 * frame goes through onText to onInput, which gathers characters in `_line` and hands a finished
 * line to run(). Replies go back as JSON frames, mostly through sendData() and followed by a
 * prompt. A flood outlives its command: a timer calls floodStep() until `_floodLeft` is used up or
 * U+0003 arrives.
 */
#include "testserver/terminal/fake_shell.h"

#include <QTimer>
#include <QWebSocket>
#include <nlohmann/json.hpp>

namespace testserver {
namespace {

using Json = nlohmann::ordered_json;

const QString kEsc = QStringLiteral("\x1b");

QString frameOf(const Json& message) { return QString::fromStdString(message.dump()); }

// What a busy program might print: numbered lines, every fourth one coloured.
QString floodLine(qint64 n) {
    const QString number = QString::number(n).rightJustified(8, QLatin1Char('0'));
    QString text = QStringLiteral("line %1 the quick brown fox jumps over the lazy dog 0123456789 abcdefghij").arg(number);
    if (n % 4 == 0) text = kEsc + QStringLiteral("[33m") + text + kEsc + QStringLiteral("[0m");
    return text + QStringLiteral("\r\n");
}

}  // namespace

// The session is a child of the socket and the timer a child of the session, so deleting the
// socket after the disconnect frees all three.
FakeShellSession::FakeShellSession(QWebSocket* socket, QString userName, InputLog log)
    : QObject(socket), _socket(socket), _user(std::move(userName)), _log(std::move(log)), _floodTimer(new QTimer(this)) {
    // With interval 0 the timer fires once per turn of the event loop, which lets input such as
    // U+0003 in between two chunks.
    _floodTimer->setInterval(0);
    connect(_floodTimer, &QTimer::timeout, this, &FakeShellSession::floodStep);
    connect(socket, &QWebSocket::textMessageReceived, this, &FakeShellSession::onText);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // A window title (twice, as shells do around a prompt), a coloured greeting, then the prompt.
    sendData(kEsc + QStringLiteral("]0;") + _user + QStringLiteral("@vidizov-test: ~\x07") + kEsc +
             QStringLiteral("[1;32mWelcome to the test shell\x1b[0m, ") + _user + QStringLiteral(".\r\n") + kEsc +
             QStringLiteral("]2;test shell") + kEsc + QStringLiteral("\\"));
    sendPrompt();
}

void FakeShellSession::sendData(const QString& text) {
    Json message = {{"type", "data"}, {"data", text.toStdString()}};
    _socket->sendTextMessage(frameOf(message));
}

void FakeShellSession::sendPrompt() { sendData(kEsc + QStringLiteral("[1;34m~\x1b[0m $ ")); }

void FakeShellSession::onText(const QString& frame) {
    Json message = Json::parse(frame.toStdString(), nullptr, false);
    // The object test must come first, because value() throws on other JSON types. A missing
    // "data" reads as null here and drops the frame.
    if (!message.is_object() || message.value("type", "") != "input" || !message["data"].is_string()) return;
    const QString data = QString::fromStdString(message["data"].get<std::string>());
    if (_log) _log(data);
    onInput(data);
}

void FakeShellSession::onInput(const QString& data) {
    // `_line` lasts between frames, so "ec" followed by "ho hi" and a return in the next frame
    // still runs as one command.
    for (const QChar c : data) {
        if (c == QChar(0x03)) {
            _floodTimer->stop();
            _floodLeft = 0;
            _line.clear();
            sendData(QStringLiteral("^C\r\n"));
            sendPrompt();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // The line is emptied before it runs. A "\r\n" pair ends two lines, the second one
            // empty, which gives an extra prompt.
            const QString line = std::exchange(_line, QString());
            run(line);
            // After exit the socket is closing, so the rest of the frame is dropped. The session
            // itself still exists here, since deleteLater waits for the event loop.
            if (!_socket->isValid()) return;
        } else {
            _line += c;
        }
    }
}

void FakeShellSession::run(const QString& line) {
    // "echo a b" splits into "echo" and "a b"; spaces inside the rest are kept.
    const QString command = line.trimmed().section(QLatin1Char(' '), 0, 0);
    const QString rest = line.trimmed().section(QLatin1Char(' '), 1);
    if (command.isEmpty()) {
        sendPrompt();
    } else if (command == QLatin1String("echo")) {
        sendData(rest + QStringLiteral("\r\n"));
        sendPrompt();
    } else if (command == QLatin1String("ls")) {
        sendData(kEsc + QStringLiteral("[1;34mdocuments\x1b[0m  ") + kEsc + QStringLiteral("[1;34mphotos\x1b[0m  ") + kEsc +
                 QStringLiteral("[1;32mbackup.sh\x1b[0m  notes.txt\r\n"));
        sendPrompt();
    } else if (command == QLatin1String("exit")) {
        exitWith(rest);
    } else if (command == QLatin1String("error")) {
        _socket->sendTextMessage(frameOf({{"type", "error"}, {"message", rest.toStdString()}}));
        sendPrompt();
    } else if (command == QLatin1String("flood")) {
        // "flood 2" sets 2097152 characters. A missing or unreadable number gives 0, and
        // floodStep() then sends one empty chunk and the prompt, which is why none is sent here.
        _floodLeft = rest.toLongLong() * 1024 * 1024;
        _floodTimer->start();
    } else if (command == QLatin1String("bigframe")) {
        const qint64 bytes = rest.toLongLong() * 1024;
        QString text;
        for (qint64 n = 0; text.size() < bytes; ++n) text += floodLine(n);
        const quint64 usualFrameSize = _socket->outgoingFrameSize();
        _socket->setOutgoingFrameSize(quint64(bytes) + 1024);
        sendData(text);
        // The frame size is a setting of the socket, so without this the larger limit would apply
        // to later messages too.
        _socket->setOutgoingFrameSize(usualFrameSize);
        sendPrompt();
    } else if (command == QLatin1String("split")) {
        // The colour sequence is cut after "[3", so a reader must keep its parser state from one
        // frame to the next.
        sendData(QStringLiteral("before ") + kEsc + QStringLiteral("[3"));
        sendData(QStringLiteral("1mred") + kEsc + QStringLiteral("[0m after\r\n"));
        sendPrompt();
    } else if (command == QLatin1String("binary")) {
        _socket->sendBinaryMessage(QByteArray("\x00\x01binary", 8));
        sendData(QStringLiteral("after the binary frame\r\n"));
        sendPrompt();
    } else if (command == QLatin1String("raw")) {
        _socket->sendTextMessage(QStringLiteral("[\"not\", \"an object\"]"));
        sendPrompt();
    } else {
        sendData(QStringLiteral("sh: ") + command + QStringLiteral(": command not found\r\n"));
        sendPrompt();
    }
}

void FakeShellSession::exitWith(const QString& codeText) {
    Json message = {{"type", "exit"}};
    bool isNumber = false;
    const int code = codeText.trimmed().toInt(&isNumber);
    // Empty text is tested before `isNumber`, as toInt() fails on it and it would otherwise be
    // sent as an empty string.
    if (codeText.trimmed().isEmpty()) {
        message["code"] = 0;
    } else if (isNumber) {
        message["code"] = code;
    } else {
        message["code"] = codeText.trimmed().toStdString();
    }
    _socket->sendTextMessage(frameOf(message));
    _socket->flush();
    _socket->close();
}

void FakeShellSession::floodStep() {
    // Keeps a few frames queued and no more, so that the flood goes at the reader's pace.
    if (_socket->bytesToWrite() > 4 * kFloodFrameBytes) return;
    QString chunk;
    chunk.reserve(int(kFloodFrameBytes) + 256);
    while (chunk.size() < kFloodFrameBytes && _floodLeft > 0) {
        const QString line = floodLine(_floodLine++);
        // Whole lines are added, so a chunk may pass kFloodFrameBytes by part of a line, and
        // `_floodLeft` may end below zero. `_floodLine` is not reset, so a second flood goes on
        // counting where the first stopped.
        chunk += line;
        _floodLeft -= line.size();
    }
    sendData(chunk);
    if (_floodLeft <= 0) {
        _floodTimer->stop();
        sendPrompt();
    }
}

}  // namespace testserver

#include "moc_fake_shell.cpp"
