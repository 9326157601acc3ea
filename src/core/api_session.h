#pragma once

#include "core/live_text.h"
#include "core/saved_credentials.h"
#include "nas_core/api/client.h"
#include "nas_core/capability.h"
#include "nas_core/event_poller.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QTimer;

namespace nas {

class CredentialStore;
class HttpTransport;
class SettingsStore;
struct SignInRenewal;

// What kind of client this is, for the capability matrix.
struct EndpointHost {
    static constexpr CapabilityEndpoint endpoint = CapabilityEndpoint::desktop;
};

// The signed-in session: server address, token, user, the one ApiClient and the event feed.
class ApiSession : public QObject {
    Q_OBJECT
public:
    static inline const QString defaultBaseUrl = kDefaultBaseUrl;
    static constexpr std::chrono::seconds kTimeout{30};
    // How long the start-up restore waits for the server in all before it gives up and leaves the user signed out.
    static constexpr std::chrono::seconds kRestoreWait{10};

    static ApiSession& instance();
    ApiSession(SettingsStore& settings, CredentialStore& credentials, QObject* parent = nullptr);
    ~ApiSession() override;

    bool loggedIn() const { return _loggedIn; }
    // Whether the last sign-out came from the server refusing the token (a server restart, an expiry), not from
    // the user: a sign-in that follows picks up where the user was.
    bool signInLapsed() const { return _signInLapsed; }
    bool restoring() const { return _restoring; }
    const QString& baseUrl() const { return _baseUrl; }
    const std::optional<QString>& token() const { return _token; }
    const std::optional<QString>& userName() const { return _userName; }
    const QString& welcome() const { return _welcome; }
    const QString& hostName() const { return _hostName; }

    // Built on first use and on every configure(); requests under way on an older client still complete.
    const ApiClient& client();
    std::shared_ptr<const ApiClient> clientPtr();
    // The feed of the current client (built with it).
    const std::shared_ptr<EventPoller>& events();

    // Sets the base URL (one trailing "/" removed) and builds a new client and a new, stopped feed.
    void configure(const QString& url);
    QCoro::Task<void> login(QString userName, QString password, std::optional<QString> totp = std::nullopt);
    // True when a session is active afterwards. The server gets `restoreWait()` in all to answer; past that, what is
    // under way is abandoned and the user stays signed out with the saved server, user and credentials kept.
    QCoro::Task<bool> restore();
    std::chrono::milliseconds restoreWait() const { return _restoreWait; }
    // The transport's time-out for the clients built from now on (kTimeout unless a test shortens it).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTimeout = timeout; }
    void setRestoreWait(std::chrono::milliseconds wait) { _restoreWait = wait; }
    // Why the last restore left the user signed out although a sign-in was saved (the server was slow, unreachable
    // or answered with an error), for the sign-in page to tell; none otherwise. Reading it clears it.
    LiveText takeRestoreProblem() { return std::exchange(_restoreProblem, LiveText()); }
    QCoro::Task<void> logout();
    // A token the server refused outside the client's requests (the terminal's socket, say): the token to use now,
    // once the session has signed in anew by itself when it can, or none when the user is signed out.
    QCoro::Task<std::optional<QString>> renewRefused(QString refused);
    QCoro::Task<bool> setAutoLoginEnabled(bool enabled);
    bool autoLoginDisabled() const;
    QMap<QString, QString> authHeaders() const;
    QString coverUrl(const QString& id) const;
    QString currentServerUrl() const;
    QCoro::Task<void> loadServerInfo();
    static std::optional<qint64> expiryOf(const QString& token);

    SavedCredentials& savedCredentials() { return _credentials; }

signals:
    void loggedInChanged(bool loggedIn);
    void restoringChanged(bool restoring);
    // The server refused the token (it restarted, say) and the session signed in again by itself with the saved
    // password: the same user stays signed in with a new token, but what a page read before may have changed meanwhile.
    void signedInAgain();
    // The server answered a request of this session with an answer of its own (not a gateway's word that it could
    // not reach it): told for every such answer, so that what waits for the server to be back can go on.
    void serverAnswered();
    // The server's welcome text or host name changed (read after a sign-in, or again after they were edited).
    void serverInfoChanged();

private:
    void _build();
    QCoro::Task<void> renewSignIn(std::shared_ptr<SignInRenewal> renewal);
    // The server no longer takes the sign-in: the user is signed out, the saved password kept.
    void dropRefusedSignIn();
    void setLoggedIn(bool value);
    void setRestoring(bool value);
    void clearSignIn();
    QCoro::Task<void> forgetToken();
    QCoro::Task<bool> probeSavedToken(QString server, QString token);
    QCoro::Task<bool> passwordRelogin(QString server);
    void startRestoreWait();
    void endRestoreWait();
    void noteRestoreFailure(const std::exception_ptr& failure);

    SettingsStore& _settings;
    SavedCredentials _credentials;
    QString _baseUrl = defaultBaseUrl;
    std::optional<QString> _token;
    std::optional<QString> _userName;
    bool _signInLapsed = false;
    QString _welcome;
    QString _hostName;
    bool _loggedIn = false;
    bool _restoring = false;
    std::shared_ptr<const ApiClient> _client;
    std::shared_ptr<HttpTransport> _http;
    std::shared_ptr<EventPoller> _events;
    std::chrono::milliseconds _requestTimeout = kTimeout;
    std::chrono::milliseconds _restoreWait = kRestoreWait;
    std::unique_ptr<QTimer> _restoreTimer;
    bool _restoreExpired = false;
    LiveText _restoreProblem;
    // The sign-in under way after a refused token, that every request refused meanwhile waits for.
    std::shared_ptr<SignInRenewal> _renewal;
};

}  // namespace nas
