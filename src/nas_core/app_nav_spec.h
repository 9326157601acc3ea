#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nas {

struct NavItemSpec {
    QString id;
    std::optional<QString> labelKey;
    std::optional<QString> icon;
    // Set on a placeholder that expands into the feature's dynamic entries stored under this key.
    std::optional<QString> dynamicKey;
    std::optional<QString> idPrefix;
    std::optional<QString> labelField;  // descriptive only
    std::optional<QString> kindField;   // descriptive only
    // Feature flag that must be enabled for the item to show.
    std::optional<QString> requires_;

    bool isDynamic() const { return dynamicKey.has_value(); }
};

struct NavSectionSpec {
    QString id;
    QString labelKey;
    QString icon;
    std::vector<NavItemSpec> items;
};

// The menu of one feature area and its compact tabs ("@more" is the more tab).
struct AppNavSpec {
    QString appId;
    std::vector<NavSectionSpec> sections;
    QStringList compactTabs;
    QHash<QString, QString> tabLabels;
    QHash<QString, QStringList> tabCovers;

    // The first static item with that id, in section order; null when none.
    const NavItemSpec* itemById(const QString& id) const;
};

inline const QString kMoreTab = QStringLiteral("@more");

// Specs by app id: photo, video, discover, music, blog, sync.
const QHash<QString, AppNavSpec>& appNavSpecs();
// Throws std::out_of_range for an app without a spec (a programming error).
const AppNavSpec& appNavSpec(const QString& appId);

}  // namespace nas
