#pragma once

#include "testserver/terminal/terminal_front.h"
#include "testserver/test_server.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace nas::test {

// The stand-in's fake shell in front of a running stand-in server, on a loopback port of its own.
inline std::unique_ptr<testserver::TerminalFront> startTerminalFront(testserver::TestServer& server) {
    auto front = std::make_unique<testserver::TerminalFront>(server.state(), server.port());
    EXPECT_TRUE(front->start());
    return front;
}

// Where the terminal's text after a flood of the fake shell goes wrong: every line but the last must be one whole
// flood line (as shown: colours and carriage returns removed), numbered one after the other. Empty when it holds.
inline QString floodLinesFault(const QString& shown) {
    static const QRegularExpression numbered(
        QStringLiteral("^line (\\d{8}) the quick brown fox jumps over the lazy dog 0123456789 abcdefghij$"));
    const QStringList lines = shown.split(QLatin1Char('\n'));
    qint64 previous = -1;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QRegularExpressionMatch match = numbered.match(lines[i]);
        if (!match.hasMatch()) return QStringLiteral("line %1 is no whole flood line: %2").arg(i).arg(lines[i]);
        const qint64 number = match.captured(1).toLongLong();
        if (previous >= 0 && number != previous + 1) return QStringLiteral("line %1 follows %2 with %3").arg(i).arg(previous).arg(number);
        previous = number;
    }
    return QString();
}

// Every message Qt and the program print while it lives (warnings, debug output, criticals).
class CapturedMessages {
public:
    CapturedMessages() {
        current() = this;
        _previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (CapturedMessages* self = current()) {
                QMutexLocker lock(&self->_mutex);
                self->_lines << text;
            }
        });
    }
    ~CapturedMessages() {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    QStringList lines() const {
        QMutexLocker lock(&_mutex);
        return _lines;
    }

private:
    static CapturedMessages*& current() {
        static CapturedMessages* instance = nullptr;
        return instance;
    }
    QtMessageHandler _previous;
    mutable QMutex _mutex;
    QStringList _lines;
};

}  // namespace nas::test
