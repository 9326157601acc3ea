/*
 * Takes messages from Qt's message handler, the terminate hook and direct calls, and passes them
 * through send(), which redacts, filters and limits them. From there an entry is either posted at
 * once on its own or, in development mode, queued for flush(), which sends batches when the timer
 * fires or a batch is full. The process-wide hooks find the logger through one global pointer,
 * which install() sets and the destructor clears.
 */
#include "core/client_logger.h"

#include "core/api_session.h"
#include "core/http_transport.h"
#include "core/log_redaction.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/detached_task.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include <cstdio>
#include <exception>

namespace nas {

namespace {

ClientLogger* gLogger = nullptr;
QtMessageHandler gPreviousHandler = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;

// A single post carries only these members of the entry.
constexpr const char* kPostedKeys[] = {"level", "message", "route", "detail"};

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (gPreviousHandler) {
        gPreviousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    if (gLogger) gLogger->handleQtMessage(type, context, message);
}

// Hands the text of an uncaught exception to the logger; rethrowing it is the way to learn its
// type. terminate can also be called with no exception in flight, and the entry then keeps the
// default text. A terminate handler must not return, hence the abort() in case the previous one is
// missing or comes back.
void terminateHandler() {
    if (gLogger) {
        QString what = QStringLiteral("unknown exception");
        if (auto current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                what = QString::fromUtf8(e.what());
            } catch (...) {
                // Not a standard exception: logged as an unknown one.
            }
        }
        gLogger->error(what, QStringLiteral("uncaught"));
    }
    if (gPreviousTerminate) gPreviousTerminate();
    std::abort();
}

}  // namespace

ClientLogger& ClientLogger::instance() {
    // The session is given as functions, so a new address or token takes effect without building a
    // new logger.
    static ClientLogger logger(ClientLogSession{
        .baseUrl = [] { return ApiSession::instance().baseUrl(); },
        .token = [] { return ApiSession::instance().token(); },
    });
    return logger;
}

ClientLogger::ClientLogger(ClientLogSession session, ClientLoggerOptions options, QObject* parent)
    : QObject(parent), _session(std::move(session)), _options(std::move(options)) {
    if (!_options.transport) _options.transport = HttpTransport::create(kTimeout);
    if (!_options.now) _options.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    _flushTimer.setSingleShot(true);
    _flushTimer.setInterval(_options.flushDelay);
    connect(&_flushTimer, &QTimer::timeout, this, [this] { runDetached(flush()); });
}

ClientLogger::~ClientLogger() {
    // Only the installed logger undoes the hooks. The pointer is cleared first, so a message
    // arriving meanwhile goes just to the previous handler.
    if (gLogger == this) {
        gLogger = nullptr;
        qInstallMessageHandler(gPreviousHandler);
        std::set_terminate(gPreviousTerminate);
    }
}

void ClientLogger::install(const QString& app) {
    // A second pass would store messageHandler as its own predecessor, and the next message would
    // recurse without end.
    if (_installed) return;
    _installed = true;
    _app = app;
    gLogger = this;
    gPreviousHandler = qInstallMessageHandler(messageHandler);
    gPreviousTerminate = std::set_terminate(terminateHandler);
}

void ClientLogger::handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        info(message);
        return;
    }
    const QString route = context.category ? QString::fromUtf8(context.category) : QString();
    error(message, route.isEmpty() ? QStringLiteral("qt") : route);
}

void ClientLogger::error(const QString& message, const QString& route, const QString& detail) {
    send(QStringLiteral("error"), message, route, detail);
}

void ClientLogger::info(const QString& message) { send(QStringLiteral("info"), message, QStringLiteral("debugPrint"), {}); }

bool ClientLogger::developmentMode() const {
    const QString base = _session.baseUrl();
    if (base.isEmpty()) return false;
    const QUrl url(base, QUrl::StrictMode);
    // The port must be written in the address: port() gives -1 when there is none. The answer
    // follows the current session address, so it can change between two calls.
    return url.isValid() && url.port() == 7888;
}

void ClientLogger::send(const QString& level, const QString& message, const QString& route, const QString& detail) {
    // Whatever sending prints must not come back here as a new entry.
    if (_reporting) return;
    _reporting = true;
    const QString text = redactSecrets(message.trimmed());
    const bool dev = developmentMode();
    const QString where = redactSecrets(route);
    // admit() comes last because it records the key and uses up a place in the rate window; empty
    // texts and info lines outside development mode must not cost one. `detail` is not in the key,
    // so the same message with another detail is a repeat.
    if (!text.isEmpty() && (level != QLatin1String("info") || dev) && admit(level + '|' + text + '|' + where, dev)) {
        Json entry = {{"level", level.toStdString()},
                      {"message", text.left(kMessageLimit).toStdString()},
                      {"app", _app.toStdString()},
                      {"platform", "windows"},
                      {"ts", _options.now()}};
        // Redaction runs before the cut; the other way round, a secret split by the limit might no
        // longer be recognised.
        if (!where.isEmpty()) entry["route"] = where.left(kRouteLimit).toStdString();
        if (!detail.isEmpty()) entry["detail"] = redactSecrets(detail).left(kDetailLimit).toStdString();
        if (dev) {
            enqueue(std::move(entry));
        } else {
            runDetached(post(std::move(entry)));
        }
    }
    _reporting = false;
}

// A key admitted at 0 ms is refused at 299,999 ms and passes again at 300,000 ms. Refused repeats
// do not renew the time, so a constant error still gets through now and then. The key is stored
// before the volume check, so an entry refused by the cap counts as seen too.
bool ClientLogger::admit(const QString& key, bool dev) {
    const qint64 now = _options.now();
    if (auto it = _seen.find(key); it != _seen.end() && now - *it < kRepeatWindowMs) return false;
    // _seenOrder must list each key of _seen exactly once, or the eviction below would get out of
    // step. A renewed key keeps its old place, so eviction goes by first insertion.
    if (!_seen.contains(key)) _seenOrder.push_back(key);
    _seen.insert(key, now);
    while (_seen.size() > kMaxKeys) {
        _seen.remove(_seenOrder.front());
        _seenOrder.pop_front();
    }
    while (!_recent.empty() && now - _recent.front() > kRateWindowMs) _recent.pop_front();
    // Outside development mode the 31st entry is refused until the oldest of the 30 is more than
    // 60 s old.
    if (int(_recent.size()) >= (dev ? kDevRateCap : kRateCap)) return false;
    _recent.push_back(now);
    return true;
}

QCoro::Task<void> ClientLogger::post(Json entry) {
    Json body = Json::object();
    for (const char* key : kPostedKeys) {
        if (entry.contains(key)) body[key] = entry[key];
    }
    auto token = _session.token();
    ApiClient client(_session.baseUrl(), _options.transport,
                     [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); });
    try {
        co_await client.callJson(ApiRequest::post("/api/v1/system/client-log").jsonBody(std::move(body)));
    } catch (...) {
        // A lost log line is not worth reporting.
    }
}

void ClientLogger::enqueue(Json entry) {
    if (int(_pending.size()) >= kMaxQueued) {
        _pending.pop_front();
        if (_flushing) ++_droppedWhileSending;
    }
    _pending.push_back(std::move(entry));
    // If a flush is already running, this one returns at once and the running loop picks up the
    // new entries.
    if (int(_pending.size()) >= kBatchSize) {
        runDetached(flush());
    } else {
        scheduleFlush();
    }
}

void ClientLogger::scheduleFlush() {
    // A running timer is left alone: restarting it for each entry would let a steady flow put off
    // the flush forever.
    if (!_flushTimer.isActive()) _flushTimer.start();
}

QCoro::Task<void> ClientLogger::flush() {
    if (_flushing || _pending.empty()) co_return;
    if (!_session.token()) {
        scheduleFlush();
        co_return;
    }
    _flushing = true;
    // The logger may be destroyed while the request is awaited. `self` then turns null, and the
    // local copy of the transport keeps that alive; after the await no member may be touched
    // before `self` is checked.
    QPointer<ClientLogger> self(this);
    const TransportPtr transport = _options.transport;
    while (!_pending.empty() && developmentMode()) {
        const size_t count = std::min<size_t>(kBatchSize, _pending.size());
        Json entries = Json::array();
        // Copied, not taken out, so a failed request loses nothing.
        for (size_t i = 0; i < count; ++i) entries.push_back(_pending[i]);
        Headers headers;
        if (const auto token = _session.token()) headers.emplace_back(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
        headers.emplace_back(QStringLiteral("content-type"), QStringLiteral("application/json"));
        const QUrl url(_session.baseUrl() + QStringLiteral("/api/v1/system/dev-log"));
        _droppedWhileSending = 0;
        bool sent = false;
        Json body = Json::object();
        body["entries"] = std::move(entries);
        QByteArray payload = writeJsonBytes(body);
        try {
            const ApiResponse response = co_await transport->send(QStringLiteral("POST"), url, std::move(headers), std::move(payload));
            sent = response.status() < 400;
        } catch (...) {
            // The entries stay queued for the next round; the log never logs its own sending.
        }
        if (!self) co_return;
        if (!sent) break;
        // Entries dropped from the front meanwhile (queue full) were part of this batch.
        const size_t remaining = count - std::min<size_t>(count, _droppedWhileSending);
        for (size_t i = 0; i < remaining && !_pending.empty(); ++i) _pending.pop_front();
    }
    _flushing = false;
    // Covers both a failed batch and entries left when the mode changed; the next try waits for
    // the timer.
    if (!_pending.empty()) scheduleFlush();
}

}  // namespace nas

#include "moc_client_logger.cpp"
