#pragma once

#include "core/lan_discovery.h"
#include "core/live_text.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace nas {

class ApiSession;
class SettingsStore;
struct LoginFailure;

namespace ui {
class NasButton;
class NasIconButton;
class NasSpinner;
}  // namespace ui

// What the sign-in page talks to; tests replace the network search and the picker dialog.
struct LoginServices {
    ApiSession& session;
    SettingsStore& settings;
    std::function<QCoro::Task<std::optional<DiscoveredServer>>(QString address)> matchPort = [](QString address) {
        return nas::matchPort(std::move(address));
    };
    std::function<QCoro::Task<std::vector<DiscoveredServer>>(int port)> scanLan = [](int port) { return nas::scanLan(port); };
    std::function<QCoro::Task<std::optional<DiscoveredServer>>(QWidget*, std::vector<DiscoveredServer>)> pickServer;
};

// Sign-in in two stages: the server (typed, port-matched or found by a network scan), then the account (sign-in
// with an optional one-time code, or the first administrator's set-up on a fresh server). Opens with the saved
// server and account and signs in by itself when automatic sign-in is on.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    enum class Stage { server, auth };

    explicit LoginPage(LoginServices services, QWidget* parent = nullptr);
    ~LoginPage() override;

    Stage stage() const { return _stage; }
    bool needsSetup() const { return _needsSetup; }
    bool busy() const { return _busy || _connecting || _scanning; }
    bool twoFactor() const { return _twoFactor; }
    bool autoSignIn() const { return _autoSignIn; }
    bool passwordShown() const { return _showPassword; }
    std::optional<QString> serverHint() const { return _serverHint.text(); }
    std::optional<QString> serverError() const { return _serverError.text(); }
    std::optional<QString> authInfo() const { return _authInfo.text(); }
    std::optional<QString> authError() const { return _authError.text(); }

    // The controls, for the sound tests and screenshots.
    QLineEdit* serverField() const { return _serverField; }
    QLineEdit* userField() const { return _userField; }
    QLineEdit* passwordField() const { return _passwordField; }
    QLineEdit* confirmField() const { return _confirmField; }
    QLineEdit* totpField() const { return _totpField; }
    QCheckBox* autoSignInBox() const { return _autoSignInBox; }
    QCheckBox* twoFactorBox() const { return _twoFactorBox; }
    ui::NasIconButton* scanButton() const { return _scanButton; }
    ui::NasButton* connectButton() const { return _connectButton; }
    ui::NasButton* submitButton() const { return _submitButton; }
    ui::NasButton* changeServerButton() const { return _changeServerButton; }
    ui::NasButton* showPasswordButton() const { return _showPasswordButton; }

    // The operations behind the controls.
    QCoro::Task<void> connectServer(bool automatic = false);
    QCoro::Task<void> scanNetwork();
    QCoro::Task<void> submit();
    void backToServer();
    void togglePassword();

private:
    QWidget* buildServerStage();
    QWidget* buildAuthStage();
    QCoro::Task<void> open();
    QCoro::Task<void> matchPorts(QString address, bool automatic);
    QCoro::Task<void> submitSignIn();
    QCoro::Task<void> submitSetup();
    void onSetupFailed(const std::exception_ptr& failure);
    void setServerField(const QString& url);
    void forgetPrefilledPassword();
    void setAutoSignIn(bool on);
    void refresh();
    // The texts that do not change with the page's state, in the language chosen now.
    void retranslate();

    LoginServices _services;
    Stage _stage = Stage::server;
    bool _connecting = false;
    bool _autoConnecting = true;
    bool _scanning = false;
    bool _portMatched = false;
    bool _needsSetup = false;
    bool _busy = false;
    bool _autoSignIn = true;
    bool _showPassword = false;
    bool _twoFactor = false;
    // The password field holds the saved credential (not typed): it is never shown in clear.
    bool _passwordPrefilled = false;
    LiveText _serverHint, _serverError, _authInfo, _authError;

    QStackedWidget* _stages = nullptr;
    QLabel* _stepLabel = nullptr;
    QLabel* _stepHintLabel = nullptr;
    QLabel* _serverCaption = nullptr;
    QLabel* _confirmCaption = nullptr;
    QLabel* _totpCaption = nullptr;
    QLineEdit* _serverField = nullptr;
    ui::NasIconButton* _scanButton = nullptr;
    ui::NasSpinner* _scanSpinner = nullptr;
    QLabel* _serverHintLabel = nullptr;
    QLabel* _serverErrorLabel = nullptr;
    ui::NasButton* _connectButton = nullptr;
    QLabel* _subtitle = nullptr;
    QLabel* _connectedTo = nullptr;
    ui::NasButton* _changeServerButton = nullptr;
    QLabel* _userLabel = nullptr;
    QLineEdit* _userField = nullptr;
    QLabel* _passwordLabel = nullptr;
    QLineEdit* _passwordField = nullptr;
    ui::NasButton* _showPasswordButton = nullptr;
    QWidget* _confirmRow = nullptr;
    QLineEdit* _confirmField = nullptr;
    QWidget* _optionsRow = nullptr;
    QCheckBox* _autoSignInBox = nullptr;
    QCheckBox* _twoFactorBox = nullptr;
    QWidget* _totpRow = nullptr;
    QLineEdit* _totpField = nullptr;
    QLabel* _authInfoLabel = nullptr;
    QLabel* _authErrorLabel = nullptr;
    ui::NasButton* _submitButton = nullptr;
    QLabel* _setupTitle = nullptr;
};

}  // namespace nas
