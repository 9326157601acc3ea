/*
 * Draws the two-factor tab of a user and runs the dialog that switches two-factor sign-in on. The
 * server's set-up answer is read into a secret and a link, the form shows both with a QR code when
 * the link can be encoded, and the typed code goes to the caller's send function. A refusal comes
 * back as a text that the form displays while the dialog waits for another try. An accepted code
 * is recorded in a flag shared by the submitting coroutine and the one awaiting the dialog, and
 * that flag becomes the result.
 */
#include "features/accounts/two_factor_tab.h"

#include "features/accounts/account_widgets.h"
#include "features/accounts/qr_code_view.h"
#include "nas_core/api/errors.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace nas {
namespace {

// The key goes into the error text, so a number under "secret" is reported as "secret: expected
// text, got" followed by the type found. Null is tested before the type check, because it counts
// as empty here and not as a wrong type.
QString setupText(const Json& answer, const char* key) {
    const auto it = answer.find(key);
    if (it == answer.end() || it->is_null()) return {};
    if (!it->is_string()) throw RecordTypeError(QStringLiteral("%1: expected text, got %2").arg(QLatin1String(key), QLatin1String(jsonTypeName(*it))));
    return jsonString(*it);
}

// Text the administrator may select and copy, shown literally.
QLabel* selectableText(const QString& text, const QFont& font) {
    auto* label = new QLabel;
    ui::usePlainText(label);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// The set-up link has no spaces: it wraps anywhere, so that it never holds the dialog wider than its width, and is
// copied whole.
QPlainTextEdit* wrappingLink(const QString& text, const QFont& font) {
    auto* view = new QPlainTextEdit;
    view->setPlainText(text);
    view->setReadOnly(true);
    view->setFont(font);
    view->setFrameShape(QFrame::NoFrame);
    view->setWordWrapMode(QTextOption::WrapAnywhere);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAutoFillBackground(false);
    // The width hint is ignored, so the layout alone decides how wide the link is. The height is
    // fixed at four lines plus 8 pixels, for example 15 * 4 + 8 = 68 with a line spacing of 15; a
    // longer link scrolls vertically.
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    view->setFixedHeight(QFontMetrics(font).lineSpacing() * 4 + 8);
    return view;
}

}  // namespace

// The state is fixed at construction: icon, state text, button caption and callback all follow
// from `enabled`, and nothing here updates them later. A changed state therefore needs a new view.
TwoFactorTabView::TwoFactorTabView(bool enabled, std::function<void()> onEnable, std::function<void()> onDisable, QWidget* parent)
    : QWidget(parent) {
    setObjectName("twoFactorTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* icon = enabled ? new ui::NasIconView(ui::NasIcon::verifiedUser, 24, ui::argb(0xFF22C55E))
                         : new ui::NasIconView(ui::NasIcon::shield, 24, ui::NasTextColor::secondary());
    icon->setObjectName("twoFactorIcon");
    row->addWidget(icon);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(ui::makeLabel(nas::tr("ui.accounts.009"), 15, QFont::Normal, ui::NasTextColor::onSurface()));
    ui::NasElidedLabel* state = ui::makeLabel(nas::tr(enabled ? "accounts.twofa.on" : "accounts.twofa.off"), 13, QFont::Normal,
                                              ui::NasTextColor::secondary());
    state->setObjectName("twoFactorState");
    text->addWidget(state);
    row->addLayout(text, 1);
    // Only the callback that fits the current state is moved into the button; the other is dropped
    // with the constructor's parameters.
    auto* button = new ui::NasButton(nas::tr(enabled ? "ui.accounts.016" : "ui.accounts.017"), ui::NasButton::Variant::filled,
                                     enabled ? std::move(onDisable) : std::move(onEnable));
    button->setObjectName("twoFactorSwitch");
    row->addWidget(button);
    column->addLayout(row);
    column->addStretch(1);
}

TwoFactorSetup readTwoFactorSetup(const Json& answer) { return {setupText(answer, "secret"), setupText(answer, "uri")}; }

// Builds the form from top to bottom in reading order. The secret and the link are added whether
// or not there is a QR code, so setting up by hand works in both cases.
TwoFactorSetupForm::TwoFactorSetupForm(const TwoFactorSetup& setup, QWidget* parent) : QWidget(parent) {
    setObjectName("twoFactorSetupForm");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // A link too long for any QR code is treated like a missing one: the secret is still there to type in.
    const std::optional<QrMatrix> matrix = setup.uri.isEmpty() ? std::nullopt : encodeQr(setup.uri);
    if (matrix) {
        column->addWidget(ui::makeLabel(nas::tr("accounts.twofa.scanHint"), 14, QFont::Normal, ui::NasTextColor::onSurface()));
        // Set only in this branch, which is how showsQrCode() tells whether the link could be
        // encoded.
        _qr = new QrCodeView(*matrix, 180);
        _qr->setObjectName("twoFactorQr");
        column->addWidget(_qr, 0, Qt::AlignHCenter);
        column->addWidget(ui::makeLabel(nas::tr("accounts.twofa.orManual"), 14, QFont::Normal, ui::NasTextColor::onSurface()));
    } else {
        ui::NasElidedLabel* none = ui::makeLabel(nas::tr("ui.accounts.010"), 14, QFont::Normal, ui::NasTextColor::onSurface());
        none->setObjectName("twoFactorNoQr");
        none->setWrapping(true);
        column->addWidget(none);
    }
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(15);
    QLabel* secret = selectableText(setup.secret, mono);
    secret->setObjectName("twoFactorSecret");
    column->addWidget(secret);
    QFont small = font();
    small.setPixelSize(12);
    // An empty link still gets its box, since the height does not depend on the text.
    QPlainTextEdit* link = wrappingLink(setup.uri, small);
    link->setObjectName("twoFactorLink");
    column->addWidget(link);
    const LabelledField code = labelledField(nas::tr("ui.accounts.011"), QString());
    _code = code.field;
    _code->setObjectName("twoFactorCode");
    // The code is digits; the hint brings up a number pad where there is one, and the server checks what is typed.
    _code->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    column->addWidget(code.widget);
    // The label starts empty and hidden, and showProblem() fills it. Until then `_problemText`
    // holds no function, which is why the language callback below tests it before calling.
    ui::NasElidedLabel* problem = ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::danger());
    problem->setObjectName("twoFactorProblem");
    problem->setWrapping(true);
    problem->hide();
    // Read again when the interface language changes while the dialog is open.
    ui::keepText(problem, [this] { return _problemText ? _problemText() : QString(); });
    _problem = problem;
    column->addWidget(_problem);
}

// The source is stored before it is called, so that a later language change reads the same problem
// again in the new language. With the focus in the field and the old code selected, the next key
// typed replaces the refused code.
void TwoFactorSetupForm::showProblem(ui::TextSource problem) {
    _problemText = std::move(problem);
    _problem->setText(_problemText());
    _problem->show();
    _code->setFocus();
    _code->selectAll();
}

namespace {

// Sends one typed code and answers whether it was taken. The arguments are held by value in the
// coroutine, so the send function and the flag last as long as the request, even if the dialog
// goes first.
QCoro::Task<bool> submitCode(QPointer<TwoFactorSetupForm> form, TwoFactorCodeSend send, std::shared_ptr<bool> taken) {
    const std::optional<ui::TextSource> problem = co_await send(form->codeField()->text().trimmed());
    // An assignment, not a comparison: it sets the shared flag and returns true in one step.
    if (!problem) co_return *taken = true;
    // The form may have been destroyed while the answer was awaited; the QPointer is then null and
    // the refusal has nowhere to be shown.
    if (form) form->showProblem(*problem);
    co_return false;
}

}  // namespace

// Confirming may run submitCode() several times, once for each try, while this coroutine stays
// suspended until the dialog closes. A cancelled dialog leaves the flag at its starting value, so
// the result is false.
QCoro::Task<bool> runTwoFactorSetup(QWidget* parent, TwoFactorSetup setup, TwoFactorCodeSend send) {
    auto* form = new TwoFactorSetupForm(setup, parent);
    ui::NasTitledDialog* dialog = accountsDialog(parent, ui::translated("ui.accounts.009"), form, ui::translated("ui.accounts.007"), 380);
    dialog->setObjectName("twoFactorSetupDialog");
    auto taken = std::make_shared<bool>(false);
    // The form is the dialog's body: it is there whenever the dialog's confirm can be pressed.
    confirmBySubmitting(dialog, [form, send, taken] { return submitCode(form, send, taken); });
    co_await ui::awaitNasDialog(dialog);
    co_return *taken;
}

}  // namespace nas

#include "moc_two_factor_tab.cpp"
