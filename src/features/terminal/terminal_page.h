#pragma once

#include "core/live_text.h"
#include "features/terminal/terminal_output.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace nas {

class ApiSession;
class TerminalSocket;
class TerminalStatusBadge;

namespace ui {
class NasElidedLabel;
}

// A line-oriented shell on the server: output shown as plain text with its control sequences removed, a command
// line sent with Enter or the run button, Ctrl+C as a button. It connects when it is created and stays connected
// until it goes or the user reconnects. The output repaints at most once per `kFlushDelay` and keeps the last
// lines within TerminalOutputBound. A large batch goes into the view a slice per turn of the event loop, so that a
// flood never holds the window for long.
class PtyTerminal : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFlushDelay{120};
    static constexpr qsizetype kSliceLines = 400;
    static constexpr qsizetype kSliceChars = 32 * 1024;

    explicit PtyTerminal(ApiSession& session, QWidget* parent = nullptr);
    ~PtyTerminal() override;

    // True from the completed handshake until the shell ends.
    bool isConnected() const { return _connected; }
    // A problem or exit notice under the output, when there is one.
    std::optional<QString> status() const { return _status.text(); }
    // The output as shown (what has been repainted so far).
    QString shownText() const;
    // Repaints of the output so far.
    int flushCount() const { return _flushes; }
    QPlainTextEdit* outputView() const { return _output; }
    QLineEdit* inputField() const { return _input; }

    // Drops the connection and the output and opens a new connection (the reconnect button).
    void reconnect();
    // Empties the output; the connection stays (the clear button).
    void clear();
    // Sends the typed line with a carriage return and empties the field; an empty field sends nothing.
    void submit();
    // Sends raw input while a socket is open.
    void send(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openSocket();
    void dropSocket();
    void append(const QString& text);
    void scheduleFlush();
    void flush();
    void showSlice();
    void trimToBound();
    void refreshStatus();
    QWidget* buildHeader();
    void replaceHeader();
    QWidget* buildInputRow();

    ApiSession& _session;
    QPointer<TerminalSocket> _socket;
    TerminalPendingText _pending;
    // Flushed text that is not in the view yet.
    TerminalPendingText _unshown;
    QTimer _flushTimer;
    QTimer _sliceTimer;
    bool _flushPending = false;
    bool _connected = false;
    bool _focusedOnce = false;
    bool _builtCompact = false;
    LiveText _status;
    int _flushes = 0;
    QWidget* _header = nullptr;
    TerminalStatusBadge* _badge = nullptr;
    QPlainTextEdit* _output;
    ui::NasElidedLabel* _statusLabel;
    QLineEdit* _input;
};

// The page of the "terminal" app: one terminal.
class TerminalPage : public QWidget {
    Q_OBJECT
public:
    explicit TerminalPage(ApiSession& session, QWidget* parent = nullptr);
    PtyTerminal* terminal() const { return _terminal; }

private:
    PtyTerminal* _terminal;
};

}  // namespace nas
