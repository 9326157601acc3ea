#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace nas {

// What the player may open: an http(s) address, or a file inside one of the client's own folders.
struct PlayerSource {
    QString target;  // what goes to libmpv: the normalised address, or the canonical local path
    bool network = false;
};

// The source for `address`, or nullopt with the reason in `why` (a text without the address itself).
// Everything else (other schemes, data:, relative paths, files outside `localFolders`) is refused.
std::optional<PlayerSource> checkPlayerSource(const QString& address, const QStringList& localFolders, QString* why);

}  // namespace nas
