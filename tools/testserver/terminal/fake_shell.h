#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWebSocket;
class QTimer;

namespace testserver {

// One shell session over an accepted WebSocket, speaking the terminal's JSON frames. It is no shell: it greets
// with coloured output and a window title, then answers a few commands line by line:
//   echo TEXT     TEXT
//   ls            a coloured listing
//   exit [CODE]   the exit frame with CODE (0 when absent; a non-number is sent as text), then the end
//   error TEXT    an error frame
//   flood MB      MB megabytes of numbered, partly coloured lines, as fast as the client reads them; U+0003 stops it
//   bigframe KB   KB kilobytes of numbered lines in one single frame
//   split         one colour sequence cut across two frames
//   binary        a binary frame, then a line
//   raw           a frame that is not JSON
// U+0003 anywhere interrupts (a flood, or the line being typed).
class FakeShellSession : public QObject {
    Q_OBJECT
public:
    using InputLog = std::function<void(const QString& data)>;

    // Takes the socket over; the session deletes itself when the connection ends. `log` hears every input frame.
    FakeShellSession(QWebSocket* socket, QString userName, InputLog log = {});

    static constexpr qint64 kFloodFrameBytes = 64 * 1024;

private:
    void onText(const QString& frame);
    void onInput(const QString& data);
    void run(const QString& line);
    void sendData(const QString& text);
    void sendPrompt();
    void exitWith(const QString& codeText);
    void floodStep();

    QWebSocket* _socket;
    QString _user;
    InputLog _log;
    QString _line;
    QTimer* _floodTimer;
    qint64 _floodLeft = 0;
    qint64 _floodLine = 0;
};

}  // namespace testserver
