#pragma once

#include "nas_core/api/json/json_value.h"
#include "nas_core/api/transport.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace nas {

// What the logger needs of the session: its current address and token.
struct ClientLogSession {
    std::function<QString()> baseUrl;
    std::function<std::optional<QString>()> token;
};

struct ClientLoggerOptions {
    std::chrono::milliseconds flushDelay{2000};
    // The logger's own transport (8 s); nothing else uses it.
    TransportPtr transport;
    // Epoch milliseconds.
    std::function<qint64()> now;
};

// Sends the client's errors to the server. Repeats are dropped for five minutes and volume is capped per minute;
// against a development server (port 7888) debug prints go too, in batches. Every text is passed through
// redactSecrets before it leaves; sending never fails and never logs its own failures.
class ClientLogger : public QObject {
    Q_OBJECT
public:
    static constexpr int kMessageLimit = 1900;
    static constexpr int kRouteLimit = 300;
    static constexpr int kDetailLimit = 3500;
    static constexpr qint64 kRepeatWindowMs = 300'000;
    static constexpr qint64 kRateWindowMs = 60'000;
    static constexpr int kMaxKeys = 500;
    static constexpr int kRateCap = 30;
    static constexpr int kDevRateCap = 120;
    static constexpr int kMaxQueued = 200;
    static constexpr int kBatchSize = 20;
    static constexpr std::chrono::seconds kTimeout{8};

    static ClientLogger& instance();
    ClientLogger(ClientLogSession session, ClientLoggerOptions options = {}, QObject* parent = nullptr);
    ~ClientLogger() override;

    // Installs the Qt message handler and the terminate hook once; later calls do nothing.
    void install(const QString& app = QStringLiteral("full"));
    bool isInstalled() const { return _installed; }

    void error(const QString& message, const QString& route, const QString& detail = {});
    void info(const QString& message);

    bool developmentMode() const;
    int queued() const { return int(_pending.size()); }
    bool flushScheduled() const { return _flushTimer.isActive(); }

    // Routes a Qt message to error() or info(); the installed handler calls this.
    void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

private:
    void send(const QString& level, const QString& message, const QString& route, const QString& detail);
    bool admit(const QString& key, bool dev);
    QCoro::Task<void> post(Json entry);
    void enqueue(Json entry);
    void scheduleFlush();
    QCoro::Task<void> flush();

    ClientLogSession _session;
    ClientLoggerOptions _options;
    bool _installed = false;
    QString _app = QStringLiteral("full");
    QHash<QString, qint64> _seen;
    std::deque<QString> _seenOrder;
    std::deque<qint64> _recent;
    std::deque<Json> _pending;
    QTimer _flushTimer;
    bool _flushing = false;
    size_t _droppedWhileSending = 0;
    bool _reporting = false;
};

}  // namespace nas
