#pragma once

#include "nas_ui/navigation/nas_nav_types.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "nas_ui/navigation/nas_top_bar.h"
#include "shell/app_page_table.h"

#include <QDialog>

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas::ui {
class NasPageStack;
}

namespace nas {

class ApiSession;
class LaterPageShow;
class SettingsStore;

// The signed-in user's main window: the home dashboard and one lazily built, kept-alive page per app, with a
// side navigation on wide windows and the dashboard plus system back on narrow ones.
class AppShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 600;

    AppShell(ApiSession& session, SettingsStore& settings, QWidget* parent = nullptr);
    ~AppShell() override;

    // Switches the live shell to an app; does nothing when there is no shell.
    static void openApp(const QString& appId);
    // Opens "home" in the live shell; empty when there is no shell.
    static const std::function<void()>& goHome();

    // The shell's open operation; an id without a page shows the home dashboard.
    void open(const QString& appId);
    const QString& currentAppId() const { return _current; }
    // The id actually shown: the current id when it is in the id list, else "home".
    QString effectiveAppId() const;
    // The page of an app once it has been opened, else null.
    QWidget* pageFor(const QString& appId) const;
    QWidget* visiblePage() const;
    bool isWide() const { return _wide; }

    // Narrow layout: handles a system back request; false when the shell may be left.
    bool handleSystemBack();

    // "home" followed by the apps the shell offers.
    static QStringList shellIds();
    static std::vector<ui::NasNavGroup> navGroups();
    static QString appLabel(const QString& appId);

    ui::NasSideNav* sideNav() const { return _sideNav; }
    ui::NasTopBar* topBar() const { return _topBar; }
    QWidget* backAction() const { return _backAction; }
    QWidget* accountCard() const { return _accountCard; }
    // The account dialog while it is open.
    QDialog* accountDialog() const { return _accountDialog; }
    QDialog* guideDialog() const { return _guideDialog; }
    void openAccountDialog();

signals:
    void currentChanged(const QString& effectiveId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppPageContext pageContext();
    void buildFrame();
    QWidget* buildWideFrame();
    QWidget* buildNarrowFrame();
    QWidget* buildPageArea(int gap);
    void showCurrent();
    // Puts the current app's page on screen and the navigation and top bar in step with it.
    void showPage();
    void refreshChrome();
    void refreshTopBar();
    void showGuide();

    ApiSession& _session;
    SettingsStore& _settings;
    QString _current = AppPageTable::kHome;
    QSet<QString> _opened;
    bool _wide = true;
    bool _guideScheduled = false;
    ui::NasPageStack* _stack;
    QWidget* _frame = nullptr;
    QWidget* _pageArea = nullptr;
    QWidget* _topBarHost = nullptr;
    QWidget* _miniPlayer = nullptr;
    QPointer<ui::NasSideNav> _sideNav;
    QPointer<ui::NasTopBar> _topBar;
    QPointer<QWidget> _backAction;
    QPointer<QWidget> _accountCard;
    QPointer<QDialog> _accountDialog;
    QPointer<QDialog> _guideDialog;
    std::shared_ptr<std::function<void(const QString&)>> _opener;
    LaterPageShow* _laterShow = nullptr;
};

}  // namespace nas
