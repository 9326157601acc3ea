#pragma once

// The two dialogs that edit tracker sites: adding a site (name, API address, priority, time-out, authentication by
// token or cookie, user agent and three options) and replacing a site's token. The stored token is never shown.

#include "features/discover/core/discover_controller.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <QPointer>

class QLineEdit;
class QPlainTextEdit;

namespace nas::discover {

class DiscoverPill;

// What the add-site form holds.
struct SiteForm {
    QString name;
    QString apiBaseUrl;
    QString priority = QStringLiteral("0");
    QString timeoutMs = QStringLiteral("20000");
    QString userAgent;
    QString token;
    QString cookie;
    QString authMode = QStringLiteral("api");  // or "cookie"
    bool rateLimit = true;
    bool proxy = false;
    bool browserEmulation = false;

    // The site map sent to the server: texts trimmed, numbers read with their defaults, only the shown
    // credential (token or cookie) filled in.
    Json toSiteMap() const;
    // The text key of what is wrong with the form before sending ("" when nothing).
    QString problemKey() const;
};

class AddSiteDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    // The API address proposed for a new site.
    static inline const QString kDefaultApiBaseUrl = QStringLiteral("https://api.tracker-one.example/api");

    AddSiteDialog(DiscoverController& controller, QWidget* parent);

    SiteForm form() const;
    QLineEdit* field(const char* name) const;
    QPlainTextEdit* cookieField() const { return _cookie; }
    void setAuthMode(const QString& mode);
    QCoro::Task<void> save();

private:
    void showAuthMode();
    // Takes the height the form now asks for, within the window's room.
    void fitForm();

    QPointer<DiscoverController> _controller;
    QString _authMode = QStringLiteral("api");
    bool _rateLimit = true, _proxy = false, _browser = false;
    QLineEdit* _token;
    QPlainTextEdit* _cookie;
    DiscoverPill* _apiChip = nullptr;
    DiscoverPill* _cookieChip = nullptr;
    QWidget* _authRow;
    bool _saving = false;
};

class SetTokenDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    SetTokenDialog(DiscoverController& controller, Json site, QWidget* parent);
    QLineEdit* tokenField() const { return _token; }
    QCoro::Task<void> save();

private:
    QPointer<DiscoverController> _controller;
    Json _site;
    QLineEdit* _token;
};

}  // namespace nas::discover
