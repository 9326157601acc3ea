#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace nas {

class ApiSession;
class SettingsStore;

// What a page of the shell may use: the session, the settings and the shell's open operation.
struct AppPageContext {
    ApiSession& session;
    SettingsStore& settings;
    std::function<void(const QString&)> openApp;
};

using AppPageFactory = std::function<QWidget*(const AppPageContext&)>;

// The pages of the shell by app id. The feature areas register their factories at start-up; an app whose
// area has not registered one opens an empty page.
struct AppPageTable {
    static inline const QString kHome = QStringLiteral("home");

    // The app ids that have a page, in table order ("ai" has none).
    static const QStringList& ids();
    static bool hasPage(const QString& appId) { return ids().contains(appId); }
    // Registers the page of an id of `ids()`, or of "home".
    static void setFactory(const QString& appId, AppPageFactory factory);
    static void setMiniPlayerFactory(AppPageFactory factory);
    // The registered page, or an empty page.
    static QWidget* build(const QString& appId, const AppPageContext& context);
    // The mini player bar, or null while none is registered.
    static QWidget* buildMiniPlayer(const AppPageContext& context);
    // Drops every registration, the pages' dialogs too (tests).
    static void clear();
};

// Start-up chores of the shell that belong to the sync area (registered with its pages).
struct ShellStartChores {
    static std::function<void()>& startSyncScheduler();
    static std::function<void()>& refreshSyncTray();
};

}  // namespace nas
