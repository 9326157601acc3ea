#include "core/api_session.h"

#include "core/display_labels.h"
#include "core/http_transport.h"
#include "core/keychain_credential_store.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/renewing_transport.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"

#include <QDateTime>
#include <QDebug>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QTimer>
#include <QStringDecoder>
#include <QUrl>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <limits>

namespace nas {

namespace {

const QString kServerKey = QStringLiteral("auth.server");
const QString kUserNameKey = QStringLiteral("auth.username");
const QString kExpiresAtKey = QStringLiteral("auth.expiresAt");
const QString kAutoLoginDisabledKey = QStringLiteral("auth.autoLoginDisabled");

QString textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return it->is_string() ? jsonString(*it) : QString::fromStdString(it->dump());
}

// The saved sign-in, written or dropped through copies of the stores' handles: these run on when the session that
// started them is gone.
QCoro::Task<void> forgetSavedToken(SavedCredentials credentials, SettingsStore& settings) {
    co_await credentials.remove(kTokenCredential);
    co_await settings.remove(kExpiresAtKey);
}

QCoro::Task<void> forgetSavedSignIn(SavedCredentials credentials, SettingsStore& settings) {
    co_await forgetSavedToken(credentials, settings);
    co_await credentials.remove(kPasswordCredential);
}

QCoro::Task<bool> saveAutoLogin(SavedCredentials credentials, SettingsStore& settings, bool enabled) {
    co_await settings.setBool(kAutoLoginDisabledKey, !enabled);
    if (!enabled) co_await forgetSavedSignIn(credentials, settings);
    co_return enabled;
}

struct IssuedSignIn {
    QString server;
    QString userName;
    QString token;
    QString password;
    bool keepSecrets = true;
};

QCoro::Task<void> saveSignIn(SavedCredentials credentials, SettingsStore& settings, IssuedSignIn issued) {
    co_await settings.setString(kServerKey, issued.server);
    co_await settings.setString(kUserNameKey, issued.userName);
    const auto expiry = ApiSession::expiryOf(issued.token);
    co_await settings.setString(kExpiresAtKey, expiry ? Json(*expiry) : Json(nullptr));
    if (!issued.keepSecrets) co_return;
    co_await credentials.write(kTokenCredential, issued.token, issued.server);
    co_await credentials.write(kPasswordCredential, issued.password, issued.server);
}

Json signInBody(const QString& userName, const QString& password, const std::optional<QString>& totp = std::nullopt) {
    Json body = {{"username", userName.toStdString()}, {"password", password.toStdString()}};
    if (totp && !totp->isEmpty()) body["totp"] = totp->toStdString();
    return body;
}

// The token of a sign-in answer; an empty one would only ever be refused, so it counts as none.
std::optional<QString> issuedToken(const Json& answer) {
    const auto token = answer.find("token");
    if (token == answer.end() || !token->is_string() || token->get_ref<const std::string&>().empty()) return std::nullopt;
    return jsonString(*token);
}

QCoro::Task<std::optional<QString>> noRenewal() { co_return std::nullopt; }

}  // namespace

// The sign-in that follows a refused token; the requests refused meanwhile wait until it has ended.
struct SignInRenewal {
    SignInRenewal() { done.start(); }
    QPromise<void> done;
    QFuture<void> ended = done.future();
};

ApiSession& ApiSession::instance() {
    static KeychainCredentialStore keychain;
    static ApiSession session(SettingsStore::instance(), keychain);
    return session;
}

ApiSession::ApiSession(SettingsStore& settings, CredentialStore& credentials, QObject* parent)
    : QObject(parent), _settings(settings), _credentials(settings, credentials) {}

ApiSession::~ApiSession() {
    if (_events) _events->stop();
}

const ApiClient& ApiSession::client() { return *clientPtr(); }

std::shared_ptr<const ApiClient> ApiSession::clientPtr() {
    if (!_client) _build();
    return _client;
}

const std::shared_ptr<EventPoller>& ApiSession::events() {
    if (!_client) _build();
    return _events;
}

void ApiSession::_build() {
    if (_events) _events->stop();
    // The hook and the token source may outlive this session (a request still under way): guard them.
    QPointer<ApiSession> self(this);
    _http = HttpTransport::create(_requestTimeout);
    auto answers = std::make_shared<CallbackTransport>(_http, [self](const ApiResponse& response) {
        if (self && response.status() < 500) emit self->serverAnswered();
    });
    auto transport = std::make_shared<RenewingTransport>(std::move(answers), [self](QString refused) {
        return self ? self->renewRefused(std::move(refused)) : noRenewal();
    });
    auto tokenProvider = [self]() -> QCoro::Task<std::optional<QString>> { co_return self ? self->_token : std::nullopt; };
    _client = std::make_shared<const ApiClient>(_baseUrl, std::move(transport), std::move(tokenProvider));
    _events = std::make_shared<EventPoller>(_client);
}

QCoro::Task<std::optional<QString>> ApiSession::renewRefused(QString refused) {
    QPointer<ApiSession> self(this);
    // Another request's refusal has been answered already, or the user has signed out meanwhile.
    // (A copy: co_return would move the token out of the session.)
    if (_token != refused) co_return std::optional<QString>(_token);
    // Every request refused until the new sign-in is in waits for that one sign-in.
    std::shared_ptr<SignInRenewal> renewal = _renewal;
    if (!renewal) {
        renewal = _renewal = std::make_shared<SignInRenewal>();
        runDetached(renewSignIn(renewal));
    }
    QFuture<void> ended = renewal->ended;
    if (!ended.isFinished()) co_await ended;
    co_return self ? self->_token : std::nullopt;
}

QCoro::Task<void> ApiSession::renewSignIn(std::shared_ptr<SignInRenewal> renewal) {
    QPointer<ApiSession> self(this);
    // However this ends, the requests that wait on it go on.
    const auto ended = qScopeGuard([this, self, renewal] {
        if (self && _renewal == renewal) _renewal.reset();
        renewal->done.finish();
    });
    const std::optional<QString> refused = _token;
    const QString userName = _userName.value_or(QString());
    const QString server = _baseUrl;
    const std::shared_ptr<HttpTransport> http = _http;
    SavedCredentials credentials = _credentials;
    // Signing in again takes the remembered password; a restore tries it itself once the saved token is refused.
    std::optional<QString> password;
    if (!_restoring && !userName.isEmpty() && !autoLoginDisabled()) password = co_await credentials.read(kPasswordCredential, server);
    // Signed out, or in anew, meanwhile: that stands.
    if (!self || _token != refused) co_return;
    if (!password) {
        dropRefusedSignIn();
        co_return;
    }
    std::optional<QString> token;
    try {
        // Sent without the refused token, so that a refusal of this sign-in asks for no renewal in turn.
        const ApiClient signIn(server, http, {});
        token = issuedToken(co_await signIn.authLogin(signInBody(userName, *password)));
    } catch (const TransportError& e) {
        // No answer says the password no longer works: the user stays signed in, and the next refusal tries again.
        qDebug().noquote() << "[session] signing in again failed:" << e.toString();
        co_return;
    } catch (const Error& e) {
        qDebug().noquote() << "[session] signing in again was refused:" << e.toString();
    }
    if (!self || _token != refused) co_return;
    if (!token) {
        dropRefusedSignIn();
        co_return;
    }
    // The same user on the same server: nothing on screen changes, the requests that wait are sent again.
    _token = token;
    IssuedSignIn issued{server, userName, *token, *password, true};
    runDetached(saveSignIn(_credentials, _settings, std::move(issued)));
    emit signedInAgain();
}

void ApiSession::dropRefusedSignIn() {
    _signInLapsed = true;
    clearSignIn();
    if (_events) _events->stop();
    runDetached(forgetToken());
}

QCoro::Task<void> ApiSession::forgetToken() { return forgetSavedToken(_credentials, _settings); }

void ApiSession::clearSignIn() {
    _token.reset();
    _userName.reset();
    setLoggedIn(false);
}

void ApiSession::setLoggedIn(bool value) {
    if (_loggedIn == value) return;
    _loggedIn = value;
    emit loggedInChanged(value);
}

void ApiSession::setRestoring(bool value) {
    if (_restoring == value) return;
    _restoring = value;
    emit restoringChanged(value);
}

void ApiSession::configure(const QString& url) {
    _baseUrl = url.endsWith('/') ? url.chopped(1) : url;
    _build();
}

QCoro::Task<void> ApiSession::login(QString userName, QString password, std::optional<QString> totp) {
    // Every wait below may end after this session is gone (it is destroyed with a sign-in under way): nothing of
    // it is touched after a wait until `self` says it is still here.
    QPointer<ApiSession> self(this);
    const auto current = clientPtr();
    const Json answer = co_await current->authLogin(signInBody(userName, password, totp));
    if (!self) co_return;
    _token = issuedToken(answer);
    _userName = userName;
    setLoggedIn(_token.has_value());
    if (!_token) co_return;
    // Named first: GCC 12 destroys a braced temporary inside a co_await expression twice.
    IssuedSignIn issued{_baseUrl, userName, *_token, password, !autoLoginDisabled()};
    co_await saveSignIn(_credentials, _settings, std::move(issued));
    if (!self) co_return;
    co_await loadServerInfo();
    if (!self) co_return;
    events()->start();
}

QCoro::Task<bool> ApiSession::restore() {
    QPointer<ApiSession> self(this);
    SavedCredentials credentials = _credentials;
    _restoreProblem.reset();
    co_await credentials.migrateLegacy(!autoLoginDisabled());
    if (!self || autoLoginDisabled()) co_return false;
    const QString server = currentServerUrl();
    const auto saved = co_await credentials.read(kTokenCredential, server);
    if (!self) co_return false;
    bool restored = false;
    if (saved) {
        const auto expiry = expiryOf(*saved);
        if (expiry && QDateTime::currentMSecsSinceEpoch() >= *expiry) {
            co_await forgetToken();
        } else {
            restored = co_await probeSavedToken(server, *saved);
        }
        if (!self) co_return false;
    }
    // A server that let the wait run out gets no second try by password.
    if (!restored && !_restoreExpired) {
        restored = co_await passwordRelogin(server);
        if (!self) co_return false;
    }
    endRestoreWait();
    if (restored) _restoreProblem.reset();
    co_return restored;
}

void ApiSession::startRestoreWait() {
    if (_restoreTimer) return;
    _restoreExpired = false;
    _restoreTimer = std::make_unique<QTimer>();
    _restoreTimer->setSingleShot(true);
    connect(_restoreTimer.get(), &QTimer::timeout, this, [this] {
        _restoreExpired = true;
        const qint64 seconds = std::max<qint64>(1, (_restoreWait.count() + 999) / 1000);
        _restoreProblem = LiveText::wordedBy([server = _baseUrl, seconds] {
            return nas::tr(QStringLiteral("startup.restoreTimeout"), {{QStringLiteral("server"), server}, {QStringLiteral("seconds"), QString::number(seconds)}});
        });
        // What is under way belongs to the restore: end it now rather than when its own time-out comes.
        if (_http) _http->abortAll();
    });
    _restoreTimer->start(_restoreWait);
}

void ApiSession::endRestoreWait() {
    if (_restoreTimer) _restoreTimer.release()->deleteLater();
    _restoreExpired = false;
}

void ApiSession::noteRestoreFailure(const std::exception_ptr& failure) {
    if (_restoreExpired || !failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        // Refused credentials are for the sign-in page to tell when it tries them.
        if (e.isUnauthorized()) return;
    } catch (...) {
        // Any other failure is told below as the restore problem.
    }
    qDebug().noquote() << "[session] restore failed:" << describeFailure(failure);
    _restoreProblem = LiveText::wordedBy([failure] { return nas::tr(QStringLiteral("startup.restoreFailed"), {{QStringLiteral("reason"), errorMessageOf(failure)}}); });
}

QCoro::Task<bool> ApiSession::probeSavedToken(QString server, QString token) {
    QPointer<ApiSession> self(this);
    setRestoring(true);
    configure(server);
    startRestoreWait();
    _token = token;
    _userName = _settings.getString(kUserNameKey);
    setLoggedIn(true);
    bool passed = false;
    std::exception_ptr failure;
    const auto current = clientPtr();
    try {
        co_await current->healthCheck();
        passed = true;
    } catch (const ApiError& e) {
        passed = e.status() != 401;  // the server answered; only a 401 says the token is bad
    } catch (const Error&) {
        failure = std::current_exception();
    } catch (...) {
        if (self) {
            setRestoring(false);
            endRestoreWait();
        }
        throw;
    }
    if (!self) co_return false;
    if (passed) {
        if (!_restoreExpired) co_await loadServerInfo();
        if (!self) co_return false;
        events()->start();
    } else {
        clearSignIn();
        noteRestoreFailure(failure);
    }
    setRestoring(false);
    co_return passed;
}

QCoro::Task<bool> ApiSession::passwordRelogin(QString server) {
    QPointer<ApiSession> self(this);
    const QString userName = _settings.getString(kUserNameKey).value_or(QString());
    SavedCredentials credentials = _credentials;
    const auto password = co_await credentials.read(kPasswordCredential, server);
    if (!self || userName.isEmpty() || !password) co_return false;
    setRestoring(true);
    _restoreProblem.reset();
    try {
        configure(server);
        startRestoreWait();
        co_await login(userName, *password);
        if (!self) co_return false;
        // An answer without a token is no sign-in either.
        if (!_token) throw FormatError(QStringLiteral("the sign-in answer holds no token"));
    } catch (...) {
        if (!self) co_return false;
        noteRestoreFailure(std::current_exception());
    }
    setRestoring(false);
    co_return _token.has_value();
}

QCoro::Task<void> ApiSession::logout() {
    QPointer<ApiSession> self(this);
    _signInLapsed = false;
    if (_events) _events->stop();
    // The saved credentials go first: the sign-in page that appears once loggedIn drops must not find them and
    // sign straight back in.
    std::exception_ptr failure;
    try {
        co_await forgetSavedSignIn(_credentials, _settings);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    clearSignIn();
    // Signing out also ends a restore that an error left half done.
    setRestoring(false);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> ApiSession::setAutoLoginEnabled(bool enabled) { return saveAutoLogin(_credentials, _settings, enabled); }

bool ApiSession::autoLoginDisabled() const { return _settings.getBool(kAutoLoginDisabledKey).value_or(false); }

QMap<QString, QString> ApiSession::authHeaders() const {
    if (!_token) return {};
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *_token}};
}

QString ApiSession::coverUrl(const QString& id) const {
    return _baseUrl + QStringLiteral("/api/v1/music/cover?id=") + QString::fromLatin1(QUrl::toPercentEncoding(id, "!'()*"));
}

QString ApiSession::currentServerUrl() const {
    const QString saved = _settings.getString(kServerKey).value_or(QString());
    return saved.isEmpty() ? defaultBaseUrl : saved;
}

QCoro::Task<void> ApiSession::loadServerInfo() {
    // Pages start this without waiting for it; the answer may come after this session is gone.
    QPointer<ApiSession> self(this);
    const auto current = clientPtr();
    try {
        const Json answer = co_await current->healthCheck();
        if (!self) co_return;
        QString welcome = textOf(answer, "welcome");
        QString hostName = textOf(answer, "hostname");
        if (welcome == _welcome && hostName == _hostName) co_return;
        _welcome = std::move(welcome);
        _hostName = std::move(hostName);
        emit serverInfoChanged();
    } catch (...) {
        // The welcome and the host name only dress the sign-in page; without them it shows none.
    }
}

std::optional<qint64> ApiSession::expiryOf(const QString& token) {
    const QStringList parts = token.split('.');
    if (parts.size() != 3) return std::nullopt;
    QByteArray payload = parts[1].toLatin1();
    while (payload.size() % 4 != 0) payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(*decoded);
    if (utf8.hasError()) return std::nullopt;
    try {
        const Json claims = parseJson(text.toStdString());
        const auto exp = claims.is_object() ? claims.find("exp") : claims.end();
        if (exp == claims.end() || !isJsonInt(*exp)) return std::nullopt;
        const qint64 seconds = exp->get<qint64>();
        constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 1000;
        if (seconds > kLimit || seconds < -kLimit) return std::nullopt;
        return seconds * 1000;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace nas

#include "moc_api_session.cpp"
