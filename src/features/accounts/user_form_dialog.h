#pragma once

#include "nas_core/api/json/json_value.h"

#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLineEdit;

namespace nas {

class ScopePicker;

// What the create and edit dialogs hand back, as typed.
struct UserFormValues {
    QString name;
    QString password;
    QString phone;
    QString remark;
    QStringList scopes;  // the start list until the picker reports
};

// {username trimmed, password as typed, scopes}.
Json userCreateBody(const UserFormValues& values);
// {id as loaded, username trimmed, password only when typed, phone and remark trimmed, scopes}.
Json userUpdateBody(const Json& id, const UserFormValues& values);

// The body of the create dialog (no user) or the edit dialog (the user's values prefilled).
class UserForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 460;

    UserForm(const Json* user, QWidget* parent = nullptr);

    UserFormValues values() const;
    QLineEdit* nameField() const { return _name; }
    QLineEdit* passwordField() const { return _password; }
    QLineEdit* phoneField() const { return _phone; }
    QLineEdit* remarkField() const { return _remark; }
    ScopePicker* picker() const { return _picker; }

private:
    QLineEdit* _name;
    QLineEdit* _password;
    QLineEdit* _phone = nullptr;
    QLineEdit* _remark = nullptr;
    ScopePicker* _picker;
    QStringList _scopes;
};

// Sends the confirmed values; true when they were taken, false when refused (the refusal already shown).
using UserFormSubmit = std::function<QCoro::Task<bool>(UserFormValues)>;

// Opens the create dialog (`user` null) or the edit dialog over `parent` and waits until it closes. Confirming
// hands the values to `submit`; a refusal leaves the dialog open with everything typed, for another try.
QCoro::Task<void> runUserForm(QWidget* parent, std::optional<Json> user, UserFormSubmit submit);

}  // namespace nas
