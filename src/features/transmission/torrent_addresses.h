#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace nas {

// The poster of a torrent through the server's image proxy, at the proxy's size "w185".
QString torrentPosterUrl(const QString& baseUrl, const QString& posterPath);

// The daemon's web interface on this server with its access ticket. None when the server-given path does not
// begin with "/" or would lead to another scheme, host or port than the server's.
std::optional<QUrl> torrentWebUiUrl(const QString& baseUrl, const QString& webPath, const QString& ticket);

}  // namespace nas
