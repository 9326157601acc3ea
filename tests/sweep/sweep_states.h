#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace nas {
class AppShell;
class SettingsStore;
}
namespace testserver {
class TestServer;
}

namespace nas::sweep {

// Gives the stand-in and the settings what an app's views need before the window starts: a user with a short name
// for the accounts detail, a "today" on which the photo library has pictures for the on-this-day views, the player's
// quality at the original (the one quality named in words) for the video settings, the film library's posters at
// their smallest scale, and the rows of the lists that would show empty (see seedFilledLists).
void seedContent(testserver::TestServer& server, SettingsStore& settings, const QString& app);

// Brings an app to the state in which its pages show what only content brings (an answer to a search, a playing
// track), before the sweep visits them; false when that state did not come.
bool bringContent(AppShell& shell, const QString& app);

// A view of an app that no navigation entry shows by itself (a user's detail where the narrow layout shows the list
// alone), visited after the app's pages; `show` brings it up and is false when it did not come.
struct SweepView {
    QString name;
    std::function<bool(AppShell& shell)> show;
    // Leaves the view with its own back or close button, as a user leaves it (the full player's close button); the
    // back action then closes what stays open.
    std::function<void(AppShell& shell)> leave = {};
};
// The views of `app` the sweep shows at a window `width` wide.
std::vector<SweepView> viewsBeyondEntries(const QString& app, int width);

}  // namespace nas::sweep
