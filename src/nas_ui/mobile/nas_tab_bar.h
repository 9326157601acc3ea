#pragma once

#include "nas_ui/paint/icons.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace nas::ui {

struct NasTabItem {
    QString id;  // "@more" is the navigation shell's tab of the more page
    QString label;
    NasIcon icon = NasIcon::none;
};

using NasTabAliases = QHash<QString, QStringList>;

// Bottom tabs of the compact frame.
class NasBottomTabBar : public QWidget {
    Q_OBJECT
public:
    NasBottomTabBar(std::vector<NasTabItem> tabs, const QString& currentId, std::function<void(const QString&)> onSelect,
                    NasTabAliases aliases = {}, std::optional<QString> activeTab = std::nullopt,
                    QWidget* parent = nullptr);

    // Whether tab `tabId` covers `currentId`: equal, or `tabId` + ":" prefix, or the same for one of its aliases.
    static bool matches(const QString& tabId, const QString& currentId, const NasTabAliases& aliases);
    // The exact active tab when given and present; else the first matching tab; else the last tab.
    static int selectedIndex(const std::vector<NasTabItem>& tabs, const QString& currentId,
                             const NasTabAliases& aliases, const std::optional<QString>& activeTab);
    int selectedIndex() const { return selected_; }
    void tap(int index);
    QSize sizeHint() const override { return {360, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<NasTabItem> tabs_;
    std::function<void(const QString&)> onSelect_;
    int selected_;
};

}  // namespace nas::ui
