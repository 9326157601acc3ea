// The server section: the server settings card with its certificate, and the connection card.
#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "core/llm_provider_presets.h"
#include "core/platform/native_dialogs.h"
#include "core/url_origin.h"
#include "features/settings/settings_page.h"
#include "features/settings/settings_rules.h"
#include "features/settings/settings_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/errors.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_divider.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringDecoder>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace nas {
namespace {

using nas::t;

// The input hint only steers an on-screen keyboard and checks nothing: the controller takes
// whatever is typed, and saveServer() hands that text to serverSettingsBody().
QLineEdit* numberField(ui::NasTextController& controller, const QString& name) {
    QLineEdit* field = settingsLineEdit(controller, name);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

// The whole file as UTF-8 text; a file that cannot be read or is not UTF-8 fails.
QString readUtf8File(const QString& path) {
    // The file closes when `file` goes out of scope, also when one of the two errors below is
    // thrown.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error(nas::tr(QStringLiteral("settings.tlsReadFailed"), {{QStringLiteral("file"), path}}));
    const QByteArray bytes = file.readAll();
    // Stateless makes an incomplete last character count as an error. Without it the decoder would
    // hold the leftover bytes back for a next call, and a file cut off in the middle of a
    // character would pass.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this conversion to QString, so it has to stand before hasError() is
    // asked.
    QString text = decoder(bytes);
    if (decoder.hasError()) throw Error(nas::tr(QStringLiteral("settings.tlsNotText"), {{QStringLiteral("file"), path}}));
    return text;
}

// Lets the user choose one file and gives its path. When the dialog yields no file, value(0)
// returns an empty string instead of failing, so callers test for an empty path. The parameters
// are references used by a coroutine: what is passed must live until the await in the caller has
// ended.
QCoro::Task<QString> pickOne(QWidget* parent, const QString& group, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
    const OpenFileOptions options{t("settings.tlsCert"), {{group, patterns}}, true};
    const QStringList files = co_await nativeDialogs().pickFiles(parent, options);
    co_return files.value(0);
}

}  // namespace

// Loads the settings first and the certificate second, each shown as soon as it is there. After
// every await the page may be gone or a newer load may have started, so both are checked again
// before a member is changed.
QCoro::Task<void> SettingsPage::loadServer() {
    QPointer<SettingsPage> self(this);
    // A newer call takes a newer ticket, and the older answer is then dropped at isLatest()
    // however late it comes in.
    const ui::LatestAnswerGuard::Ticket ticket = _serverAnswers.next();
    // The card shows the loading bar already when it was built loading (as when the page opens).
    if (!_serverLoading) {
        _serverLoading = true;
        _serverError.reset();
        _serverForbidden = false;
        refreshCard(Card::server);
    }
    // This share keeps the client alive through both requests, even if the session takes up
    // another one meanwhile.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<SystemSettingsResponse> answer;
    // The failure is carried out of the catch block so that one check of page and ticket serves
    // both outcomes.
    std::exception_ptr failure;
    try {
        answer = co_await client->systemSettingsGet();
    } catch (...) {
        failure = std::current_exception();
    }
    // The page is tested first because the guard is one of its members. An outdated load leaves
    // _serverLoading alone: the flag now belongs to the newer load.
    if (!self || !_serverAnswers.isLatest(ticket)) co_return;
    _serverLoading = false;
    if (!answer) {
        // Both fields are set on a refused request; serverSection() asks for the forbidden state
        // first, so the error text and its retry button do not appear then.
        _serverForbidden = isForbidden(failure);
        // The lambda holds its own reference to the exception, which therefore outlives this
        // coroutine.
        _serverError = LiveText::wordedBy([failure] { return settingsHint(failure); });
        refreshCardSoon(Card::server);
        co_return;
    }
    // The answer is only parked here. fillWaitingServerAnswer() moves it into the fields later,
    // and saveServer() calls that itself before it reads them.
    _serverAnswer = std::move(*answer);
    refreshCardSoon(Card::llm);
    refreshCardSoon(Card::server);
    // A counter rather than a flag, since loads can overlap: two of them take it from 0 to 2, and
    // the first to finish leaves it at 1.
    ++_tlsLoads;
    std::optional<SystemTlsInfoResponse> tls;
    try {
        tls = co_await client->systemTlsInfo();
    } catch (...) {
        // The certificate line keeps what it showed.
    }
    if (!self) co_return;
    // Counted down before the ticket is looked at, so that an outdated or failed load does not
    // leave the count too high.
    --_tlsLoads;
    if (!tls || !_serverAnswers.isLatest(ticket)) co_return;
    _tlsInfo = std::move(tls);
    refreshTlsPart();
}

// The exchange empties the waiting answer as it takes it, so each answer is filled in once at
// most. A second call does nothing and cannot write over what the user has typed since.
void SettingsPage::fillWaitingServerAnswer() {
    if (std::optional<SystemSettingsResponse> answer = std::exchange(_serverAnswer, std::nullopt)) fillServerForm(*answer);
}

// Overwrites the controllers and switch flags of both the server and the LLM settings; any unsaved
// input in them is lost.
void SettingsPage::fillServerForm(const SystemSettingsResponse& answer) {
    const SystemSettings& s = answer.settings;
    // The proxy in use is kept apart from the proxy setting below: it feeds the status line, not
    // the input field.
    _activeProxy = answer.activeProxy;
    _httpPortCtrl.setText(QString::number(s.httpPort));
    _concurrencyCtrl.setText(QString::number(s.apiConcurrency));
    _hostnameCtrl.setText(s.hostname);
    _welcomeCtrl.setText(s.welcome);
    _proxyCtrl.setText(s.proxy);
    _proxyEnabled = !s.proxy.isEmpty();
    _httpsEnabled = s.httpsEnabled;
    _httpsPortCtrl.setText(QString::number(s.httpsPort));
    _llmOn = s.llm.enabled;
    _llmProvider = llmProviderOrCustom(s.llm.provider);
    _llmWebSearch = s.llm.webSearch;
    _llmKeyCtrl.setText(s.llm.apiKey);
    _llmBaseCtrl.setText(s.llm.baseUrl);
    _llmModelCtrl.setText(s.llm.model);
}

// Builds the card for one of four states, tested in this order: loading, forbidden, failed, ready.
// An error left from before therefore stays hidden while a new load runs.
QWidget* SettingsPage::serverSection() {
    SettingsCard card = settingsCard(t("settings.server"), QStringLiteral("serverCard"));
    // The former certificate part belongs to the form that this card replaces. Only serverForm()
    // sets the pointer again, so in the other states refreshTlsPart() finds null and returns.
    _tlsPart = nullptr;
    if (_serverLoading) {
        auto* bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("serverLoading"));
        // An empty range turns the bar into a busy indicator without a percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        card.column->addWidget(bar);
    } else if (_serverForbidden) {
        card.column->addWidget(settingsNote(t("settings.needAdmin"), QStringLiteral("serverForbidden")));
    } else if (_serverError) {
        card.column->addWidget(settingsDangerText(*_serverError, QStringLiteral("serverError")));
        card.column->addWidget(settingsButton(t("common.retry"), ui::NasButton::Variant::outlined, ui::NasIcon::none,
                                              QStringLiteral("serverRetry"), [this] { runDetached(loadServer()); }),
                               0, Qt::AlignLeft);
    } else {
        card.column->addWidget(serverForm());
    }
    return card.widget;
}

// Builds the form from the page's controllers and flags. The fields write back to those
// controllers, so the text typed so far survives each rebuild of the card.
QWidget* SettingsPage::serverForm() {
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("serverForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Rows of fixed-width fields and buttons go on to a second line in a narrow window.
    auto* ports = new ui::NasFlowLayout(12);
    ports->addWidget(settingsField(t("settings.port"), numberField(_httpPortCtrl, QStringLiteral("httpPortField")), std::nullopt, 150));
    ports->addWidget(settingsField(t("settings.concurrency"), numberField(_concurrencyCtrl, QStringLiteral("concurrencyField")),
                                   std::nullopt, 170));
    column->addLayout(ports);
    column->addWidget(settingsNote(t("settings.restartHint")));

    QLineEdit* hostname = settingsLineEdit(_hostnameCtrl, QStringLiteral("hostnameField"), 10);
    column->addWidget(settingsField(t("settings.hostname"), hostname, t("settings.hostnameHint")));
    QLineEdit* welcome = settingsLineEdit(_welcomeCtrl, QStringLiteral("welcomeField"), 100);
    column->addWidget(settingsField(t("settings.welcome"), welcome, t("settings.welcomeHint")));
    column->addWidget(new ui::NasDivider);

    auto* https = new SettingsSwitchTile(t("settings.https"), t("settings.httpsHint"), _httpsEnabled, [this](bool on) { setHttpsEnabled(on); });
    https->setObjectName(QStringLiteral("httpsSwitch"));
    column->addWidget(https);

    // Remembered so that refreshTlsPart() can exchange this part without rebuilding the form.
    _tlsPart = tlsPart();
    column->addWidget(_tlsPart);

    auto* proxy = new SettingsSwitchTile(t("settings.proxy"), t("settings.proxyHint"), _proxyEnabled, [this](bool on) { setProxyEnabled(on); });
    proxy->setObjectName(QStringLiteral("proxySwitch"));
    column->addWidget(proxy);
    // The address field exists only while the switch is on, but its text stays in _proxyCtrl:
    // switching off and on again brings it back.
    if (_proxyEnabled)
        column->addWidget(settingsField(QStringLiteral("http://127.0.0.1:7890"), settingsLineEdit(_proxyCtrl, QStringLiteral("proxyField"))));
    // Shows the proxy the server last reported as active, which can differ from the address in the
    // field until the settings are saved.
    const QString proxyLine = _activeProxy.isEmpty() ? t("settings.proxyOff")
                                                     : nas::tr(QStringLiteral("settings.proxyActive"), {{QStringLiteral("proxy"), _activeProxy}});
    column->addWidget(settingsNote(proxyLine, QStringLiteral("proxyLine")));

    // While a save runs the button gets an empty callback, which disables it and keeps a second
    // save from starting. saveServer() rebuilds the card before and after its request to bring
    // this about.
    ui::NasButton* save = settingsButton(t("common.save"), ui::NasButton::Variant::filled, ui::NasIcon::none, QStringLiteral("serverSave"),
                                         _savingServer ? std::function<void()>() : [this] { runDetached(saveServer()); });
    column->addWidget(save, 0, Qt::AlignLeft);
    return form;
}

// Reads only _tlsInfo and the HTTPS port controller, which is why it can be built again at any
// time on its own.
QWidget* SettingsPage::tlsPart() {
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("tlsPart"));
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // No certificate information yet, or none because its request failed, is treated like having
    // no certificate: the "none" line shows and the clear button is left out.
    const bool hasCert = _tlsInfo && _tlsInfo->hasCert;
    auto* tlsRow = new ui::NasFlowLayout(8);
    tlsRow->addWidget(settingsField(t("settings.httpsPort"), numberField(_httpsPortCtrl, QStringLiteral("httpsPortField")), std::nullopt, 150));
    QWidget* upload = settingsButton(t("settings.tlsCert"), ui::NasButton::Variant::text, ui::NasIcon::upload, QStringLiteral("tlsUpload"),
                                     [this] { runDetached(uploadTls()); });
    tlsRow->addWidget(upload);
    // The field beside it carries a caption on top, so aligning to the bottom puts the button
    // level with the input.
    tlsRow->setAlignment(upload, Qt::AlignBottom);
    if (hasCert) {
        QWidget* clear = settingsButton(t("settings.tlsClear"), ui::NasButton::Variant::text, ui::NasIcon::deleteIcon,
                                        QStringLiteral("tlsClear"), [this] { runDetached(clearTls()); });
        tlsRow->addWidget(clear);
        tlsRow->setAlignment(clear, Qt::AlignBottom);
    }
    column->addLayout(tlsRow);
    const QString certLine = hasCert ? nas::tr(QStringLiteral("settings.tlsSubject"), {{QStringLiteral("subject"), _tlsInfo->subject}}) +
                                           QLatin1Char('\n') +
                                           nas::tr(QStringLiteral("settings.tlsValid"),
                                              {{QStringLiteral("from"), _tlsInfo->validFrom}, {QStringLiteral("to"), _tlsInfo->validTo}})
                                     : t("settings.tlsNone");
    column->addWidget(settingsNote(certLine, QStringLiteral("tlsLine")));
    return part;
}

// Swaps the certificate part in place, so the other fields of the form keep their focus and
// cursor.
void SettingsPage::refreshTlsPart() {
    // A form still to be built shows the certificate as it is now; without a form there is nothing to show it in.
    if (std::ranges::find(_staleCards, Card::server) != _staleCards.end() || !_tlsPart) return;
    QWidget* next = tlsPart();
    // replaceWidget() hands back the old layout item, which the caller must delete. That frees
    // only the item; the old widget itself is discarded two steps further on.
    delete _tlsPart->parentWidget()->layout()->replaceWidget(_tlsPart, next);
    // A widget created under a parent already on screen starts out hidden.
    next->show();
    ui::discardWidget(_tlsPart);
    _tlsPart = next;
}

void SettingsPage::setProxyEnabled(bool on) {
    _proxyEnabled = on;
    // The address field comes and goes with the switch, so the card has to be rebuilt.
    refreshCard(Card::server);
}

// Nothing else in the card depends on this flag, so no rebuild is needed; it reaches the server
// with the next save.
void SettingsPage::setHttpsEnabled(bool on) { _httpsEnabled = on; }

// Sends the server and LLM settings together in one body, whichever of them was changed.
QCoro::Task<void> SettingsPage::saveServer() {
    QPointer<SettingsPage> self(this);
    // An answer still waiting must get into the fields first; otherwise the body would be made
    // from older contents and write those back to the server.
    fillWaitingServerAnswer();
    // Set before the refresh, since the rebuilt card reads it to disable the button.
    _savingServer = true;
    refreshCard(Card::server);
    // A QPointer, because the host could be destroyed while the request is under way.
    const QPointer<ui::NasSnackHost> host = snackHost();
    ServerSettingsForm form;
    form.httpPort = _httpPortCtrl.text();
    form.httpsPort = _httpsPortCtrl.text();
    form.httpsEnabled = _httpsEnabled;
    form.concurrency = _concurrencyCtrl.text();
    form.hostname = _hostnameCtrl.text();
    form.welcome = _welcomeCtrl.text();
    form.proxy = _proxyCtrl.text();
    form.proxyEnabled = _proxyEnabled;
    form.llmOn = _llmOn;
    form.llmProvider = _llmProvider;
    form.llmBaseUrl = _llmBaseCtrl.text();
    form.llmModel = _llmModelCtrl.text();
    form.llmKey = _llmKeyCtrl.text();
    form.llmWebSearch = _llmWebSearch;
    // The body is complete before the first await, so anything typed during the request is not
    // part of this save.
    const SystemSettingsBody body = serverSettingsBody(form);
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<SystemSettingsResponse> answer;
    std::exception_ptr failure;
    try {
        answer = co_await client->systemSettingsSet(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (answer) {
        // Only the proxy values are taken back from the answer; the other fields keep what the
        // user typed.
        _activeProxy = answer->activeProxy;
        _proxyCtrl.setText(answer->settings.proxy);
        ui::NasSnack::showOn(host, ui::translated("settings.saved"));
        // The welcome text and the host name show elsewhere (the home page's greeting): read them anew.
        runDetached(_session.loadServerInfo());
    } else {
        ui::NasSnack::showOn(host, LiveText::withFailure(QStringLiteral("common.saveFailed"), failure, settingsHint), {.error = true});
    }
    // Cleared after success and failure alike, so that the rebuilt button works again and a failed
    // save can be repeated with the same input.
    _savingServer = false;
    refreshCard(Card::server);
}

// Asks for the certificate, then for its key, and sends both in one request. Cancelling either
// dialog ends the upload without a message and before anything is sent.
QCoro::Task<void> SettingsPage::uploadTls() {
    QPointer<SettingsPage> self(this);
    // Named lists: a braced temporary inside a co_await expression is destroyed twice by GCC 12.
    const QStringList certTypes{QStringLiteral("pem"), QStringLiteral("crt"), QStringLiteral("cer")};
    const QString certPath = co_await pickOne(this, QStringLiteral("cert"), certTypes);
    if (!self || certPath.isEmpty()) co_return;
    const QStringList keyTypes{QStringLiteral("pem"), QStringLiteral("key")};
    const QString keyPath = co_await pickOne(this, QStringLiteral("key"), keyTypes);
    if (!self || keyPath.isEmpty()) co_return;
    const QPointer<ui::NasSnackHost> host = snackHost();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<SystemTlsInfoResponse> answer;
    std::exception_ptr failure;
    try {
        // The files are read inside the try block, so an unreadable file is reported the same way
        // as a failed request.
        SystemTlsUploadBody body;
        body.cert = readUtf8File(certPath);
        body.key = readUtf8File(keyPath);
        answer = co_await client->systemTlsUpload(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!answer) {
        ui::NasSnack::showOn(host, LiveText::withFailure(QStringLiteral("common.saveFailed"), failure, settingsHint), {.error = true});
        co_return;
    }
    _httpsPortCtrl.setText(QString::number(answer->port));
    // Stored before the refresh, because tlsPart() builds its line and the clear button from
    // _tlsInfo.
    _tlsInfo = std::move(answer);
    refreshTlsPart();
    ui::NasSnack::showOn(host, ui::translated("settings.tlsUploaded"));
}

QCoro::Task<void> SettingsPage::clearTls() {
    QPointer<SettingsPage> self(this);
    const QPointer<ui::NasSnackHost> host = snackHost();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        co_await client->systemTlsClear();
        // The state after clearing is fetched from the server rather than assumed.
        SystemTlsInfoResponse info = co_await client->systemTlsInfo();
        if (!self) co_return;
        _tlsInfo = std::move(info);
        refreshTlsPart();
    } catch (...) {
        // Uses nothing but the local host pointer, so this path needs no check that the page still
        // exists.
        ui::NasSnack::showOn(host, LiveText(std::current_exception()), {.error = true});
    }
}

QWidget* SettingsPage::connectionSection() {
    SettingsCard card = settingsCard(t("ui.settings.he700d5"), QStringLiteral("connectionCard"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    QLineEdit* url = settingsLineEdit(_baseUrlCtrl, QStringLiteral("baseUrlField"));
    // Enter in the field and the button beside it start the same action.
    connect(url, &QLineEdit::returnPressed, this, [this] { runDetached(saveBaseUrl()); });
    row->addWidget(settingsField(t("ui.settings.010"), url), 1);
    row->addWidget(settingsButton(t("ui.settings.011"), ui::NasButton::Variant::filled, ui::NasIcon::none, QStringLiteral("baseUrlSave"),
                                  [this] { runDetached(saveBaseUrl()); }),
                   0, Qt::AlignBottom);
    card.column->addLayout(row);
    const QString name = _session.userName().value_or(t("settings.notLoggedIn"));
    auto* account = settingsCaption(nas::tr(QStringLiteral("settings.account"), {{QStringLiteral("name"), name}}));
    account->setObjectName(QStringLiteral("accountLine"));
    card.column->addWidget(account);
    return card.widget;
}

// Ends in one of three ways: a message about an invalid address, a quiet change of address on the
// same server, or, after a confirmation, a sign-out and a move to another server.
QCoro::Task<void> SettingsPage::saveBaseUrl() {
    QPointer<SettingsPage> self(this);
    const QString typed = _baseUrlCtrl.text().trimmed();
    if (typed.isEmpty()) co_return;
    const QPointer<ui::NasSnackHost> host = snackHost();
    // Strict mode refuses a malformed address, where the default mode would try to repair it.
    const QUrl url(typed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        ui::NasSnack::showOn(host, ui::translated("settings.urlInvalid"), {.error = true});
        co_return;
    }
    // A local reference, because the page may be gone after the awaits below and _session could
    // then no longer be reached through it. The session itself has to outlive the page.
    ApiSession& session = _session;
    if (sameOrigin(url, QUrl(session.baseUrl()))) {
        // The same server: the session, its token and its user stay.
        session.configure(typed);
        // Shows the address as the session holds it, which need not be what was typed.
        _baseUrlCtrl.setText(session.baseUrl());
        ui::NasSnack::showOn(host, ui::translated(QStringLiteral("settings.switched"), {{QStringLiteral("url"), session.baseUrl()}}));
        co_return;
    }
    // Another server must never see this server's token: sign out first, then sign in there.
    const QString question = nas::tr(QStringLiteral("settings.switchConfirm"), {{QStringLiteral("url"), typed}});
    const bool yes = co_await confirm(QStringLiteral("settings.switchTitle"), question, QStringLiteral("ui.settings.011"));
    // Nothing has been changed up to here, so declining leaves the session and the stored address
    // as they were.
    if (!yes || !self) co_return;
    SettingsStore& settings = _settings;
    // The sign-in page that follows the sign-out offers this address.
    const QString key = QStringLiteral("auth.server");
    const QString offered = typed.endsWith(QLatin1Char('/')) ? typed.chopped(1) : typed;
    // Awaited before the sign-out, so that the address is written by the time the sign-in page
    // wants it.
    co_await settings.setString(key, offered);
    try {
        co_await session.logout();
    } catch (...) {
        // Signed out all the same; what failed was forgetting the saved sign-in.
    }
    // Comes after logout(), which must still deal with the old server. The page may no longer
    // exist, so only locals are used from the sign-out on.
    session.configure(typed);
}

}  // namespace nas
