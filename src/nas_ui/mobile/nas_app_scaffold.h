/*
 * Declares the frame for compact layouts and the parameter bundle it is built from. The
 * constructor consumes Params; afterwards the parts are reached through the accessors, where
 * either bottom bar may be null and at most one is set.
 */
#pragma once

#include "nas_ui/mobile/nas_tab_bar.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace nas::ui {

class NasBulkBar;
class NasMobileAppBar;

// The compact frame: app bar, body, and at the bottom the bulk bar (while selecting), the tabs, or nothing.
class NasAppScaffold : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString title;
        QWidget* body = nullptr;
        std::vector<NasTabItem> tabs;
        QString currentId;
        std::function<void(const QString&)> onTabSelected;
        std::function<void()> onHome;
        std::function<void()> onBack;
        std::vector<QWidget*> actions;
        // When set, the tabs and the fields that go with them are not used.
        NasBulkBar* bulkBar = nullptr;
        NasTabAliases tabAliases;
        std::optional<QString> activeTab;
        // Used by the app bar only when onBack is empty; if unset, the home button gets a
        // translated tooltip.
        std::optional<QString> homeLabel;
    };

    explicit NasAppScaffold(Params params, QWidget* parent = nullptr);

    NasMobileAppBar* appBar() const { return appBar_; }
    NasBottomTabBar* tabBar() const { return tabBar_; }
    NasBulkBar* bulkBar() const { return bulkBar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NasMobileAppBar* appBar_;
    NasBottomTabBar* tabBar_ = nullptr;
    NasBulkBar* bulkBar_ = nullptr;
};

}  // namespace nas::ui
