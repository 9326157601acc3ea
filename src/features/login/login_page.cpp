/*
 * Runs the sign-in page: a first stage connects to a server, a second signs in or, on a server
 * that still needs it, creates the first account. Opening the page fills in saved values and
 * connects by itself; connectServer decides which form the second stage takes, and submit sends
 * that form. The coroutines change the state fields and then call refresh, which derives the
 * widgets from them. Each coroutine that resumes in the page holds a QPointer to it, because the
 * page may be destroyed while a request is under way. Messages are kept as LiveText, so they can
 * be worded again after a language change.
 */
#include "features/login/login_page.h"

#include "core/api_session.h"
#include "core/server_address.h"
#include "features/login/login_rules.h"
#include "features/login/server_picker_dialog.h"
#include "nas_core/api/errors.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nas {

namespace {

// Written after a connect that succeeded and after one that failed, so the address last tried is
// kept either way.
const QString kServerKey = QStringLiteral("auth.server");
const QString kUserNameKey = QStringLiteral("auth.username");
constexpr int kColumnWidth = 420;

using nas::t;
QString t(const char* key, const char* param, const QString& value) {
    return tr(QString::fromLatin1(key), {{QString::fromLatin1(param), value}});
}

// Uses plain text, so markup in a message is shown as characters and not interpreted. The scale
// multiplies the label's own point size.
QLabel* textLine(const QString& text, QWidget* parent, double scale = 1.0) {
    auto* label = new QLabel(parent);
    ui::usePlainText(label);  // error lines carry server messages
    label->setText(text);
    label->setWordWrap(true);
    if (scale != 1.0) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        label->setFont(font);
    }
    return label;
}

QLabel* brandLine(QWidget* parent) {
    QLabel* brand = textLine(QStringLiteral("VidiZovOs"), parent, 2.0);
    QFont font = brand->font();
    font.setBold(true);
    brand->setFont(font);
    return brand;
}

void colour(QLabel* label, const QColor& color) {
    // A label draws its text in the WindowText role. The rest of its palette is kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void showLine(QLabel* label, const LiveText& text) {
    // Without a text the label is hidden, not just emptied, so it takes no room in the layout.
    label->setVisible(text.has_value());
    label->setText(text.value_or(QString()));
}

// A line of the page in the interface language of the moment it is shown.
LiveText translatedLine(const char* key) {
    return LiveText::wordedBy([key] { return t(key); });
}

// Puts a caption above a field, with an optional widget to its right. The caption label is handed
// back through captionOut so that its text can be set later; callers pass an empty caption and
// leave the wording to retranslate or refresh.
QWidget* fieldRow(const QString& caption, QLabel** captionOut, QLineEdit* field, QWidget* trailing, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    ui::usePlainText(label);
    if (captionOut) *captionOut = label;
    layout->addWidget(label);
    auto* line = new QHBoxLayout;
    field->setParent(row);
    line->addWidget(field, 1);
    if (trailing) line->addWidget(trailing);
    layout->addLayout(line);
    return row;
}

// An answer without a token signs nobody in: a failure to tell, not a success.
void throwUnlessSignedIn(const ApiSession& session) {
    // Thrown inside the try blocks of submitSignIn and submitSetup, so it takes the same path as a
    // refused sign-in.
    if (!session.loggedIn()) throw FormatError(QStringLiteral("the sign-in answer holds no token"));
}

Json setupBody(const QString& userName, const QString& password) {
    return Json{{"username", userName.toStdString()}, {"password", password.toStdString()}};
}

}  // namespace

LoginPage::LoginPage(LoginServices services, QWidget* parent) : QWidget(parent), _services(std::move(services)) {
    // A caller that supplies no picker gets the standard one.
    if (!_services.pickServer) _services.pickServer = nas::pickServer;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* canvas = new QWidget;
    auto* centre = new QHBoxLayout(canvas);
    _stages = new QStackedWidget(canvas);
    _stages->setMaximumWidth(kColumnWidth);
    // The order matters: refresh selects index 0 for the server stage and 1 for the sign-in stage.
    _stages->addWidget(buildServerStage());
    _stages->addWidget(buildAuthStage());
    centre->addStretch(1);
    // The large stretch gives the column nearly all of a narrow window. In a wide one it stops at
    // kColumnWidth and the two equal stretches centre it.
    centre->addWidget(_stages, 100);
    centre->addStretch(1);
    scroll->setWidget(canvas);
    canvas->setAutoFillBackground(false);  // setWidget turns the content's own fill on
    outer->addWidget(scroll);
    // Needs both stages built, as it sets labels of each and then calls refresh, which touches
    // widgets of both.
    retranslate();
    ui::onLanguageChange(this, [this] { retranslate(); });
    // Comes last because a QCoro task starts running at once, and open uses the fields before its
    // first wait.
    runDetached(open());
}

// Sets the texts that depend on the language alone. Those that also depend on the page's state,
// such as the submit button and the user name caption, are set by the refresh at the end, which
// shows the messages again too.
void LoginPage::retranslate() {
    _stepLabel->setText(t("login.serverStep"));
    _stepHintLabel->setText(t("login.serverStepHint"));
    ui::setPlainToolTip(_scanButton, t("login.scanLan"));
    _serverCaption->setText(t("login.server"));
    _changeServerButton->setText(t("login.changeServer"));
    _confirmCaption->setText(t("setup.confirm"));
    _autoSignInBox->setText(t("login.autoLogin"));
    _twoFactorBox->setText(t("login.twoFactor"));
    _totpCaption->setText(t("login.totp"));
    _setupTitle->setText(t("setup.title"));
    refresh();
}

LoginPage::~LoginPage() = default;

QWidget* LoginPage::buildServerStage() {
    auto* stage = new QWidget;
    auto* layout = new QVBoxLayout(stage);
    layout->addStretch(1);
    layout->addWidget(brandLine(stage));
    _stepLabel = textLine({}, stage);
    _stepHintLabel = textLine({}, stage);
    _stepLabel->setObjectName(QStringLiteral("secondary"));
    _stepHintLabel->setObjectName(QStringLiteral("secondary"));
    layout->addWidget(_stepLabel);
    layout->addWidget(_stepHintLabel);

    _serverField = new QLineEdit;
    _serverField->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    // textEdited reports typing but not setText, so an address set by the page itself keeps
    // _portMatched. A typed address is a new one: it may be port-matched again and must not
    // inherit the saved password.
    connect(_serverField, &QLineEdit::textEdited, this, [this] {
        _portMatched = false;
        forgetPrefilledPassword();
    });
    connect(_serverField, &QLineEdit::returnPressed, this, [this] {
        // The disabled button does not stop the return key, so a second connect is held off here.
        if (!_connecting) runDetached(connectServer(false));
    });
    auto* trailing = new QWidget;
    auto* trailingLayout = new QHBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    _scanButton = new ui::NasIconButton(ui::NasIcon::search, {}, QString(), [this] { runDetached(scanNetwork()); }, trailing);
    _scanSpinner = new ui::NasSpinner(18, 2, trailing);
    trailingLayout->addWidget(_scanButton);
    trailingLayout->addWidget(_scanSpinner);
    layout->addWidget(fieldRow({}, &_serverCaption, _serverField, trailing, stage));

    _serverHintLabel = textLine({}, stage);
    _serverHintLabel->setObjectName(QStringLiteral("secondary"));
    _serverErrorLabel = textLine({}, stage);
    _serverErrorLabel->setObjectName(QStringLiteral("danger"));
    layout->addWidget(_serverHintLabel);
    layout->addWidget(_serverErrorLabel);
    _connectButton = new ui::NasButton(t("login.connect"), ui::NasButton::Variant::filled, [this] { runDetached(connectServer(false)); }, stage);
    layout->addWidget(_connectButton);
    layout->addStretch(1);
    return stage;
}

QWidget* LoginPage::buildAuthStage() {
    auto* stage = new QWidget;
    auto* layout = new QVBoxLayout(stage);
    layout->addStretch(1);
    layout->addWidget(brandLine(stage));
    _subtitle = textLine({}, stage);
    layout->addWidget(_subtitle);

    auto* serverRow = new QHBoxLayout;
    _connectedTo = new QLabel(stage);
    ui::usePlainText(_connectedTo);
    _connectedTo->setObjectName(QStringLiteral("secondary"));
    _connectedTo->setMinimumWidth(0);
    // The label's text has no say in the layout width, so a long host name cannot widen the page;
    // refresh elides it to the width the label got.
    _connectedTo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _changeServerButton = new ui::NasButton({}, ui::NasButton::Variant::text, [this] { backToServer(); }, stage);
    serverRow->addWidget(_connectedTo, 1);
    serverRow->addWidget(_changeServerButton);
    layout->addLayout(serverRow);

    _userField = new QLineEdit;
    layout->addWidget(fieldRow({}, &_userLabel, _userField, nullptr, stage));

    _passwordField = new QLineEdit;
    _passwordField->setEchoMode(QLineEdit::Password);
    // Listens to textChanged, as the field can also be emptied by code. Clearing the flag lets the
    // show button work again.
    connect(_passwordField, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Once the saved password is gone from the field, what is there was typed by the user.
        if (text.isEmpty() && _passwordPrefilled) {
            _passwordPrefilled = false;
            refresh();
        }
    });
    connect(_passwordField, &QLineEdit::returnPressed, this, [this] { runDetached(submit()); });
    _showPasswordButton = new ui::NasButton(t("login.showPassword"), ui::NasButton::Variant::text, [this] { togglePassword(); });
    layout->addWidget(fieldRow({}, &_passwordLabel, _passwordField, _showPasswordButton, stage));

    _confirmField = new QLineEdit;
    _confirmField->setEchoMode(QLineEdit::Password);
    connect(_confirmField, &QLineEdit::returnPressed, this, [this] { runDetached(submit()); });
    _confirmRow = fieldRow({}, &_confirmCaption, _confirmField, nullptr, stage);
    layout->addWidget(_confirmRow);

    _optionsRow = new QWidget(stage);
    auto* options = new QHBoxLayout(_optionsRow);
    options->setContentsMargins(0, 0, 0, 0);
    _autoSignInBox = new QCheckBox(_optionsRow);
    _twoFactorBox = new QCheckBox(_optionsRow);
    // clicked is sent for the user's clicks but not for setChecked, so the setChecked calls in
    // refresh do not come back here.
    connect(_autoSignInBox, &QCheckBox::clicked, this, [this](bool on) { setAutoSignIn(on); });
    connect(_twoFactorBox, &QCheckBox::clicked, this, [this](bool on) {
        _twoFactor = on;
        // A code left in the hidden field would otherwise reappear when the box is ticked again.
        if (!on) _totpField->clear();
        refresh();
        // Follows refresh, which makes the row visible; a hidden field could not take the focus
        // yet.
        if (on) _totpField->setFocus(Qt::OtherFocusReason);
    });
    options->addWidget(_autoSignInBox);
    options->addWidget(_twoFactorBox);
    options->addStretch(1);
    layout->addWidget(_optionsRow);

    _totpField = new QLineEdit;
    _totpField->setMaxLength(6);
    _totpField->setInputMethodHints(Qt::ImhDigitsOnly);
    // Accepts nothing but digits, so "12a" cannot be entered. Zero to six digits count as complete
    // input, which matters because a field with a validator sends returnPressed for acceptable
    // input alone; return thus works with a short or empty code too.
    _totpField->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), _totpField));
    connect(_totpField, &QLineEdit::returnPressed, this, [this] { runDetached(submit()); });
    _totpRow = fieldRow({}, &_totpCaption, _totpField, nullptr, stage);
    layout->addWidget(_totpRow);

    _authInfoLabel = textLine({}, stage);
    _authInfoLabel->setObjectName(QStringLiteral("secondary"));
    _authErrorLabel = textLine({}, stage);
    _authErrorLabel->setObjectName(QStringLiteral("danger"));
    layout->addWidget(_authInfoLabel);
    layout->addWidget(_authErrorLabel);
    _submitButton = new ui::NasButton(t("login.submit"), ui::NasButton::Variant::filled, [this] { runDetached(submit()); }, stage);
    layout->addWidget(_submitButton);
    _setupTitle = textLine({}, stage, 0.85);
    _setupTitle->setObjectName(QStringLiteral("secondary"));
    _setupTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(_setupTitle);
    layout->addStretch(1);
    return stage;
}

// Fills in the saved server, user name and password, then connects automatically if there is an
// address. The order counts: the password must be in its field before connectServer(true) decides
// whether to sign in.
QCoro::Task<void> LoginPage::open() {
    QPointer<LoginPage> self(this);
    ApiSession& session = _services.session;
    const QString server = session.currentServerUrl();
    _serverField->setText(server);
    _serverField->setFocus();
    _userField->setText(_services.settings.getString(kUserNameKey).value_or(QString()));
    // Only a password issued by this very server is filled in.
    const auto saved = co_await session.savedCredentials().read(kPasswordCredential, server);
    if (!self) co_return;
    const bool havePassword = saved && !saved->isEmpty();
    // The user may have typed during the read. A password already entered is kept, and the saved
    // one is dropped if the address now names another server.
    if (havePassword && _passwordField->text().isEmpty() && sameServer(_serverField->text().trimmed(), server)) {
        _passwordField->setText(*saved);
        _passwordPrefilled = true;
    }
    // A saved password turns the option on by itself; without one it follows the session's
    // setting.
    _autoSignIn = havePassword || !session.autoLoginDisabled();
    // Why start-up could not sign in by itself; it stays while the page's own connect runs.
    if (LiveText problem = session.takeRestoreProblem()) _serverError = std::move(problem);
    refresh();
    // Runs beside the connect, so a slow answer does not hold it up. The lambda captures nothing:
    // its arguments are copied into the coroutine's frame, whereas captures would be gone with the
    // temporary lambda after the first wait.
    runDetached([](QPointer<LoginPage> page, ApiSession& s) -> QCoro::Task<void> {
        co_await s.loadServerInfo();
        if (page) page->refresh();
    }(self, session));
    if (_serverField->text().trimmed().isEmpty()) {
        // With nothing to connect to, the automatic phase ends here; while _autoConnecting is set,
        // submit does nothing and its button is disabled.
        _autoConnecting = false;
        refresh();
        co_return;
    }
    co_await connectServer(true);
}

// Asks the server for its set-up status, and any answer that arrives without an error moves the
// page to the second stage. `automatic` marks the connect at opening: it may go straight on to
// sign in, and it leaves an earlier message in place while it runs.
QCoro::Task<void> LoginPage::connectServer(bool automatic) {
    QPointer<LoginPage> self(this);
    const QString address = _serverField->text().trimmed();
    if (address.isEmpty()) {
        _connecting = _autoConnecting = false;
        _serverError = translatedLine("login.serverRequired");
        refresh();
        co_return;
    }
    _connecting = true;
    // At opening the message may say why start-up could not sign in, so it stays until this
    // connect has a result.
    if (!automatic) _serverError.reset();
    _authError.reset();
    refresh();
    ApiSession& session = _services.session;
    std::exception_ptr failure;
    try {
        session.configure(address);
        const Json status = co_await session.client().authBootstrapStatus();
        if (!self) co_return;
        runDetached(_services.settings.setString(kServerKey, address));
        _portMatched = false;
        const auto needsSetup = status.find("needsSetup");
        // A missing or non-boolean value counts as no set-up needed. The type is checked before
        // the value is read, since reading another type as bool would throw.
        _needsSetup = needsSetup != status.end() && needsSetup->is_boolean() && needsSetup->get<bool>();
        _stage = Stage::auth;
        _connecting = _autoConnecting = false;
        _serverHint.reset();
        _serverError.reset();
        refresh();
        // Signs in unasked only if all of these hold: this is the connect at opening, an account
        // exists, the option is on, and both name and password are filled in. A connect the user
        // started stops at the form.
        if (automatic && !_needsSetup && _autoSignIn && !_userField->text().trimmed().isEmpty() && !_passwordField->text().isEmpty())
            co_await submitSignIn();
        co_return;
    } catch (...) {
        // co_await is not allowed inside a catch block, so the error is kept and dealt with below,
        // where the port search can be awaited.
        failure = std::current_exception();
    }
    const LoginFailure why = LoginFailure::of(failure);
    qDebug().noquote() << "[login] connect failed: " + why.text;
    if (!self) co_return;
    _connecting = _autoConnecting = false;
    // Told also after the connect at opening: otherwise a server that is down or failing leaves the page mute. Only
    // the server was asked here, so what is told is why it could not be reached, never a failed sign-in.
    _serverError = LiveText::wordedBy([failure] { return LoginFailure::of(failure).message; });
    runDetached(_services.settings.setString(kServerKey, address));
    refresh();
    // The address already came from a port search. Stopping here keeps matchPorts and
    // connectServer from calling each other without end.
    if (_portMatched) co_return;
    // An automatic connect to a remote address fails quietly; a local one may just have the wrong port.
    if (automatic && !isLocalAddress(address)) co_return;
    co_await matchPorts(address, automatic);
}

// Looks for the server on other ports of the same address and, if it finds one, connects there.
// The address comes by value, so it stays valid across the wait.
QCoro::Task<void> LoginPage::matchPorts(QString address, bool automatic) {
    QPointer<LoginPage> self(this);
    if (!automatic) {
        _serverHint = translatedLine("login.matchingPort");
        refresh();
    }
    const auto found = co_await _services.matchPort(address);
    if (!self) co_return;
    // A match equal to the address just tried brings nothing new, so it is treated like no match.
    if (found && found->url != trimmedServerAddress(address)) {
        setServerField(found->url);
        _serverHint = LiveText::wordedBy([url = found->url] { return t("login.autoMatched", "url", url); });
        // Set before the connect below, which reads it if it fails. A successful connect or an
        // edit by the user clears it again.
        _portMatched = true;
        refresh();
        // Not automatic, so even a search begun at opening ends at the form and does not sign in
        // by itself.
        co_await connectServer(false);
        co_return;
    }
    // The search at opening was not announced, so its failure is not either; the user still sees
    // the connect error.
    _serverHint = automatic ? LiveText() : translatedLine("login.matchFailed");
    refresh();
}

QCoro::Task<void> LoginPage::scanNetwork() {
    if (_scanning) co_return;
    QPointer<LoginPage> self(this);
    // The port to scan is taken from what is in the server field at this moment.
    const int port = scanPortOf(_serverField->text());
    _scanning = true;
    _serverHint = translatedLine("login.scanning");
    refresh();
    const auto found = co_await _services.scanLan(port);
    if (!self) co_return;
    // Reset before the result is looked at, so the search button returns whether or not a server
    // was found.
    _scanning = false;
    if (found.empty()) {
        _serverHint = translatedLine("login.scanEmpty");
        refresh();
        co_return;
    }
    _serverHint.reset();
    refresh();
    const auto chosen = co_await _services.pickServer(this, found);
    // No choice means the user picked none: the address stays as it was and nothing is connected.
    if (!self || !chosen) co_return;
    setServerField(chosen->url);
    _serverHint = LiveText::wordedBy([url = chosen->url] { return t("login.autoMatched", "url", url); });
    refresh();
    co_await connectServer(false);
}

void LoginPage::backToServer() {
    _stage = Stage::server;
    // Messages of the last attempt are dropped, so the first stage opens without them. The address
    // and the other entries stay.
    _serverError.reset();
    _authError.reset();
    _authInfo.reset();
    refresh();
}

void LoginPage::togglePassword() {
    // A saved password is not revealed. Once the field has been emptied, the flag is gone and what
    // is typed can be shown.
    if (_passwordPrefilled) return;
    _showPassword = !_showPassword;
    refresh();
}

QCoro::Task<void> LoginPage::submit() {
    // The return key in the fields leads here even while the button is disabled, so the same
    // conditions are checked again.
    if (_busy || _autoConnecting) co_return;
    if (_needsSetup) {
        co_await submitSetup();
    } else {
        co_await submitSignIn();
    }
}

// Signs in with what the fields hold. On failure it opens the code field if the server wants a
// code, and connects again if the server could not be reached. _busy stays set through all of it,
// so no second attempt can start in between.
QCoro::Task<void> LoginPage::submitSignIn() {
    QPointer<LoginPage> self(this);
    ApiSession& session = _services.session;
    _busy = true;
    _authError.reset();
    _authInfo.reset();
    refresh();
    std::exception_ptr failure;
    bool codeAsked = false;
    try {
        co_await session.setAutoLoginEnabled(_autoSignIn);
        if (!self) co_return;
        session.configure(_serverField->text().trimmed());
        // An unticked box or an empty field sends no code at all, rather than an empty one.
        const QString code = _twoFactor ? _totpField->text().trimmed() : QString();
        const std::optional<QString> totp = code.isEmpty() ? std::nullopt : std::optional(code);
        // Spaces around the user name are dropped; the password goes as typed, since spaces may
        // belong to it.
        co_await session.login(_userField->text().trimmed(), _passwordField->text(), totp);
        if (!self) co_return;
        throwUnlessSignedIn(session);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const LoginFailure why = LoginFailure::of(failure);
        qDebug().noquote() << "[login] sign-in failed: " + why.text;
        if (!self) co_return;
        const LiveText message = LiveText::wordedBy([failure] { return describeLoginFailure(LoginFailure::of(failure)); });
        _authError = message;
        // Must be read before _twoFactor is switched on in the next line. It is true only when the
        // code field is about to appear, so after a wrong code the focus stays where it was.
        codeAsked = why.needsTotp() && !_twoFactor;
        if (why.needsTotp()) _twoFactor = true;
        refresh();
        if (why.isConnectionProblem()) {
            // Re-checks the server; what the user is told is still why the sign-in failed.
            co_await connectServer(false);
            if (!self) co_return;
            // connectServer clears _authError when it starts, so the message has to be set once
            // more.
            _authError = message;
        }
    }
    if (!self) co_return;
    _busy = false;
    refresh();
    // The code field that has just appeared is where the user types next.
    if (codeAsked) _totpField->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> LoginPage::submitSetup() {
    QPointer<LoginPage> self(this);
    const QString userName = _userField->text().trimmed();
    const QString password = _passwordField->text();
    // The first rule broken is the one reported, and nothing is sent until all three hold. A
    // password of 7 characters is refused, one of 8 passes on to the comparison with its
    // repetition.
    const char* refusal = nullptr;
    if (userName.isEmpty()) {
        refusal = "setup.usernameRequired";
    } else if (password.size() < 8) {
        refusal = "setup.tooShort";
    } else if (_confirmField->text() != password) {
        refusal = "setup.mismatch";
    }
    if (refusal) {
        _authError = translatedLine(refusal);
        refresh();
        co_return;
    }
    _busy = true;
    _authError.reset();
    _authInfo.reset();
    refresh();
    ApiSession& session = _services.session;
    std::exception_ptr failure;
    try {
        session.configure(_serverField->text().trimmed());
        co_await session.client().authBootstrap(setupBody(userName, password));
        co_await session.setAutoLoginEnabled(_autoSignIn);
        co_await session.login(userName, password);
        if (!self) co_return;
        throwUnlessSignedIn(session);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        const LoginFailure why = LoginFailure::of(failure);
        qDebug().noquote() << "[login] set-up failed: " + why.text;
        onSetupFailed(failure);
    }
    _busy = false;
    refresh();
}

void LoginPage::onSetupFailed(const std::exception_ptr& error) {
    const LoginFailure failure = LoginFailure::of(error);
    // Recognised by words in the error text: the server already has an account, so the page turns
    // into the ordinary sign-in form with a note instead of an error.
    if (failure.text.contains(QStringLiteral("already initialized")) || failure.text.contains(QStringLiteral("conflict"))) {
        _needsSetup = false;
        _authInfo = translatedLine("setup.alreadyDone");
        _authError.reset();
    } else {
        // A connection problem is told too: "Set-up failed" alone does not say what to do about it.
        _authError = LiveText::wordedBy(
            [error] { return nas::tr(QStringLiteral("setup.failedWith"), {{QStringLiteral("error"), LoginFailure::of(error).message}}); });
    }
}

void LoginPage::setServerField(const QString& url) {
    // setText does not send textEdited, so the check made for typing has to be repeated here. Both
    // sides are trimmed first, so a mere difference in spelling that trimming removes keeps the
    // password.
    if (trimmedServerAddress(url) != trimmedServerAddress(_serverField->text())) forgetPrefilledPassword();
    _serverField->setText(url);
}

void LoginPage::forgetPrefilledPassword() {
    // The saved password belongs to the server it was issued by; another server never receives it.
    if (!_passwordPrefilled) return;
    // Cleared before the field, so the textChanged handler finds the flag already off and does not
    // refresh a second time.
    _passwordPrefilled = false;
    _passwordField->clear();
    refresh();
}

void LoginPage::setAutoSignIn(bool on) {
    _autoSignIn = on;
    refresh();
    // Applied and saved at once: switching it off deletes the saved token and password.
    runDetached([](ApiSession& session, bool enabled) -> QCoro::Task<void> {
        co_await session.setAutoLoginEnabled(enabled);
    }(_services.session, on));
}

// Brings every widget in line with the state fields. It starts no request and may be called at any
// time after both stages are built; a change to a field shows once this has run.
void LoginPage::refresh() {
    const QColor secondary = ui::nasTextSecondary(this);
    const QColor danger = ui::nasDanger(this);
    // The object names serve as colour roles. Colours are read anew each time, so labels follow
    // the current theme at the next refresh.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String("secondary")) colour(label, secondary);
        if (label->objectName() == QLatin1String("danger")) colour(label, danger);
    }
    _stages->setCurrentIndex(_stage == Stage::server ? 0 : 1);

    // Server stage.
    _scanButton->setEnabled(!_scanning && !_connecting);
    _scanButton->setVisible(!_scanning);
    _scanSpinner->setVisible(_scanning);
    showLine(_serverHintLabel, _serverHint);
    showLine(_serverErrorLabel, _serverError);
    _connectButton->setEnabled(!_connecting);
    _connectButton->setText(_connecting ? QStringLiteral("…") : t("login.connect"));

    // Auth stage.
    ApiSession& session = _services.session;
    const QString host = session.hostName();
    _subtitle->setText(_needsSetup ? t("setup.hint") : t("login.title") + (host.isEmpty() ? QString() : QStringLiteral(" · ") + host));
    const QString shownHost = host.isEmpty() ? _serverField->text().trimmed() : host;
    // Elides to the label's present width but assumes at least 80 pixels, so a very narrow label
    // still gets some text. The tooltip holds the full host.
    _connectedTo->setText(_connectedTo->fontMetrics().elidedText(t("login.connectedTo", "host", shownHost), Qt::ElideRight,
                                                                  qMax(80, _connectedTo->width())));
    ui::setPlainToolTip(_connectedTo, shownHost);
    _changeServerButton->setEnabled(!_busy);
    _userLabel->setText(_needsSetup ? t("setup.username") : t("login.username"));
    _passwordLabel->setText(_needsSetup ? t("setup.password") : t("login.password"));
    // Must precede the two lines that read _showPassword, so that a password filled in by the page
    // is hidden even if the field was set to show its text before.
    if (_passwordPrefilled) _showPassword = false;
    _passwordField->setEchoMode(_showPassword ? QLineEdit::Normal : QLineEdit::Password);
    _showPasswordButton->setText(_showPassword ? t("login.hidePassword") : t("login.showPassword"));
    _showPasswordButton->setEnabled(!_passwordPrefilled);
    _confirmRow->setVisible(_needsSetup);
    _optionsRow->setVisible(!_needsSetup);
    _autoSignInBox->setChecked(_autoSignIn);
    _twoFactorBox->setChecked(_twoFactor);
    _totpRow->setVisible(!_needsSetup && _twoFactor);
    showLine(_authInfoLabel, _authInfo);
    showLine(_authErrorLabel, _authError);
    _submitButton->setEnabled(!_busy && !_autoConnecting);
    // Being busy wins over the form's own wording, so the button shows the dots in both set-up and
    // sign-in.
    _submitButton->setText(_busy ? QStringLiteral("…") : _needsSetup ? t("setup.submit") : t("login.submit"));
    _setupTitle->setVisible(_needsSetup);
}

}  // namespace nas

#include "moc_login_page.cpp"
