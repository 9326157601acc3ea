/*
 * Builds the Last.fm settings page from three parts, namely an introduction, the credentials and
 * the account with its callback address, and keeps it in line with a shared controller. Typed text
 * goes into the controller at every change, and buttons start controller operations as detached
 * coroutines. Those report back through changed(), which makes refresh() copy the controller's
 * state into the badges, buttons and messages. The blocks must be built before the first
 * refresh(), because it uses the widgets they store. Fixed texts are registered once with their
 * keys, while texts that depend on state are worded again by refresh(), which also runs on a
 * language change.
 */
#include "features/music/shell/lastfm_setting/view/music_lastfm_settings_view.h"

#include "core/platform/native_dialogs.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/lastfm_setting/controller/music_lastfm_settings_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace nas::music {
namespace {

using nas::music::text;

using Op = MusicLastfmSettingsController::Operation;

// Goes through the controller's run(), which holds a shared reference, so closing the page during
// a request does not destroy the controller under the running coroutine.
void runOn(const std::shared_ptr<MusicLastfmSettingsController>& ctrl, Op op) { runDetached(MusicLastfmSettingsController::run(ctrl, op)); }

// A full-width box on the low container colour with a thin border.
class Card final : public QWidget {
public:
    Card() {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(10);
    }
    // The cast relies on the constructor having installed a QVBoxLayout; giving a card another
    // kind of layout would make it invalid.
    QVBoxLayout* column() const { return static_cast<QVBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
        painter.setPen(QPen(colors.outlineVariantResolved(), 0.6));
        // A scheme that defines no low container colour falls back to the plain surface colour.
        painter.setBrush(colors.surfaceContainerLow.isValid() ? colors.surfaceContainerLow : colors.surface);
        // The half-pixel inset keeps the antialiased border inside the widget: a card 100 wide is
        // outlined from 0.5 to 99.5 instead of having its edge cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

QLabel* badge() {
    auto* label = new QLabel;
    ui::usePlainText(label);
    label->setContentsMargins(8, 2, 8, 2);
    return label;
}

// Called again at each refresh with the current state. The style callback captures the active flag
// by value and takes its colours from the theme it is given, so it depends on no local of this
// call.
void setBadge(QLabel* label, const QString& value, bool active) {
    label->setText(value);
    ui::followSchemeSheet(label, [active](const ui::NasTheme& theme) {
        const ui::NasColorScheme& colors = theme.colors;
        QColor back = active ? colors.primary : colors.onSurface;
        back.setAlphaF(active ? 0.12 : 0.06);
        const QColor fore = active ? colors.primary : colors.onSurfaceVariantOrOnSurface();
        // HexArgb writes the alpha into the colour name; the default format would drop it and turn
        // the faint tint into a solid background.
        return QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; font-size: 11px; }").arg(back.name(QColor::HexArgb), fore.name(QColor::HexArgb));
    });
}

// The row has no parent yet, so the caller has to add it to a layout, which then takes it over.
// The trailing stretch keeps title and badge together at the left.
QHBoxLayout* headed(const char* titleKey, QLabel* badgeLabel) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::DemiBold, ui::NasTextColor::onSurface()), textOf(titleKey)));
    if (badgeLabel) row->addWidget(badgeLabel);
    row->addStretch();
    return row;
}

QLabel* note(const char* key, int size = 12) {
    auto* label = new QLabel;
    ui::keepText(label, textOf(key));
    ui::usePlainText(label);
    label->setWordWrap(true);
    // Sized in pixels on a copy of the label's own font, so family and weight stay as they were.
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLineEdit* field(const char* hint, bool secret) {
    auto* edit = new QLineEdit;
    ui::keepPlaceholder(edit, textOf(hint));
    if (secret) edit->setEchoMode(QLineEdit::Password);
    // Prediction and automatic capitals would alter a pasted or typed key. The secret is also
    // marked as sensitive, which asks input methods not to store it.
    edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | (secret ? Qt::ImhSensitiveData : Qt::ImhNone));
    edit->setClearButtonEnabled(false);
    return edit;
}

}  // namespace

MusicLastfmSettingsView::MusicLastfmSettingsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicLastfmSettings"));
    // Has to come before the blocks are built: their button and return-key handlers copy this
    // shared pointer at that moment and would otherwise hold null.
    _ctrl = MusicRegistry::instance().put(std::make_shared<MusicLastfmSettingsController>());

    auto* scroll = new QScrollArea;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 120);  // room for the player dock below
    column->setSpacing(14);
    column->addWidget(ui::kept(ui::makeLabel(QString(), 20, QFont::Bold, ui::NasTextColor::onSurface()), textOf("music_lastfm_title")));
    column->addWidget(_introBlock());
    column->addWidget(_credentialBlock());
    column->addWidget(_accountBlock());
    column->addWidget(note("music_lastfm_cache_hint", 11));
    column->addStretch();
    ui::makeTransparentScroll(scroll, body);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The signals are connected before onInit() starts the first reload, so none of its updates is
    // missed.
    connect(_ctrl.get(), &MusicLastfmSettingsController::changed, this, &MusicLastfmSettingsView::refresh);
    ui::onLanguageChange(this, [this] { refresh(); });
    // The controller has already emptied its own copies when this arrives. Clearing the fields
    // triggers textChanged, which merely writes the same empty text back.
    connect(_ctrl.get(), &MusicLastfmSettingsController::inputsCleared, this, [this] {
        _keyField->clear();
        _secretField->clear();
    });
    // Shows the controller's present state at once, which for a new one means not configured and
    // not linked, until the reload brings the server's answer.
    refresh();
    _ctrl->onInit();
}

MusicLastfmSettingsView::~MusicLastfmSettingsView() {
    // A running operation can keep the controller alive beyond this page. QObject would drop the
    // connections only in its own destructor, after this class's members are gone, so they are cut
    // here first.
    disconnect(_ctrl.get(), nullptr, this, nullptr);
    // Another page may have registered its own controller in the meantime; comparing the pointers
    // keeps this one from removing it.
    if (MusicRegistry::instance().find<MusicLastfmSettingsController>() == _ctrl)
        MusicRegistry::instance().remove<MusicLastfmSettingsController>({}, true);
}

QWidget* MusicLastfmSettingsView::_introBlock() {
    auto* card = new Card;
    card->column()->addWidget(note("music_lastfm_desc", 13));
    card->column()->addWidget(note("music_lastfm_apply_prefix"));
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(new ui::NasIconView(ui::NasIcon::openInNew, 16, ui::NasTextColor::primary()));
    // The button shows the address without its scheme, while _openApplyPage() opens the full
    // constant.
    auto* open = new ui::NasButton(QString::fromLatin1(kApplyPage).remove(QStringLiteral("https://")), ui::NasButton::Variant::text,
                                   [this] { _openApplyPage(); });
    open->setObjectName(QStringLiteral("musicLastfmApplyLink"));
    linkRow->addWidget(open);
    linkRow->addStretch();
    card->column()->addLayout(linkRow);
    return card;
}

QWidget* MusicLastfmSettingsView::_credentialBlock() {
    auto* card = new Card;
    QVBoxLayout* column = card->column();
    _keyBadge = badge();
    column->addLayout(headed("music_lastfm_key_label", _keyBadge));
    _keyField = field("music_lastfm_key_placeholder", false);
    _keyField->setObjectName(QStringLiteral("musicLastfmKey"));
    // The controller's copy is what save() reads, so the field has to pass on each change and not
    // just the finished text.
    connect(_keyField, &QLineEdit::textChanged, this, [this](const QString& t) { _ctrl->setKeyInput(t); });
    column->addWidget(_keyField);
    _secretBadge = badge();
    column->addLayout(headed("music_lastfm_secret_label", _secretBadge));
    _secretField = field("music_lastfm_secret_placeholder", true);
    _secretField->setObjectName(QStringLiteral("musicLastfmSecret"));
    connect(_secretField, &QLineEdit::textChanged, this, [this](const QString& t) { _ctrl->setSecretInput(t); });
    // The return key bypasses the disabled state of the save button; save() itself ignores the
    // call while another save is running.
    connect(_secretField, &QLineEdit::returnPressed, this, [ctrl = _ctrl] { runOn(ctrl, &MusicLastfmSettingsController::save); });
    column->addWidget(_secretField);

    // Makes a button from a text key, an object name and the operation it starts. The click
    // handler owns its own copy of the shared controller, so only the helper itself needs this.
    const auto button = [this](const char* label, const char* name, ui::NasButton::Variant variant, Op op) {
        auto* b = ui::kept(new ui::NasButton(QString(), variant, [ctrl = _ctrl, op] { runOn(ctrl, op); }), textOf(label));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto* buttonRow = new QWidget;
    auto* buttons = new ui::NasFlowLayout(8, buttonRow);
    _save = button("music_lastfm_save", "musicLastfmSave", ui::NasButton::Variant::filled, &MusicLastfmSettingsController::save);
    _test = button("music_lastfm_test", "musicLastfmTest", ui::NasButton::Variant::outlined, &MusicLastfmSettingsController::test);
    _clearCredentials = button("music_lastfm_clear_credentials", "musicLastfmClearCredentials", ui::NasButton::Variant::outlined,
                               &MusicLastfmSettingsController::clearCredentials);
    buttons->addWidget(_save);
    buttons->addWidget(_test);
    buttons->addWidget(_clearCredentials);
    // Not kept in a member, because refresh() never changes it: clearing the cache has no busy
    // flag.
    buttons->addWidget(button("music_lastfm_clear_cache", "musicLastfmClearCache", ui::NasButton::Variant::outlined,
                              &MusicLastfmSettingsController::clearCache));
    column->addWidget(buttonRow);

    _testRow = new QWidget;
    auto* testLine = new QHBoxLayout(_testRow);
    testLine->setContentsMargins(0, 0, 0, 0);
    _testIcon = new ui::NasIconView(ui::NasIcon::checkCircle, 16);
    _testMessage = new QLabel;
    _testMessage->setObjectName(QStringLiteral("musicLastfmTestMessage"));
    ui::usePlainText(_testMessage);
    _testMessage->setWordWrap(true);
    // Top alignment keeps the icon beside the first line when a long message wraps.
    testLine->addWidget(_testIcon, 0, Qt::AlignTop);
    testLine->addWidget(_testMessage, 1);
    column->addWidget(_testRow);
    return card;
}

// Creates the link, complete and unlink buttons together and leaves it to refresh() to show those
// that fit the account: linked shows unlink, not linked shows link, and a pending token adds
// complete with its hint.
QWidget* MusicLastfmSettingsView::_accountBlock() {
    auto* card = new Card;
    QVBoxLayout* column = card->column();
    _accountBadge = badge();
    _accountBadge->setObjectName(QStringLiteral("musicLastfmAccountBadge"));
    column->addLayout(headed("music_lastfm_account_title", _accountBadge));
    column->addWidget(note("music_lastfm_account_desc"));
    const auto button = [this](const char* label, const char* name, Op op) {
        auto* b = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, [ctrl = _ctrl, op] { runOn(ctrl, op); }), textOf(label));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto* buttonRow = new QWidget;
    auto* buttons = new ui::NasFlowLayout(8, buttonRow);
    _link = button("music_lastfm_bind", "musicLastfmLink", &MusicLastfmSettingsController::link);
    _complete = button("music_lastfm_complete_link", "musicLastfmCompleteLink", &MusicLastfmSettingsController::completeLink);
    _unlink = button("music_lastfm_unlink", "musicLastfmUnlink", &MusicLastfmSettingsController::unlink);
    buttons->addWidget(_link);
    buttons->addWidget(_complete);
    buttons->addWidget(_unlink);
    // Reloading does more than read the configuration again: for an account that is not linked, it
    // also asks the service to resume a link, so a link can show up here without the complete
    // button.
    buttons->addWidget(button("music_lastfm_refresh", "musicLastfmRefresh", &MusicLastfmSettingsController::reload));
    column->addWidget(buttonRow);
    _completeHint = note("music_lastfm_complete_hint");
    column->addWidget(_completeHint);
    column->addWidget(_callbackBlock());
    return card;
}

QWidget* MusicLastfmSettingsView::_callbackBlock() {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 0);
    column->addWidget(ui::kept(ui::makeLabel(QString(), 13, QFont::Medium, ui::NasTextColor::onSurface()), textOf("music_lastfm_callback_title")));
    auto* row = new QHBoxLayout;
    _callback = new QLabel;
    _callback->setObjectName(QStringLiteral("musicLastfmCallback"));
    ui::usePlainText(_callback);
    _callback->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _callback->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    _callback->setContentsMargins(8, 6, 8, 6);
    // A long address wraps anywhere rather than widening the page.
    _callback->setWordWrap(true);
    // The ignored width hint stops the address from setting the page's minimum width; the stretch
    // factor below then gives the label what the copy button leaves.
    _callback->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui::followSchemeSheet(_callback, [](const ui::NasTheme& theme) {
        return QStringLiteral("QLabel { border: 1px solid %1; border-radius: 6px; }").arg(theme.colors.outlineVariantResolved().name(QColor::HexArgb));
    });
    row->addWidget(_callback, 1);
    // The address is worked out at the click and not taken from the label, so a base address that
    // changed since the last refresh is copied in its current form.
    auto* copy = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] {
        nativeDialogs().setClipboardText(_callbackUrl());
        ToastUtil::show(textOf("music_lastfm_copied"));
    }), textOf("music_lastfm_copy"));
    copy->setObjectName(QStringLiteral("musicLastfmCopyCallback"));
    copy->setLeadingIcon(ui::NasIcon::copy);
    row->addWidget(copy);
    column->addLayout(row);
    column->addWidget(note("music_lastfm_callback_auto", 11));
    return block;
}

// Rewrites the state-dependent widgets from the controller, so it can run any number of times in
// any state. It never touches the two input fields, so an update that arrives during typing does
// not overwrite the text.
void MusicLastfmSettingsView::refresh() {
    const MusicLastfmSettingsController& c = *_ctrl;
    const LastfmConfig& config = c.config();
    setBadge(_keyBadge,
             config.configured ? CompatTrParams::trParams(QStringLiteral("music_lastfm_key_masked"), {{QStringLiteral("key"), config.apiKeyMasked}})
                               : text("music_lastfm_not_configured"),
             config.configured);
    // Without a stored secret the badge is hidden and keeps its old text, which is why the wording
    // is set only when it is shown.
    _secretBadge->setVisible(config.secretConfigured);
    if (config.secretConfigured) setBadge(_secretBadge, text("music_lastfm_secret_configured"), true);
    const QString name = config.username.trimmed();
    setBadge(_accountBadge,
             config.linked ? CompatTrParams::trParams(QStringLiteral("music_lastfm_linked_as"), {{QStringLiteral("name"), name.isEmpty() ? QStringLiteral("-") : name}})
                           : text("music_lastfm_not_linked"),
             config.linked);

    _save->setEnabled(!c.isSaving());
    _clearCredentials->setEnabled(!c.isSaving());
    _test->setEnabled(!c.isTesting());
    _test->setText(text(c.isTesting() ? "music_lastfm_testing" : "music_lastfm_test"));
    // Starting a test drops the old message, so the row disappears while the test runs and returns
    // with the new result.
    _testRow->setVisible(!c.testMessage().isEmpty());
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    // The success flag means something only together with a message; before the first test it is
    // false, but the row is hidden then.
    const QColor tone = c.testOk() ? colors.primary : colors.error;
    _testIcon->setIcon(c.testOk() ? ui::NasIcon::checkCircle : ui::NasIcon::errorOutline);
    _testIcon->setColor(tone);
    _testMessage->setText(c.testMessage());
    ui::followSchemeSheet(_testMessage, [ok = c.testOk()](const ui::NasTheme& theme) {
        return QStringLiteral("QLabel { color: %1; }").arg((ok ? theme.colors.primary : theme.colors.error).name(QColor::HexArgb));
    });

    // The token alone is not enough: a reload can find the account linked while the controller
    // still holds a token, and completing must not be offered then.
    const bool pending = !config.linked && !c.pendingToken().isEmpty();
    _link->setVisible(!config.linked);
    _link->setEnabled(!c.isLinking());
    _link->setText(text(c.isLinking() ? "music_lastfm_binding" : "music_lastfm_bind"));
    _complete->setVisible(pending);
    _complete->setEnabled(!c.isLinking());
    _unlink->setVisible(config.linked);
    _completeHint->setVisible(pending);
    _callback->setText(_callbackUrl());
}

QString MusicLastfmSettingsView::_callbackUrl() const {
    // The desktop client runs from no web address, so it has no page origin of its own.
    const QString base = _pickBase(musicBaseUrl().trimmed(), QString());
    // All trailing slashes go, so a base ending in "//" loses both before the path is appended. An
    // empty base leaves just the path.
    QString trimmed = base;
    while (trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    return trimmed + QString::fromLatin1(kCallbackPath);
}

// Prefers the session's address and falls back to the page origin when the session has none, or
// when only the session's address is loopback and so of no use to other machines. With the empty
// origin passed here, a loopback session address is kept, because an empty origin counts as
// loopback too.
QString MusicLastfmSettingsView::_pickBase(const QString& sessionBase, const QString& pageOrigin) {
    if (sessionBase.isEmpty()) return pageOrigin;
    if (_isLoopback(sessionBase) && !_isLoopback(pageOrigin)) return pageOrigin;
    return sessionBase;
}

bool MusicLastfmSettingsView::_isLoopback(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString host = url.isValid() ? url.host() : QString();
    // Text that does not parse or has no host counts as loopback, so it is never preferred over
    // the session's address. This covers an empty string and an address written without a scheme.
    if (host.isEmpty()) return true;
    // QUrl returns an IPv6 host without its square brackets, so the bare form is the one to
    // compare.
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

void MusicLastfmSettingsView::_openApplyPage() {
    const QUrl page(QString::fromLatin1(kApplyPage));
    // When the system cannot open the page, the address goes to the clipboard and a toast says so,
    // leaving the user a way to reach it.
    if (nativeDialogs().openUrl(page)) return;
    nativeDialogs().setClipboardText(page.toString());
    ToastUtil::show(textOf("music_lastfm_copied"));
}

}  // namespace nas::music
