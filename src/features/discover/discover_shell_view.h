#pragma once

// The entry view of the discover area: its navigation shell with one page per tab, all sharing one controller.

#include "features/discover/core/discover_controller.h"
#include "features/discover/core/discover_settings_form.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace nas {
class AppNavShell;
}

namespace nas::discover {

class DiscoverSettingsPage;

// The page of a tab: "pt", "rss", "tasks" and "settings" their own pages, anything else the browse tab.
QWidget* discoverTabContent(DiscoverController& controller, const QString& tabId);

// The settings tab: a progress indicator until its form state has loaded, then the settings form. A change of the
// interface language makes the form again in the new language with the user's unsaved edits.
class SettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTab(DiscoverController& controller, QWidget* parent = nullptr);
    SettingsTabState& state() { return *_state; }
    bool loadedShown() const;

    DiscoverSettingsPage* form() const { return _form; }

private:
    void redraw();
    void retranslate();

    QPointer<DiscoverController> _controller;
    SettingsTabState* _state;
    QStackedLayout* _stack;
    DiscoverSettingsPage* _form;
};

class DiscoverShellView : public QWidget {
    Q_OBJECT
public:
    // Uses the registered controller, registering (and starting) one when there is none or another view shows it;
    // the controller goes with the view (DiscoverController::claimFor).
    explicit DiscoverShellView(QWidget* parent = nullptr);
    ~DiscoverShellView() override;
    AppNavShell* nav() const { return _nav; }

private:
    AppNavShell* _nav;
};

}  // namespace nas::discover
