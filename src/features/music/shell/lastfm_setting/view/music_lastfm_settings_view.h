#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

namespace nas::ui {
class NasButton;
class NasIconView;
}  // namespace nas::ui

namespace nas::music {

class MusicLastfmSettingsController;

// The Last.fm settings page: API key and secret for the server, connection test, the server's figures cache, and
// the account link with the callback address to enter at Last.fm.
class MusicLastfmSettingsView : public QWidget {
public:
    // Where a user creates a Last.fm API account.
    static constexpr const char* kApplyPage = "https://www.last.fm/api/account/create";
    static constexpr const char* kCallbackPath = "/api/v1/music/compat/lastfm/link/callback";

    explicit MusicLastfmSettingsView(QWidget* parent = nullptr);
    ~MusicLastfmSettingsView() override;

    MusicLastfmSettingsController& controller() const { return *_ctrl; }
    QLineEdit* keyField() const { return _keyField; }
    QLineEdit* secretField() const { return _secretField; }

    // The address Last.fm sends the browser back to after an approval.
    QString _callbackUrl() const;
    // The session's server unless it is a loopback address and the page's own origin is not.
    static QString _pickBase(const QString& sessionBase, const QString& pageOrigin);
    // A loopback host, or text without a host at all.
    static bool _isLoopback(const QString& text);
    void _openApplyPage();

private:
    void refresh();
    QWidget* _introBlock();
    QWidget* _credentialBlock();
    QWidget* _accountBlock();
    QWidget* _callbackBlock();

    std::shared_ptr<MusicLastfmSettingsController> _ctrl;
    QLineEdit* _keyField = nullptr;
    QLineEdit* _secretField = nullptr;
    QLabel* _keyBadge = nullptr;
    QLabel* _secretBadge = nullptr;
    QLabel* _accountBadge = nullptr;
    ui::NasButton* _save = nullptr;
    ui::NasButton* _test = nullptr;
    ui::NasButton* _clearCredentials = nullptr;
    QWidget* _testRow = nullptr;
    ui::NasIconView* _testIcon = nullptr;
    QLabel* _testMessage = nullptr;
    ui::NasButton* _link = nullptr;
    ui::NasButton* _complete = nullptr;
    ui::NasButton* _unlink = nullptr;
    QLabel* _completeHint = nullptr;
    QLabel* _callback = nullptr;
};

}  // namespace nas::music
