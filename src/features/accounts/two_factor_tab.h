#pragma once

#include "nas_core/api/json/json_value.h"
#include "nas_ui/scope/kept_text.h"

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace nas {

// The first tab of a user's detail: whether two-factor sign-in is on, and the button that switches it.
class TwoFactorTabView : public QWidget {
    Q_OBJECT
public:
    TwoFactorTabView(bool enabled, std::function<void()> onEnable, std::function<void()> onDisable, QWidget* parent = nullptr);
};

// What the server's set-up answer holds. Both exist only while the enabling runs.
struct TwoFactorSetup {
    QString secret;
    QString uri;
};
// Reads the set-up answer: null or missing texts are empty; another type raises RecordTypeError.
TwoFactorSetup readTwoFactorSetup(const Json& answer);

// The set-up dialog's body: the QR code of the link (or the note that there is none), the secret, the link and
// the code field.
class TwoFactorSetupForm : public QWidget {
    Q_OBJECT
public:
    explicit TwoFactorSetupForm(const TwoFactorSetup& setup, QWidget* parent = nullptr);
    QLineEdit* codeField() const { return _code; }
    bool showsQrCode() const { return _qr != nullptr; }
    // Says why the code just sent was not taken, under the code field, and selects the code for typing it again.
    void showProblem(ui::TextSource problem);

private:
    QWidget* _qr = nullptr;
    QLineEdit* _code;
    QLabel* _problem;
    ui::TextSource _problemText;
};

// Sends a typed code (trimmed) to switch two-factor sign-in on; why it was not taken, or none when it was.
using TwoFactorCodeSend = std::function<QCoro::Task<std::optional<ui::TextSource>>(QString code)>;

// Shows the set-up dialog until a code is taken or the dialog is cancelled: a refused code keeps it open with the
// same secret and says why. True when a code was taken.
QCoro::Task<bool> runTwoFactorSetup(QWidget* parent, TwoFactorSetup setup, TwoFactorCodeSend send);

}  // namespace nas
