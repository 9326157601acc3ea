/*
 * Builds the dialog for creating or editing a user and turns what was typed into the request
 * bodies. One form serves both cases: with a user it is prefilled and has phone and remark fields,
 * without one it leaves them out. On confirm the form's values are collected afresh and handed to
 * the caller's submit function, which can use the body builders here. The chosen scopes are kept
 * in the form and updated by the picker's callback.
 */
#include "features/accounts/user_form_dialog.h"

#include "features/accounts/account_records.h"
#include "features/accounts/account_scopes.h"
#include "features/accounts/account_widgets.h"
#include "features/accounts/scope_picker.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/scope/kept_text.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

Json scopeList(const QStringList& scopes) {
    Json list = Json::array();
    for (const QString& scope : scopes) list.push_back(jsonOf(scope));
    return list;
}

}  // namespace

Json userCreateBody(const UserFormValues& values) {
    Json body = Json::object();
    body["username"] = jsonOf(values.name.trimmed());
    // The password is not trimmed, unlike the name: spaces at its ends belong to it.
    body["password"] = jsonOf(values.password);
    body["scopes"] = scopeList(values.scopes);
    return body;
}

// An empty password leaves the key out altogether, whereas an emptied phone or remark is sent as
// empty text. Clearing those two fields thus reaches the server as a change.
Json userUpdateBody(const Json& id, const UserFormValues& values) {
    Json body = Json::object();
    body["id"] = id;
    body["username"] = jsonOf(values.name.trimmed());
    if (!values.password.isEmpty()) body["password"] = jsonOf(values.password);
    body["phone"] = jsonOf(values.phone.trimmed());
    body["remark"] = jsonOf(values.remark.trimmed());
    body["scopes"] = scopeList(values.scopes);
    return body;
}

// `user` is read only while the form is being built and is not kept, so it has to live no longer
// than this call.
UserForm::UserForm(const Json* user, QWidget* parent) : QWidget(parent) {
    setObjectName("userForm");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const LabelledField name = labelledField(nas::tr("ui.accounts.002"), user ? accountText(*user, "username") : QString());
    _name = name.field;
    _name->setObjectName("userNameField");
    column->addWidget(name.widget);
    const LabelledField password = labelledField(nas::tr(user ? "accounts.passwordKeep" : "ui.accounts.003"), QString());
    _password = password.field;
    _password->setObjectName("userPasswordField");
    _password->setEchoMode(QLineEdit::Password);
    _password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    column->addWidget(password.widget);
    if (user) {
        const LabelledField phone = labelledField(nas::tr("accounts.phone"), accountText(*user, "phone"));
        _phone = phone.field;
        _phone->setObjectName("userPhoneField");
        column->addWidget(phone.widget);
        const LabelledField remark = labelledField(nas::tr("accounts.remark"), accountText(*user, "remark"));
        _remark = remark.field;
        _remark->setObjectName("userRemarkField");
        column->addWidget(remark.widget);
    }
    column->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("accounts.scope.title")));
    // A new user starts with the single scope files:read; an existing one starts with the loaded
    // scopes after normalizing. values() returns this list unchanged if the picker never reports.
    _scopes = user ? normalizeScopes(accountTextList(*user, "scopes")) : QStringList{QStringLiteral("files:read")};
    _picker = new ScopePicker(_scopes, [this](const QStringList& scopes) { _scopes = scopes; }, 300);
    column->addWidget(_picker);
}

// The phone and remark fields are null in the create form and then give empty texts.
UserFormValues UserForm::values() const {
    return {_name->text(), _password->text(), _phone ? _phone->text() : QString(), _remark ? _remark->text() : QString(), _scopes};
}

QCoro::Task<void> runUserForm(QWidget* parent, std::optional<Json> user, UserFormSubmit submit) {
    // The pointer leads into this coroutine's own copy of the user, not to the caller's object.
    auto* form = new UserForm(user ? &*user : nullptr);
    ui::NasTitledDialog* dialog = accountsDialog(parent, ui::translated(user ? "accounts.editTitle" : "ui.accounts.001"), form,
                                                 ui::translated(user ? "common.save" : "common.create"), UserForm::kWidth);
    dialog->setObjectName(user ? "userEditDialog" : "userCreateDialog");
    // The form is the dialog's body: it is there whenever the dialog's confirm can be pressed.
    confirmBySubmitting(dialog, [form, submit] { return submit(form->values()); });
    co_await ui::awaitNasDialog(dialog);
}

}  // namespace nas

#include "moc_user_form_dialog.cpp"
