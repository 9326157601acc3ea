#pragma once

#include <QString>

#include <exception>

namespace nas {

// What the sign-in page needs to know of a failed call.
struct LoginFailure {
    QString text;        // the error's text form ("ApiError(401 unauthorized): ..."), for markers and the log
    int status = 0;      // HTTP status of a server answer, 0 when there was none
    bool transport = false;  // no answer at all (refused, time-out, broken stream)
    QString message;     // what the user is told of it (errorMessageOf)

    static LoginFailure of(std::exception_ptr error);
    bool needsTotp() const { return text.contains(QStringLiteral("totp_required")); }
    // The account's password was right but its one-time code was not.
    bool wrongCode() const;
    bool isConnectionProblem() const;
};

// The message for a failed connect or sign-in: a missing or wrong code, wrong credentials, or what went wrong.
QString describeLoginFailure(const LoginFailure& failure);

// Loopback names and addresses, which get a silent port search even after an automatic connect.
bool isLocalAddress(const QString& address);

// The port to scan the network on: the one in the server field, 443 for https, otherwise 7788.
int scanPortOf(const QString& address);

// Trimmed and without trailing "/".
QString trimmedServerAddress(const QString& address);

}  // namespace nas
