#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <set>
#include <vector>

namespace nas {

enum class AppGroup { media, data, service, system };

// "nav.group." + the group's name.
QString appGroupI18nKey(AppGroup group);

enum class ClientEndpoint { desktop, tablet, mobile, tv, web, appleTv };

// One of the server's applications as the client presents it.
struct AppDescriptor {
    QString id;
    QString nameKey;
    QString route;
    QString icon;
    AppGroup group = AppGroup::system;
    std::vector<quint32> accent;  // ARGB; the first is the main accent
    std::set<ClientEndpoint> endpoints;
    bool visible = true;

    bool supports(ClientEndpoint endpoint) const { return endpoints.count(endpoint) > 0; }
};

struct AppRegistry {
    // The 14 apps in the order of the shell's list.
    static const std::vector<AppDescriptor>& all();
    // Exact, case-sensitive id match; null when absent.
    static const AppDescriptor* byId(const QString& id);
};

}  // namespace nas
