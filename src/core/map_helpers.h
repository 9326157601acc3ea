#pragma once

#include <QString>
#include <utility>

namespace nas {

using LatLng = std::pair<double, double>;  // (latitude, longitude) in degrees

// WGS-84 <-> GCJ-02 for points inside China's bounding box; points outside it come back unchanged.
LatLng wgsToGcj(double latitude, double longitude);
// A single-step inverse, accurate to a few metres.
LatLng gcjToWgs(double latitude, double longitude);
bool insideChinaBox(double latitude, double longitude);

}  // namespace nas

#include <QMap>
#include <optional>

namespace nas {

// The tile URL template of the server's tile proxy; {z}, {x} and {y} stay for the map view to fill in.
QString tileProxyTemplateFor(const QString& baseUrl, const std::optional<QString>& serverId = std::nullopt);
QString tileProxyTemplate(const std::optional<QString>& serverId = std::nullopt);  // over the session
// {"authorization": "Bearer <token>"} while signed in, else nothing.
QMap<QString, QString> tileProxyHeadersFor(const std::optional<QString>& token);
QMap<QString, QString> tileProxyHeaders();  // over the session

}  // namespace nas
