#include "features/discover/discover_shell_view.h"

#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_browse_tab.h"
#include "features/discover/list_load_failure.h"
#include "features/discover/pt/pt_tab.h"
#include "features/discover/rss/rss_tab.h"
#include "features/discover/settings/discover_settings_page.h"
#include "features/discover/tasks/tasks_tab.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "shell/app_nav_shell.h"

#include <QLabel>
#include <QMap>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace nas::discover {

QWidget* discoverTabContent(DiscoverController& controller, const QString& tabId) {
    if (tabId == QLatin1String("pt")) return new PtTab(controller);
    if (tabId == QLatin1String("rss")) return new RssTab(controller);
    if (tabId == QLatin1String("tasks")) return new TasksTab(controller);
    if (tabId == QLatin1String("settings")) return new SettingsTab(controller);
    return new DiscoverTab(controller);
}

SettingsTab::SettingsTab(DiscoverController& controller, QWidget* parent)
    : QWidget(parent), _controller(&controller), _state(new SettingsTabState(controller, this)) {
    setObjectName("discoverSettingsTab");
    setAutoFillBackground(true);
    _stack = new QStackedLayout(this);
    _stack->addWidget(new ui::NasLoading(std::nullopt, this));
    _form = new DiscoverSettingsPage(controller, *_state, this);
    _stack->addWidget(_form);
    // A load that found no answer says why, with a button to ask again.
    auto* failed = new QWidget(this);
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->setContentsMargins(12, 12, 12, 12);
    failedColumn->addWidget(new ListLoadFailure(controller, {&controller.discoverSettings, &controller.filter, &controller.sites, &controller.videoSources},
                                                [this] { runDetached(_state->_load()); }));
    failedColumn->addStretch(1);
    _stack->addWidget(failed);
    connect(_state, &SettingsTabState::changed, this, &SettingsTab::redraw);
    runDetached(_state->_load());
    redraw();
    ui::onLanguageChange(this, [this] { retranslate(); });
}

void SettingsTab::retranslate() {
    // A failure is asked again, so that its reason is told in the new language.
    if (_state->failed()) runDetached(_state->_load());
    if (!_controller || !_state->values().loaded) return;
    // The form is made again from the tab's state once it holds what the user typed: nothing unsaved is lost, and
    // the place in the form and the field being edited stay.
    _form->readFields();
    _state->retranslate();
    const DiscoverSettingsPage::Place place = _form->place();
    ui::rebuildKeepingScroll(this, [this] {
        auto* next = new DiscoverSettingsPage(*_controller, *_state, this);
        _stack->insertWidget(1, next);
        _stack->removeWidget(_form);
        ui::discardWidget(_form);
        _form = next;
        redraw();
    });
    _form->restore(place);
}

bool SettingsTab::loadedShown() const { return _stack->currentIndex() == 1; }

void SettingsTab::redraw() { _stack->setCurrentIndex(_state->values().loaded ? 1 : _state->failed() ? 2 : 0); }

DiscoverShellView::DiscoverShellView(QWidget* parent) : QWidget(parent) {
    setObjectName("discoverShellView");
    DiscoverController& controller = DiscoverController::claimFor(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<DiscoverController> shared(&controller);
    _nav = new AppNavShell({.appId = QStringLiteral("discover"),
                            .initial = QStringLiteral("discover"),
                            .builder = [shared](const QString& itemId) -> QWidget* {
                                if (!shared) return new QWidget;
                                return discoverTabContent(*shared, itemId);
                            },
                            .dynamicEntries = {},
                            .features = {},
                            .titleOf = {},
                            .selection = nullptr,
                            .settings = nullptr,
                            // The tabs keep what they show in the shared controller; the settings tab keeps the
                            // user's unsaved edits and re-reads its texts itself.
                            .remakePageOnLanguageChange = true,
                            .pagesKeptOnLanguageChange = {QStringLiteral("settings")}});
    layout->addWidget(_nav);
    _nav->buildPageAhead();
}

DiscoverShellView::~DiscoverShellView() { DiscoverController::releaseFor(this); }

}  // namespace nas::discover

#include "moc_discover_shell_view.cpp"
