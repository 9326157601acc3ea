#pragma once

#include "core/live_text.h"
#include "features/terminal/terminal_output.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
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
// line sent with Enter or the run button, Ctrl+C as a button. It connects when it is created. A connection that
// breaks off or cannot be made (the server restarting) is made again by itself, after a growing pause or as soon as
// the server answers the session again; a refused token is renewed through the session first. Only a shell that
// ended (an exit code) or a refusal that renewing cannot mend waits for the user's reconnect. The output of earlier
// connections stays until the user clears it. A command typed while there is no connection stays in the field and
// the notice says it was not sent. The output repaints at most once per `kFlushDelay` and keeps the last
// lines within TerminalOutputBound. A large batch goes into the view a slice per turn of the event loop, so that a
// flood never holds the window for long.
class PtyTerminal : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFlushDelay{120};
    static constexpr qsizetype kSliceLines = 400;
    static constexpr qsizetype kSliceChars = 32 * 1024;
    // The pause before the first attempt to connect again; each failed attempt doubles it, up to the last.
    static constexpr std::chrono::milliseconds kFirstRetryDelay{1000};
    static constexpr std::chrono::milliseconds kLastRetryDelay{15000};

    explicit PtyTerminal(ApiSession& session, QWidget* parent = nullptr);
    ~PtyTerminal() override;

    // True from the completed handshake until the shell ends.
    bool isConnected() const { return _connected; }
    // True while a lost connection waits for its next attempt.
    bool waitsToReconnect() const { return _retryTimer.isActive(); }
    // A problem or exit notice under the output, when there is one.
    std::optional<QString> status() const { return _status.text(); }
    // The output as shown (what has been repainted so far).
    QString shownText() const;
    // Repaints of the output so far.
    int flushCount() const { return _flushes; }
    QPlainTextEdit* outputView() const { return _output; }
    QLineEdit* inputField() const { return _input; }

    // Drops the connection and opens a new one; the output stays (the reconnect button).
    void reconnect();
    // Empties the output; the connection stays (the clear button).
    void clear();
    // Sends the typed line with a carriage return and empties the field; an empty field sends nothing. Without a
    // connection the line stays in the field and the notice says that it was not sent.
    void submit();
    // Sends raw input while connected; false when it could not be sent.
    bool send(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openSocket();
    void dropSocket();
    void onFailed(std::exception_ptr failure);
    void onEnded(std::optional<int> code);
    // A lost connection is made again after the current pause, which then grows.
    void scheduleRetry();
    void retryNow();
    // Sends `text`, or says under the output that it was not sent.
    bool sendOrTell(const QString& text);
    QCoro::Task<void> renewAndReconnect(QString refused);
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
    QTimer _retryTimer;
    std::chrono::milliseconds _retryDelay = kFirstRetryDelay;
    // The failure of the connection that ended, for the next attempt's choice.
    std::exception_ptr _lastFailure;
    // Whether the output shown or waiting ends a line (the connected line starts one of its own).
    bool _atLineStart = true;
    // A renewed token was tried since the last connection: a further refusal stands.
    bool _renewedSinceConnected = false;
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
