#pragma once

#include "testserver/terminal/terminal_front.h"
#include "testserver/test_server.h"

#include <QMutex>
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
