/*
 * Maps app ids to the factories that build their pages, and holds the mini player's factory and
 * two start-up hooks beside them. All of it is process-wide state in function-local statics,
 * created on first use, so registration does not depend on the initialisation order of other
 * files.
 */
#include "shell/app_page_table.h"

#include "shell/app_dialog_table.h"

#include <QHash>
#include <QWidget>

namespace nas {

namespace {

QHash<QString, AppPageFactory>& factories() {
    static QHash<QString, AppPageFactory> map;
    return map;
}

AppPageFactory& miniPlayerFactory() {
    static AppPageFactory factory;
    return factory;
}

}  // namespace

const QStringList& AppPageTable::ids() {
    static const QStringList list = {"photo",    "files",    "video",        "discover", "music",
                                     "blog",     "monitor",  "terminal",     "sync",     "transfer",
                                     "transmission", "accounts", "settings"};
    return list;
}

void AppPageTable::setFactory(const QString& appId, AppPageFactory factory) { factories()[appId] = std::move(factory); }

void AppPageTable::setMiniPlayerFactory(AppPageFactory factory) { miniPlayerFactory() = std::move(factory); }

QWidget* AppPageTable::build(const QString& appId, const AppPageContext& context) {
    const auto it = factories().constFind(appId);
    // An id registered with an empty function is treated like an unknown one and gets the named
    // blank widget below, so the result is non-null unless a factory itself returns null.
    if (it != factories().constEnd() && *it) return (*it)(context);
    auto* empty = new QWidget;
    empty->setObjectName("emptyPage:" + appId);
    return empty;
}

QWidget* AppPageTable::buildMiniPlayer(const AppPageContext& context) {
    return miniPlayerFactory() ? miniPlayerFactory()(context) : nullptr;
}

// Drops the dialogs along with the pages, but leaves the two start-up hooks as they are.
void AppPageTable::clear() {
    factories().clear();
    AppDialogTable::clear();
    miniPlayerFactory() = {};
}

// Callers assign the hook through this reference; until then it is empty, and calling an empty
// std::function throws.
std::function<void()>& ShellStartChores::startSyncScheduler() {
    static std::function<void()> chore;
    return chore;
}

std::function<void()>& ShellStartChores::refreshSyncTray() {
    static std::function<void()> chore;
    return chore;
}

}  // namespace nas
