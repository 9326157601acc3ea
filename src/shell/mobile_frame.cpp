/*
 * Picks the header a page shows from the width of its window. The overloads taking a widget first
 * turn it into that window's width, then defer to the ones taking a number, where the choice is
 * made.
 */
#include "shell/mobile_frame.h"

#include "nas_core/i18n.h"
#include "nas_ui/format/layout_mode.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "nas_ui/paint/text_label.h"
#include "shell/app_shell.h"

#include <QHBoxLayout>
#include <QWidget>

namespace nas {

namespace {

// A null context counts as width 0, which `isCompactWidth` takes as narrow, so it gets the compact
// header.
double windowWidthOf(const QWidget* context) { return context ? context->window()->width() : 0; }

}  // namespace

bool isCompactWidth(double windowWidth) { return ui::layoutModeOf(windowWidth) == ui::LayoutMode::compact; }

bool isCompactWidth(const QWidget* context) { return isCompactWidth(windowWidthOf(context)); }

QWidget* nasPageAppBar(double windowWidth, const QString& title, const std::vector<QWidget*>& actions) {
    if (isCompactWidth(windowWidth)) {
        auto* bar = new ui::NasMobileAppBar(title, AppShell::goHome(), {}, actions, tr("nav.home"));
        bar->setObjectName("compactPageHeader");
        return bar;
    }
    auto* header = new QWidget;
    header->setObjectName("pageHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 8, 8);
    // Stretch 1 gives the title all spare width, which pushes the actions to the right edge.
    row->addWidget(ui::makeLabel(title, 20, QFont::DemiBold, ui::NasTextColor::onSurface()), 1);
    for (QWidget* action : actions) row->addWidget(action);
    return header;
}

QWidget* nasPageAppBar(const QWidget* context, const QString& title, const std::vector<QWidget*>& actions) {
    return nasPageAppBar(windowWidthOf(context), title, actions);
}

}  // namespace nas
