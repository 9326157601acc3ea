#pragma once

// Choosing a folder on the server for the discover views (feed download folders): the server folder picker of the
// signed-in session, unless another chooser was set (tests).

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace nas::discover {

using DiscoverFolderChooser = std::function<QCoro::Task<std::optional<QString>>(QWidget* context)>;

QCoro::Task<std::optional<QString>> chooseServerFolder(QWidget* context);
void setDiscoverFolderChooser(DiscoverFolderChooser chooser);

}  // namespace nas::discover
