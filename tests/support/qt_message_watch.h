#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace nas::test {

// Counts, while it lives, the messages Qt logs that contain `text` (from any thread), and passes every message on to
// the handler before it. One watch at a time.
class QtMessageWatch {
public:
    explicit QtMessageWatch(QString text) {
        watched() = std::move(text);
        seen() = 0;
        previous() = qInstallMessageHandler(&QtMessageWatch::handle);
    }
    ~QtMessageWatch() { qInstallMessageHandler(previous()); }
    QtMessageWatch(const QtMessageWatch&) = delete;
    QtMessageWatch& operator=(const QtMessageWatch&) = delete;

    int count() const { return seen(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.contains(watched())) ++seen();
        if (previous()) previous()(type, context, message);
    }
    static QString& watched() {
        static QString text;
        return text;
    }
    static std::atomic<int>& seen() {
        static std::atomic<int> count{0};
        return count;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};

// What Qt logs when one reply is failed twice (an abort on top of a failure already on its way).
inline const QString kReplyFailedTwice = QStringLiteral("this method must only be called once");

}  // namespace nas::test
