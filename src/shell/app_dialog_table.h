#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace nas {

// One dialog or sheet a page opens, and how to open it over that page as the page would (with stand-in content
// where the page would pass a record).
struct AppDialogOpener {
    // The page: its app id, or app id "/" navigation entry ("photo/album").
    QString page;
    // The dialog's class name.
    QString name;
    // Shows the dialog over `page` and returns it (not modal: the caller closes it).
    std::function<QWidget*(QWidget* page)> open;
};

// The dialogs of every page, beside the page table: each area registers the dialogs of its pages with them, so
// that a check that walks every page can open every dialog too.
struct AppDialogTable {
    static void add(AppDialogOpener opener);
    static std::vector<AppDialogOpener> openersOf(const QString& page);
    static const std::vector<AppDialogOpener>& all();
    // Drops every registration (tests).
    static void clear();
};

}  // namespace nas
