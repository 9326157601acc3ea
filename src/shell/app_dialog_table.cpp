/*
 * Keeps one process-wide list of dialog openers in the order they were added, repeats included,
 * and looks them up by exact page id.
 */
#include "shell/app_dialog_table.h"

namespace nas {

namespace {

std::vector<AppDialogOpener>& openers() {
    static std::vector<AppDialogOpener> list;
    return list;
}

}  // namespace

void AppDialogTable::add(AppDialogOpener opener) { openers().push_back(std::move(opener)); }

std::vector<AppDialogOpener> AppDialogTable::openersOf(const QString& page) {
    std::vector<AppDialogOpener> found;
    for (const AppDialogOpener& opener : openers())
        if (opener.page == page) found.push_back(opener);
    return found;
}

// This is the live list, not a copy: a later add or clear invalidates iterators into it.
const std::vector<AppDialogOpener>& AppDialogTable::all() { return openers(); }

void AppDialogTable::clear() { openers().clear(); }

}  // namespace nas
