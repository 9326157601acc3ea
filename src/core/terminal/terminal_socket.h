#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWebSocket;

namespace nas {

// Terminal output with its control sequences removed: window titles and other operating-system commands, colour
// and cursor sequences, character-set selections, then every remaining control character except tab, line feed
// and carriage return.
QString stripAnsi(const QString& text);

// The client of the server's shell over a WebSocket. Output and the shell's end arrive as signals, always after
// the event that caused them has been handled (never from inside a call into the socket).
//
//   TerminalSocket* socket = TerminalSocket::open(session.baseUrl(), session.token(), this);
//   connect(socket, &TerminalSocket::output, this, ...);
//   connect(socket, &TerminalSocket::exit, this, ...);
//
// The address carries the token in its query, as the server expects; it is never logged or shown, and every error
// text that leaves this class has its secrets masked.
//
// Under a flood the socket reads at most `kReadAhead` bytes ahead of what it has handled, so that one turn of the
// event loop decodes a bounded share of the output instead of everything the system has buffered (megabytes). A
// frame is only handled once it is whole in that buffer: when the buffer is full of one frame that is larger, the
// bound is lifted until that frame has arrived, and it grows to hold the largest frame seen. Nothing here goes by the
// clock, so a busy machine that holds this program up does not lift the bound.
class TerminalSocket : public QObject {
    Q_OBJECT
public:
    static constexpr int kColumns = 100;
    static constexpr int kRows = 30;
    static constexpr qint64 kReadAhead = 128 * 1024;

    // The socket's address for a server base address ("http..." becomes "ws...", "https..." becomes "wss...").
    static QString address(const QString& baseUrl, const std::optional<QString>& token);

    // Starts connecting and returns at once; the handshake completes (`connected`) or fails (an output line and
    // `exit` with no code) later. Throws ArgumentError when the address is not a ws(s) address with a host.
    static TerminalSocket* open(const QString& baseUrl, const std::optional<QString>& token, QObject* parent = nullptr);

    // Loads the TLS library on a worker thread. Every socket reads the default TLS settings when it is made, and
    // the first read loads that library, which would otherwise hold the UI thread up when the first terminal opens.
    static void preloadTls();

    ~TerminalSocket() override;

    // True once the socket has finished or been closed; it is never reopened.
    bool isClosed() const { return _closed; }
    // True between the completed handshake and the end.
    bool isConnected() const { return _connected && !_closed; }

    // Sends {"type":"input","data":text}; dropped once the socket is closed.
    void sendInput(const QString& text);
    // Ends the socket from this side; no `exit` follows, only `ended`.
    void close();

signals:
    // The WebSocket handshake has completed.
    void connected();
    // Text from the shell (as the server sent it; clean it with stripAnsi for showing).
    void output(const QString& text);
    // The connection could not be made, was refused or broke off: why (an ApiError with the handshake's status or a
    // TransportError), for the view to word in the language on screen. An `exit` without a code follows.
    void failed(std::exception_ptr failure);
    // The socket finished: the shell's exit code, or none when it ended otherwise. At most once.
    void exit(std::optional<int> code);
    // Nothing more will come: after `exit`, or after `close`.
    void ended();

private:
    explicit TerminalSocket(QObject* parent);
    void onText(const QString& frame);
    void onError();
    void finish(std::optional<int> code);
    void emitLater(std::function<void()> emitter);
    void onFrame(qint64 maxBytes);
    void watchReadAhead();
    void releaseReadAhead();

    QWebSocket* _socket;
    qint64 _readAhead = kReadAhead;
    bool _readAheadReleased = false;
    bool _closed = false;
    bool _connected = false;
};

}  // namespace nas
