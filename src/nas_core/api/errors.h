#pragma once

#include <QString>
#include <exception>
#include <string>

namespace nas {

// Base of every failure that a server call can end with. Callers that only need a message catch this.
class Error : public std::exception {
public:
    explicit Error(QString message) : _message(std::move(message)), _what(_message.toStdString()) {}
    const char* what() const noexcept override { return _what.c_str(); }
    virtual QString toString() const { return _message; }
    const QString& message() const { return _message; }

private:
    QString _message;
    std::string _what;
};

// Text that should have been JSON or a URI and is not.
class FormatError : public Error {
public:
    using Error::Error;
    QString toString() const override { return QStringLiteral("FormatError: ") + message(); }
};

// A successful answer whose members do not fit the record that reads it.
class RecordTypeError : public Error {
public:
    using Error::Error;
    QString toString() const override { return QStringLiteral("RecordTypeError: ") + message(); }
};

// A call that cannot be sent as asked (a NaN query value, an id that would change the path, a bad token).
class ArgumentError : public Error {
public:
    using Error::Error;
    QString toString() const override { return QStringLiteral("ArgumentError: ") + message(); }
};

// No answer could be had: the connection failed, a time-out expired, the stream broke, or the answer was longer
// than the call allows.
class TransportError : public Error {
public:
    enum class Kind { ConnectionFailed, HeadTimeout, BodyTimeout, BrokenStream, BodyTooLarge, Other };
    TransportError(Kind kind, QString message) : Error(std::move(message)), _kind(kind) {}
    Kind kind() const { return _kind; }
    bool isTimeout() const { return _kind == Kind::HeadTimeout || _kind == Kind::BodyTimeout; }
    QString toString() const override { return QStringLiteral("TransportError: ") + message(); }

private:
    Kind _kind;
};

// The text form of a caught failure: `toString()` of our errors, `what()` of other exceptions.
QString describeFailure(const std::exception_ptr& failure);

}  // namespace nas
