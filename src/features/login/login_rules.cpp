/*
 * Turns a failed login call into a user-facing message and interprets the server address as typed.
 * LoginFailure::of flattens an exception into plain fields, and the later tests work on those
 * fields, mostly by searching the error's text for markers. The address helpers accept input with
 * or without a scheme and read host and port from one shared parse.
 */
#include "features/login/login_rules.h"

#include "core/display_labels.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/errors.h"
#include "nas_core/i18n.h"

#include <QUrl>

namespace nas {

namespace {

QUrl parsedAddress(const QString& address) {
    const QString text = address.trimmed();
    return QUrl(text.contains(QStringLiteral("://")) ? text : QStringLiteral("http://") + text);
}

}  // namespace

// The pointer must hold an exception, since rethrowing a null one is undefined. The text keeps the
// raw markers that the checks search for, while message is filled separately for display.
LoginFailure LoginFailure::of(std::exception_ptr error) {
    LoginFailure failure = [&]() -> LoginFailure {
        try {
            std::rethrow_exception(error);
        } catch (const ApiError& e) {
            return {e.toString(), int(e.status()), false};
        } catch (const TransportError& e) {
            return {e.toString(), 0, true};
        } catch (const Error& e) {
            return {e.toString(), 0, false};
        } catch (const std::exception& e) {
            return {QString::fromUtf8(e.what()), 0, false};
        } catch (...) {
            return {QStringLiteral("unknown error"), 0, false};
        }
    }();
    failure.message = errorMessageOf(error);
    return failure;
}

bool LoginFailure::wrongCode() const {
    const QString lower = text.toLower();
    return lower.contains(QStringLiteral("totp_invalid")) || lower.contains(QStringLiteral("invalid code"));
}

bool LoginFailure::isConnectionProblem() const {
    return transport || text.contains(QStringLiteral("SocketException")) || text.contains(QStringLiteral("onnection"));
}

// Order matters: a 401 whose text holds "totp_required" must ask for the code, not report wrong
// credentials.
QString describeLoginFailure(const LoginFailure& failure) {
    if (failure.needsTotp()) return tr(QStringLiteral("ui.login.h1b8cb2"));
    if (failure.wrongCode()) return tr(QStringLiteral("login.totpWrong"));
    if (failure.status == 401 || failure.text.contains(QStringLiteral("unauthorized")))
        return tr(QStringLiteral("ui.login.hfbaa29"));
    return tr(QStringLiteral("login.failed"), {{QStringLiteral("reason"), failure.message}});
}

// QUrl lower-cases the host and drops the port, so "LOCALHOST:7788" matches too.
bool isLocalAddress(const QString& address) {
    if (address.trimmed().isEmpty()) return false;
    const QUrl url = parsedAddress(address);
    const QString host = url.isValid() ? url.host() : QString();
    return host == QLatin1String("localhost") || host == QLatin1String("::1") || host == QLatin1String("[::1]") ||
           host.startsWith(QLatin1String("127."));
}

int scanPortOf(const QString& address) {
    const QUrl url = parsedAddress(address);
    if (!url.isValid()) return 7788;
    if (url.port() > 0) return url.port();
    return url.scheme() == QLatin1String("https") ? 443 : 7788;
}

QString trimmedServerAddress(const QString& address) {
    QString text = address.trimmed();
    while (text.endsWith('/')) text.chop(1);
    return text;
}

}  // namespace nas
