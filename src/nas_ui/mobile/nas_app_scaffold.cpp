/*
 * Stacks the app bar, the page body and at most one bottom bar in a column over an opaque
 * background. The choice is made once, in the constructor, and Params' callbacks are moved into
 * the bars.
 */
#include "nas_ui/mobile/nas_app_scaffold.h"

#include "nas_ui/mobile/nas_bulk.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nas::ui {

NasAppScaffold::NasAppScaffold(Params params, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    appBar_ = new NasMobileAppBar(params.title, std::move(params.onHome), std::move(params.onBack), params.actions,
                                  params.homeLabel, this);
    column->addWidget(appBar_);
    // The stretch of 1 gives the body the height the bars leave; an empty widget replaces a null
    // body so the bottom bar stays at the bottom.
    column->addWidget(params.body ? params.body : new QWidget, 1);
    // With both a bulk bar and tabs given, no tab bar is created and tabBar() stays null.
    if (params.bulkBar) {
        bulkBar_ = params.bulkBar;
        column->addWidget(bulkBar_);
    } else if (!params.tabs.empty()) {
        tabBar_ = new NasBottomTabBar(std::move(params.tabs), params.currentId, std::move(params.onTabSelected),
                                      std::move(params.tabAliases), std::move(params.activeTab));
        column->addWidget(tabBar_);
    }
}

void NasAppScaffold::paintEvent(QPaintEvent*) {
    // Opaque: the style's page backdrop is hidden on compact layouts.
    QPainter(this).fillRect(rect(), nasTheme(this).colors.surface);
}

}  // namespace nas::ui

#include "moc_nas_app_scaffold.cpp"
