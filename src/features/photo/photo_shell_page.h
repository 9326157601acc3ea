#pragma once

#include "features/photo/shared/photo_context.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace nas {

class AppNavShell;
class NavSelection;
class SettingsStore;

// What a page of the photo area is built with.
struct PhotoRouteArgs {
    PhotoContext context;
    SettingsStore& settings;
    // Switches the photo area to another navigation id.
    std::function<void(const QString&)> select;
};

// The photo application: the area's navigation around the page of the selected id, starting at "home".
class PhotoShellPage : public QWidget {
    Q_OBJECT
public:
    PhotoShellPage(PhotoContext context, SettingsStore& settings, QWidget* parent = nullptr);
    ~PhotoShellPage() override;

    NavSelection* selection() const { return _selection; }
    AppNavShell* nav() const { return _nav; }
    // The page for a navigation id; an id without a page of its own gives the pending pane.
    QWidget* _content(const QString& id);
    // Every id of the routing table, in table order.
    static QStringList routedIds();

private:
    PhotoContext _context;
    SettingsStore& _settings;
    NavSelection* _selection;
    AppNavShell* _nav;
};

}  // namespace nas
