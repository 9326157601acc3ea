/*
 * Builds the dialogs for adding a tracker site and for replacing a site's token, and sends what
 * they hold through the controller. In the add dialog the line edits are found again by object
 * name, form() gathers them with the switches and the mode into a SiteForm, and save() sends its
 * map only when problemKey() finds nothing. showAuthMode() makes the mode row anew on a change of
 * mode or language and then has fitForm() adapt the height. Both save() coroutines can outlive
 * their dialog, which deletes itself on close, so they hold a QPointer to it and test it after the
 * wait.
 */
#include "features/discover/pt/pt_site_dialogs.h"

#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_view_parts.h"
#include "features/discover/header/discover_chips.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_dialog_scroll.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace nas::discover {

namespace {

constexpr int kFormWidth = 560;

// The whole number in `text`, or `fallback` when the text is empty, not a number or too large for
// 64 bits. Spaces around it are dropped: " 5 " gives 5, while "5s" with the fallback 20000 gives
// 20000.
qint64 wholeOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

// The object name is what AddSiteDialog::field() searches for later, so it must match the name
// asked for there. The hints only steer on-screen keyboards; other characters can still be typed
// or pasted, so wholeOr() and problemKey() have to cope with any text.
QLineEdit* addField(QFormLayout* form, const char* name, const char* labelKey, Qt::InputMethodHints hints, const QString& start = {}) {
    auto* edit = new QLineEdit(start);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setInputMethodHints(hints);
    auto* label = new QLabel;
    ui::keepText(label, discoverText(QString::fromLatin1(labelKey)));
    form->addRow(label, edit);
    return edit;
}

// A secret entry: hidden input and no text prediction or smart punctuation.
void makeSecret(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    // The flags are added to those the edit already has, so hints given earlier stay in force.
    edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

}  // namespace

Json SiteForm::toSiteMap() const {
    // Decides which credential is sent: with "api" the cookie goes out as an empty text, with any
    // other mode the token does, even when both were filled in.
    const bool api = authMode == QLatin1String("api");
    return Json{{"name", name.trimmed().toStdString()},
                {"api_base_url", apiBaseUrl.trimmed().toStdString()},
                {"priority", wholeOr(priority, 0)},
                {"timeout_ms", wholeOr(timeoutMs, 20000)},
                {"auth_mode", authMode.toStdString()},
                {"token", api ? token.trimmed().toStdString() : std::string()},
                {"cookie", api ? std::string() : cookie.trimmed().toStdString()},
                {"user_agent", userAgent.trimmed().toStdString()},
                {"option_rate_limit", rateLimit},
                {"option_proxy", proxy},
                {"option_browser_emulation", browserEmulation}};
}

QString SiteForm::problemKey() const {
    if (name.trimmed().isEmpty()) return QStringLiteral("discover_site_name_required");
    static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    if (!scheme.match(apiBaseUrl.trimmed()).hasMatch()) return QStringLiteral("discover_site_api_invalid");
    return QString();
}

AddSiteDialog::AddSiteDialog(DiscoverController& controller, QWidget* parent)
    : NasTitledDialog(discoverText(QStringLiteral("discover_pt_add_site")), parent), _controller(&controller) {
    setObjectName("addSiteDialog");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* form = new QFormLayout;
    column->addLayout(form);
    addField(form, "name", "discover_site_name", Qt::ImhNone);
    addField(form, "api", "discover_site_api", Qt::ImhUrlCharactersOnly, kDefaultApiBaseUrl);
    addField(form, "priority", "discover_site_priority", Qt::ImhDigitsOnly, QStringLiteral("0"));
    addField(form, "timeout", "discover_site_timeout", Qt::ImhDigitsOnly, QStringLiteral("20000"));

    _authRow = new QWidget;
    new QHBoxLayout(_authRow);
    _authRow->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_authRow);
    _token = new QLineEdit;
    _token->setObjectName("token");
    makeSecret(_token);
    ui::keepPlaceholder(_token, discoverText(QStringLiteral("discover_site_token")));
    column->addWidget(_token);
    _cookie = new QPlainTextEdit;
    _cookie->setObjectName("cookie");
    ui::showTranslated(_cookie, discoverText(QStringLiteral("discover_site_cookie_hint")),
                       [cookie = _cookie](const QString& hint) { cookie->setPlaceholderText(hint); });
    // Three text lines of the current font and 12 px around them: a line spacing of 18 px gives 66
    // px.
    _cookie->setFixedHeight(_cookie->fontMetrics().lineSpacing() * 3 + 12);
    column->addWidget(_cookie);

    auto* more = new QFormLayout;
    column->addLayout(more);
    addField(more, "ua", "discover_site_ua", Qt::ImhNone);
    // Each switch starts from its flag and writes back into it, so form() reads the members
    // without asking the switches. The flag must be a member and not a local, because the callback
    // uses its address long after the constructor has returned.
    const auto switchRow = [&](const char* key, bool* flag) {
        auto* row = new QHBoxLayout;
        auto* label = ui::kept(new QLabel, discoverText(QString::fromLatin1(key)));
        QFont f = label->font();
        f.setPointSizeF(10);
        label->setFont(f);
        row->addWidget(label, 1);
        row->addWidget(new ui::NasSwitch(*flag, [flag](bool on) { *flag = on; }));
        column->addLayout(row);
    };
    switchRow("discover_site_rate_limit", &_rateLimit);
    switchRow("discover_site_proxy", &_proxy);
    switchRow("discover_site_browser", &_browser);
    // Every field in view as far as the window's height allows; only the rest scrolls.
    auto* scroll = new ui::NasDialogScroll(content);
    scroll->setWantedWidth(kFormWidth);
    // The body is set before showAuthMode() runs below, because fitForm() looks for the scroll
    // area among the dialog's children.
    setBody(scroll);

    actions()->addWidget(ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }),
                                  discoverText(QStringLiteral("cancel"))));
    auto* saveButton = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { runDetached(save()); }),
                                discoverText(QStringLiteral("discover_save")));
    saveButton->setObjectName("addSiteSave");
    actions()->addWidget(saveButton);
    // The first fill of the mode row; it needs _authRow, _token and _cookie, which are all made
    // above.
    showAuthMode();
    // Once shown and laid out at its width, it takes the height its form then asks for (the first fit measures the
    // form before its rows have their width and falls short by a row).
    QTimer::singleShot(0, this, [this] { fitForm(); });
    // The mode's caption and chips are made again in the new language; the chosen mode stays.
    ui::onLanguageChange(this, [this] { showAuthMode(); });
}

// Null for a name that no line edit in the dialog has. form() uses the results unchecked, so its
// names and those given to addField() must stay in step.
QLineEdit* AddSiteDialog::field(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

SiteForm AddSiteDialog::form() const {
    SiteForm f;
    f.name = field("name")->text();
    f.apiBaseUrl = field("api")->text();
    f.priority = field("priority")->text();
    f.timeoutMs = field("timeout")->text();
    f.userAgent = field("ua")->text();
    f.token = _token->text();
    f.cookie = _cookie->toPlainText();
    f.authMode = _authMode;
    f.rateLimit = _rateLimit;
    f.proxy = _proxy;
    f.browserEmulation = _browser;
    return f;
}

void AddSiteDialog::setAuthMode(const QString& mode) {
    // Choosing the mode already in force leaves the row and its chips as they are.
    if (mode == _authMode) return;
    _authMode = mode;
    showAuthMode();
}

void AddSiteDialog::showAuthMode() {
    // Both texts stay while the mode changes; only the shown one is sent.
    QLayout* row = _authRow->layout();
    // The row is filled again from nothing, so both chip pointers are set anew below and an
    // earlier one must not be kept across a change of mode or language.
    ui::discardLayoutItems(row);
    row->addWidget(new QLabel(dtr("discover_site_auth_mode") + captionColon()));
    _apiChip = new DiscoverPill(dtr("discover_site_auth_api"), {_authMode == QLatin1String("api"), true, ui::NasIcon::none},
                                [this] { setAuthMode(QStringLiteral("api")); });
    _cookieChip = new DiscoverPill(dtr("discover_site_auth_cookie"), {_authMode == QLatin1String("cookie"), true, ui::NasIcon::none},
                                   [this] { setAuthMode(QStringLiteral("cookie")); });
    row->addWidget(_apiChip);
    row->addWidget(_cookieChip);
    static_cast<QHBoxLayout*>(row)->addStretch(1);
    _token->setVisible(_authMode == QLatin1String("api"));
    _cookie->setVisible(_authMode == QLatin1String("cookie"));
    // The cookie's three lines make the form taller: the dialog grows to show it whole where the window has room.
    fitForm();
}

void AddSiteDialog::fitForm() {
    // The form's scroll area is asked again for its height (its layout keeps what it asked before the form's rows
    // were polished, a row short).
    if (QWidget* scrolled = findChild<ui::NasDialogScroll*>()) scrolled->updateGeometry();
    refit();
}

QCoro::Task<void> AddSiteDialog::save() {
    // A second click while the first request is under way would send the site twice, so it ends
    // here.
    if (_saving || !_controller) co_return;
    // The form is copied before the wait, so typing during the request does not change what is
    // sent.
    const SiteForm f = form();
    if (const QString problem = f.problemKey(); !problem.isEmpty()) {
        ui::NasSnack::show(this, discoverText(problem), true);
        co_return;
    }
    QPointer<AddSiteDialog> self(this);
    _saving = true;
    const LiveText failure = co_await _controller->addSite(f.toSiteMap());
    // The dialog may have been deleted or cancelled during the request; then neither accept() nor
    // a message is due.
    if (!self || !isVisible()) co_return;
    _saving = false;
    // No failure text means that the site was added. Otherwise the dialog stays open with its
    // entries, and with _saving cleared the user can try again.
    if (!failure) {
        accept();
        co_return;
    }
    ui::NasSnack::show(this, failure, true);
}

// The site is held as the dialog's own copy, so it does not depend on the controller's list, which
// may be loaded again while the dialog is open.
SetTokenDialog::SetTokenDialog(DiscoverController& controller, Json site, QWidget* parent)
    : NasTitledDialog(discoverText(QStringLiteral("discover_site_token")), parent), _controller(&controller), _site(std::move(site)) {
    setObjectName("setTokenDialog");
    setAttribute(Qt::WA_DeleteOnClose);
    _token = new QLineEdit;
    makeSecret(_token);
    ui::keepPlaceholder(_token, discoverText(QStringLiteral("discover_site_token_hint")));
    _token->setMinimumWidth(bodyWidthFor(parent, 360));
    setBody(_token);
    actions()->addWidget(ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }),
                                  discoverText(QStringLiteral("cancel"))));
    auto* saveButton = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { runDetached(save()); }),
                                discoverText(QStringLiteral("discover_save")));
    saveButton->setObjectName("setTokenSave");
    actions()->addWidget(saveButton);
}

QCoro::Task<void> SetTokenDialog::save() {
    QPointer<SetTokenDialog> self(this);
    // A row without an id, or a controller that is gone, skips the request and goes straight to
    // closing.
    const auto id = rowId(_site);
    if (id && _controller) {
        // A failure is told on the parent widget, since this dialog closes right afterwards.
        const bool saved = co_await _controller->saveSiteToken(*id, _token->text().trimmed());
        if (!self) co_return;
        // A failed save keeps the dialog's promise to close; the site card still shows the stored state.
        if (!saved) ui::NasSnack::show(parentWidget(), discoverText(QStringLiteral("discover_save_failed")), true);
    }
    // If it was cancelled during the request, the dialog is already hidden and is not accepted on
    // top of that.
    if (self && isVisible()) accept();
}

}  // namespace nas::discover

#include "moc_pt_site_dialogs.cpp"
