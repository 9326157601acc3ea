#pragma once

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

namespace nas {

class CredentialStore;
class SettingsStore;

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

    static ApiSession& instance();
    ApiSession(SettingsStore& settings, CredentialStore& credentials, QObject* parent = nullptr);
    ~ApiSession() override;

    bool loggedIn() const { return _loggedIn; }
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
    // True when a session is active afterwards.
    QCoro::Task<bool> restore();
    QCoro::Task<void> logout();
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

private:
    void _build();
    void onResponse(const ApiResponse& response);
    void setLoggedIn(bool value);
    void setRestoring(bool value);
    void clearSignIn();
    QCoro::Task<void> forgetToken();
    QCoro::Task<bool> probeSavedToken(QString server, QString token);
    QCoro::Task<bool> passwordRelogin(QString server);

    SettingsStore& _settings;
    SavedCredentials _credentials;
    QString _baseUrl = defaultBaseUrl;
    std::optional<QString> _token;
    std::optional<QString> _userName;
    QString _welcome;
    QString _hostName;
    bool _loggedIn = false;
    bool _restoring = false;
    std::shared_ptr<const ApiClient> _client;
    std::shared_ptr<EventPoller> _events;
};

}  // namespace nas
