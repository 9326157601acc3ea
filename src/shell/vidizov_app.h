#pragma once

#include "shell/app_launch_mode.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace nas {

class ApiSession;
class AppSettings;
class LaterPageShow;

namespace ui {
class NasBackdropView;
}

// Builders of the root view's pages; each call makes a fresh page.
struct RootPages {
    std::function<QWidget*()> signIn;
    std::function<QWidget*(AppLaunchMode)> signedIn;
    // Makes ahead what the signed-in page's first build would make on the UI thread in the turn that lays it out
    // (the fonts of its texts): called once, on a turn of its own, while the spinner or the sign-in page is shown.
    std::function<void(QWidget* host, AppLaunchMode)> prepareSignedIn;
};

// The root view: the window frame (title, theme, style and TV scopes, text scale) around one home page: a spinner
// while the session restores (and, when built with `awaitingRestore`, until start-up says the restore has ended), the
// sign-in page while nobody is signed in, otherwise the launch mode's page.
class VidiZovApp : public QWidget {
    Q_OBJECT
public:
    enum class Home { spinner, signIn, signedIn };
    static constexpr double kTvTextScale = 1.18;

    VidiZovApp(AppLaunchMode mode, RootPages pages, ApiSession& session, AppSettings& settings, bool awaitingRestore = false,
               QWidget* parent = nullptr);
    ~VidiZovApp() override;

    // Start-up's restore has ended: the home follows the session from now on.
    void restoreSettled();

    AppLaunchMode mode() const { return _mode; }
    Home home() const { return _home; }
    QWidget* homePage() const { return _page; }
    double textScale() const;

private:
    void rebuildFrame();
    void rebuildHome();
    // Puts the page last built in place of the one on screen.
    void showBuiltPage();
    void activateFocused();

    AppLaunchMode _mode;
    RootPages _pages;
    ApiSession& _session;
    AppSettings& _settings;
    QFont _platformFont;
    ui::NasBackdropView* _backdrop = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _contentLayout = nullptr;
    // The page of the current home; it may still wait for its turn to replace the shown one.
    QPointer<QWidget> _page;
    QPointer<QWidget> _shownPage;
    LaterPageShow* _laterShow = nullptr;
    Home _home = Home::spinner;
    bool _homeBuilt = false;
    bool _awaitingRestore = false;
    bool _signedInPrepared = false;
};

// The root view's window, to parent dialogs opened from code that has no widget of its own; null before the
// frame is built.
QWidget* appNavigatorContext();

}  // namespace nas
