#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace nas::sweep {

// Something the sweep does not show, and why.
struct LeftOut {
    QString name;
    QString reason;
};

// The apps of the shell, home first.
QStringList sweptApps();
// The navigation entries of an app the sweep shows, in menu order; one empty entry for an app without navigation.
QStringList sweptEntries(const QString& app);
// Pages the stand-in cannot bring up, as "app/entry".
const std::vector<LeftOut>& pagesLeftOut();
// Dialog classes that no page's opener in the dialog table shows yet.
const std::vector<LeftOut>& dialogsLeftOut();

}  // namespace nas::sweep
