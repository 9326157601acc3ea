#pragma once

#include "nas_core/app_nav_spec.h"
#include "nas_ui/navigation/nas_nav_types.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace nas {

// One generated entry of a dynamic navigation item (a video library, for example).
struct NavDynamicEntry {
    QString id;     // appended to the item's id prefix
    QString label;  // shown as is
    QString icon;   // icon key
};

using NavDynamicEntries = QHash<QString, std::vector<NavDynamicEntry>>;

// The label of a static item with a label key; else `fallback`, else the id.
QString navItemLabel(const AppNavSpec& spec, const QString& itemId,
                     const std::optional<QString>& fallback = std::nullopt);

// The side-navigation model of a spec: items whose feature flag is off are left out, dynamic items expand into
// their entries, empty sections disappear.
std::vector<ui::NasNavGroup> buildNavGroups(const AppNavSpec& spec, const QSet<QString>& features,
                                            const NavDynamicEntries& dynamicEntries);

// The item a feature area shows; its pages switch it with select().
class NavSelection : public QObject {
    Q_OBJECT
public:
    explicit NavSelection(std::optional<QString> value = std::nullopt, QObject* parent = nullptr)
        : QObject(parent), _value(std::move(value)) {}
    const std::optional<QString>& value() const { return _value; }
    // Notifies only when the value changes.
    void select(const QString& id);
    // Sets the value without notifying (the navigation shell's first fit to a narrow window).
    void setQuietly(const QString& id) { _value = id; }

signals:
    void changed(const QString& id);

private:
    std::optional<QString> _value;
};

}  // namespace nas
