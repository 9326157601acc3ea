#include "features/terminal/terminal_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/terminal/terminal_socket.h"
#include "nas_core/api/api_error.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/mobile_frame.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace nas {

// "Connected" in the primary colour, "not connected" in the outline colour, each on a tint of itself.
class TerminalStatusBadge : public QWidget {
public:
    explicit TerminalStatusBadge(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("terminalStatusBadge"));
        QFont f = font();
        f.setPixelSize(11);
        setFont(f);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setConnected(bool connected) {
        _connected = connected;
        _text = nas::tr(connected ? QStringLiteral("ui.terminal.005") : QStringLiteral("ui.terminal.006"));
        updateGeometry();
        update();
    }
    const QString& text() const { return _text; }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(_text) + 12, metrics.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
        const QColor color = _connected ? colors.primary : colors.onSurface;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withOpacity(color, 0.16));
        painter.drawRoundedRect(rect(), 4, 4);
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    bool _connected = false;
    QString _text;
};

namespace {

// The output's ground, dark in either scheme as a terminal is.
const QColor kOutputGround = QColor::fromRgba(0xFF0B0F14);

QFont monospace(const QWidget* widget) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    Q_UNUSED(widget);
    return font;
}

}  // namespace

PtyTerminal::PtyTerminal(ApiSession& session, QWidget* parent) : QWidget(parent), _session(session) {
    setObjectName(QStringLiteral("ptyTerminal"));
    _flushTimer.setSingleShot(true);
    _flushTimer.setInterval(kFlushDelay);
    // Precise: a coarse timer may fire up to 5 % early, and two repaints must stay a whole delay apart.
    _flushTimer.setTimerType(Qt::PreciseTimer);
    connect(&_flushTimer, &QTimer::timeout, this, &PtyTerminal::flush);
    _sliceTimer.setSingleShot(true);
    _sliceTimer.setInterval(0);
    connect(&_sliceTimer, &QTimer::timeout, this, &PtyTerminal::showSlice);
    _retryTimer.setSingleShot(true);
    connect(&_retryTimer, &QTimer::timeout, this, &PtyTerminal::retryNow);
    // The server answers the session again (it is back, or the session signed in anew): a lost connection waits no
    // longer.
    const auto retryWhenWaiting = [this] {
        if (waitsToReconnect()) retryNow();
    };
    connect(&_session, &ApiSession::serverAnswered, this, retryWhenWaiting);
    connect(&_session, &ApiSession::signedInAgain, this, retryWhenWaiting);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = buildHeader();
    column->addWidget(_header);

    _output = new QPlainTextEdit;
    _output->setObjectName(QStringLiteral("terminalOutput"));
    _output->setReadOnly(true);
    _output->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _output->setFrameShape(QFrame::NoFrame);
    _output->setUndoRedoEnabled(false);
    // No maximumBlockCount: the document enforces it by walking a cursor over every dropped line, which lays each
    // one out; trimToBound drops them in one cut instead.
    _output->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    _output->setFont(monospace(this));
    _output->document()->setDocumentMargin(16);
    QPalette palette = _output->palette();
    palette.setColor(QPalette::Base, kOutputGround);
    palette.setColor(QPalette::Text, QColor(0xFFD6E2EE));
    _output->setPalette(palette);
    _output->setBackgroundVisible(false);
    // The output and its notice stand on one dark ground, so that the notice reads as the output's foot.
    auto* outputGround = new QWidget;
    outputGround->setObjectName(QStringLiteral("terminalOutputGround"));
    outputGround->setAutoFillBackground(true);
    QPalette ground = outputGround->palette();
    ground.setColor(QPalette::Window, kOutputGround);
    outputGround->setPalette(ground);
    auto* groundColumn = new QVBoxLayout(outputGround);
    groundColumn->setContentsMargins(0, 0, 0, 0);
    groundColumn->setSpacing(0);
    groundColumn->addWidget(_output, 1);
    column->addWidget(outputGround, 1);

    // The notice is the foot of the dark output, in a red that reads there in either scheme (the scheme's own error
    // colour is made for its surfaces, and the bare backdrop behind the page glows too brightly for it).
    _statusLabel = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor(ui::readableOn(ui::argb(0xFFEF4444), kOutputGround)));
    _statusLabel->setObjectName(QStringLiteral("terminalStatusText"));
    _statusLabel->setContentsMargins(16, 4, 16, 4);
    _statusLabel->hide();
    groundColumn->addWidget(_statusLabel);

    column->addWidget(new ui::NasDivider);
    column->addWidget(buildInputRow());

    ui::onLanguageChange(this, [this] {
        replaceHeader();
        refreshStatus();
    });
    openSocket();
}

PtyTerminal::~PtyTerminal() { dropSocket(); }

QWidget* PtyTerminal::buildHeader() {
    auto* reconnectButton = new ui::NasIconButton(ui::NasIcon::link, {.box = 36, .iconSize = 20, .radius = 18},
                                                  nas::tr(QStringLiteral("ui.terminal.004")), [this] { reconnect(); });
    reconnectButton->setObjectName(QStringLiteral("terminalReconnect"));
    auto* clearButton = new ui::NasIconButton(ui::NasIcon::sweep, {.box = 36, .iconSize = 20, .radius = 18},
                                              nas::tr(QStringLiteral("ui.terminal.002")), [this] { clear(); });
    clearButton->setObjectName(QStringLiteral("terminalClear"));
    _badge = new TerminalStatusBadge;
    _badge->setConnected(_connected);
    _builtCompact = isCompactWidth(this);
    if (_builtCompact) return nasPageAppBar(this, nas::tr(QStringLiteral("ui.terminal.001")), {_badge, reconnectButton, clearButton});

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("terminalHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(0);
    auto* title = ui::makeLabel(nas::tr(QStringLiteral("ui.terminal.001")), 20, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    row->addWidget(title);
    row->addSpacing(8);
    row->addWidget(_badge, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(reconnectButton);
    row->addWidget(clearButton);
    return header;
}

QWidget* PtyTerminal::buildInputRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    _input = new QLineEdit;
    _input->setObjectName(QStringLiteral("terminalInput"));
    _input->setFont(monospace(this));
    _input->setPlaceholderText(QStringLiteral("ls -la"));
    connect(_input, &QLineEdit::returnPressed, this, [this] { submit(); });
    layout->addWidget(_input, 1);
    auto* interrupt = new ui::NasIconButton(ui::NasIcon::stop, {.box = 36, .iconSize = 20, .radius = 18}, QStringLiteral("Ctrl+C"),
                                            [this] { sendOrTell(QString(QChar(0x03))); });
    interrupt->setObjectName(QStringLiteral("terminalInterrupt"));
    layout->addWidget(interrupt);
    auto* run = new ui::NasButton(nas::tr(QStringLiteral("ui.photo.008")), ui::NasButton::Variant::filled, [this] { submit(); });
    run->setObjectName(QStringLiteral("terminalRun"));
    run->setLeadingIcon(ui::NasIcon::playArrow);
    ui::onLanguageChange(run, [run] { run->setText(nas::tr(QStringLiteral("ui.photo.008"))); });
    layout->addWidget(run);
    return row;
}

void PtyTerminal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isCompactWidth(this) == _builtCompact) return;
    // Deferred: a header button may be the one being pressed.
    QMetaObject::invokeMethod(this, [this] {
        if (isCompactWidth(this) != _builtCompact) replaceHeader();
    }, Qt::QueuedConnection);
}

void PtyTerminal::replaceHeader() {
    QWidget* next = buildHeader();
    delete static_cast<QVBoxLayout*>(layout())->replaceWidget(_header, next);
    ui::discardWidget(_header);
    _header = next;
}

void PtyTerminal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!std::exchange(_focusedOnce, true)) _input->setFocus();
}

void PtyTerminal::openSocket() {
    dropSocket();
    _retryTimer.stop();
    _connected = false;
    _lastFailure = nullptr;
    refreshStatus();
    try {
        _socket = TerminalSocket::open(_session.baseUrl(), _session.token(), this);
    } catch (...) {
        _status = std::current_exception();
        refreshStatus();
        return;
    }
    connect(_socket, &TerminalSocket::output, this, [this](const QString& text) { append(stripAnsi(text)); });
    // Why the connection failed, under the output in the language on screen (the socket's own words go to the log).
    connect(_socket, &TerminalSocket::failed, this, &PtyTerminal::onFailed);
    // Connected only once the server has taken the connection; what an earlier connection showed stays above.
    connect(_socket, &TerminalSocket::connected, this, [this] {
        _connected = true;
        _renewedSinceConnected = false;
        _retryDelay = kFirstRetryDelay;
        _status.reset();
        append((_atLineStart ? QString() : QStringLiteral("\n")) + nas::tr(QStringLiteral("ui.terminal.005")) + QLatin1Char('\n'));
        refreshStatus();
    });
    connect(_socket, &TerminalSocket::exit, this, &PtyTerminal::onEnded);
}

void PtyTerminal::onFailed(std::exception_ptr failure) {
    _lastFailure = failure;
    _status = failure;
    refreshStatus();
}

void PtyTerminal::onEnded(std::optional<int> code) {
    _connected = false;
    const std::exception_ptr failure = std::exchange(_lastFailure, nullptr);
    if (code) {
        // The shell itself ended: it stays ended until the user reconnects.
        if (*code != 0) _status = LiveText::wordedBy([exit = *code] { return QStringLiteral("exit %1").arg(exit); });
        refreshStatus();
        return;
    }
    try {
        if (failure) std::rethrow_exception(failure);
        // Closed by the server without a word (it is going down).
        _status = LiveText::wordedBy([] { return nas::tr(QStringLiteral("ui.terminal.lost")); });
        scheduleRetry();
    } catch (const ApiError& refusal) {
        // A token the server no longer takes (it restarted) is renewed once; any other refusal stands.
        if (refusal.isUnauthorized() && !_renewedSinceConnected && _session.token()) runDetached(renewAndReconnect(*_session.token()));
    } catch (...) {
        // The server is away or the connection broke off: tried again until it is back.
        scheduleRetry();
    }
    refreshStatus();
}

QCoro::Task<void> PtyTerminal::renewAndReconnect(QString refused) {
    QPointer<PtyTerminal> self(this);
    const QPointer<TerminalSocket> refusedSocket = _socket;
    _renewedSinceConnected = true;
    const std::optional<QString> token = co_await _session.renewRefused(refused);
    // Signed out meanwhile (the session could not sign in again): the refusal stays on show. A connection the user
    // made meanwhile stands.
    if (!self || !token || _socket != refusedSocket) co_return;
    if (*token == refused) {
        // The sign-in could not be made yet (no answer): tried again later.
        _renewedSinceConnected = false;
        scheduleRetry();
        co_return;
    }
    openSocket();
}

void PtyTerminal::scheduleRetry() {
    if (!_session.token()) return;
    _retryTimer.start(_retryDelay);
    _retryDelay = std::min(_retryDelay * 2, kLastRetryDelay);
}

void PtyTerminal::retryNow() { openSocket(); }

void PtyTerminal::dropSocket() {
    if (!_socket) return;
    // Nothing of the old connection reaches this view any more.
    _socket->disconnect(this);
    _socket->close();
    _socket->deleteLater();
    _socket = nullptr;
}

void PtyTerminal::reconnect() {
    _retryDelay = kFirstRetryDelay;
    _renewedSinceConnected = false;
    _status.reset();
    openSocket();
}

void PtyTerminal::clear() {
    _pending.clear();
    _unshown.clear();
    _output->clear();
    _atLineStart = true;
}

void PtyTerminal::submit() {
    const QString text = _input->text();
    if (text.isEmpty()) return;
    if (sendOrTell(text + QLatin1Char('\r'))) _input->clear();
}

bool PtyTerminal::send(const QString& text) {
    if (!_connected || !_socket || text.isEmpty()) return false;
    _socket->sendInput(text);
    return true;
}

bool PtyTerminal::sendOrTell(const QString& text) {
    if (send(text)) return true;
    _status = LiveText::wordedBy([] { return nas::tr(QStringLiteral("ui.terminal.notSent")); });
    refreshStatus();
    return false;
}

void PtyTerminal::append(const QString& text) {
    if (text.isEmpty()) return;
    _atLineStart = text.endsWith(QLatin1Char('\n'));
    _pending.append(text);
    scheduleFlush();
}

void PtyTerminal::scheduleFlush() {
    // Output that keeps coming does not push the repaint back: a burst shows at most one delay after it began.
    if (_flushPending) return;
    _flushPending = true;
    _flushTimer.start();
}

void PtyTerminal::flush() {
    _flushPending = false;
    if (_pending.isEmpty()) return;
    if (_pending.fillsScreen()) {
        // Only the tail of what arrived is kept: what is shown or waiting now came before the dropped part and
        // would be pushed out, so it goes first (else the tail would be joined onto its last line).
        _output->clear();
        _unshown.clear();
    }
    for (QString& piece : _pending.takePieces()) _unshown.append(shownTerminalText(std::move(piece)));
    if (_unshown.fillsScreen()) {
        // Everything shown now would be pushed out: start over with the tail.
        _output->clear();
        _unshown.keepBoundedTail();
    }
    ++_flushes;
    showSlice();
}

void PtyTerminal::showSlice() {
    if (_unshown.isEmpty()) return;
    QTextCursor cursor(_output->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(_unshown.takeFront(kSliceLines, kSliceChars));
    trimToBound();
    QScrollBar* bar = _output->verticalScrollBar();
    bar->setValue(bar->maximum());
    if (!_unshown.isEmpty()) _sliceTimer.start();
}

void PtyTerminal::trimToBound() {
    QTextDocument* document = _output->document();
    // Whole lines from the top: past the lines over the bound, and up to the one that holds the last character over it.
    int cut = 0;
    if (const int excessLines = document->blockCount() - int(TerminalOutputBound::kMaxLines); excessLines > 0)
        cut = document->findBlockByNumber(excessLines).position();
    if (const int excessChars = document->characterCount() - int(TerminalOutputBound::kMaxChars); excessChars > cut) {
        const QTextBlock last = document->findBlock(excessChars);
        cut = last.isValid() ? std::min(last.position() + last.length(), document->characterCount() - 1) : excessChars;
    }
    if (cut <= 0) return;
    QTextCursor cursor(document);
    cursor.setPosition(0);
    cursor.setPosition(cut, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void PtyTerminal::refreshStatus() {
    _badge->setConnected(_connected);
    _statusLabel->setText(_status.value_or(QString()));
    _statusLabel->setVisible(_status.has_value());
}

QString PtyTerminal::shownText() const { return _output->toPlainText(); }

TerminalPage::TerminalPage(ApiSession& session, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("terminalPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _terminal = new PtyTerminal(session, this);
    column->addWidget(_terminal);
}

}  // namespace nas

#include "moc_terminal_page.cpp"
