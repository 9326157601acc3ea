/*
 * Shifts coordinates between WGS-84 and GCJ-02, and builds the URL template and headers for the
 * tile proxy. The inverse shift reuses the forward one, and both leave points outside the box
 * alone. The proxy functions ending in "For" work on their arguments alone; their short forms pass
 * in the current ApiSession values.
 */
#include "core/map_helpers.h"

#include <cmath>

namespace nas {
namespace {

constexpr double kA = 6378245.0;
constexpr double kEe = 0.00669342162296594323;
constexpr double kPi = M_PI;

// Takes degrees east of 105 and north of 35, not plain coordinates, and gives metres. x is
// negative west of 105, hence the fabs under the root.
double latOffset(double x, double y) {
    double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return r;
}

double lngOffset(double x, double y) {
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return r;
}

}  // namespace

bool insideChinaBox(double latitude, double longitude) {
    return longitude >= 72.004 && longitude <= 137.8347 && latitude >= 0.8293 && latitude <= 55.8271;
}

LatLng wgsToGcj(double latitude, double longitude) {
    if (!insideChinaBox(latitude, longitude)) return {latitude, longitude};
    const double x = longitude - 105.0, y = latitude - 35.0;
    const double phi = latitude / 180.0 * kPi;
    const double m = 1.0 - kEe * std::sin(phi) * std::sin(phi);
    const double sqrtM = std::sqrt(m);
    // Turns metres into degrees by the ellipsoid's radius at this latitude. At (35, 105) x and y
    // are 0, so the offsets are -100 m and 300 m, about -0.0009 and 0.0033 degrees. The longitude
    // line also needs cos(phi), as meridians draw together towards the poles.
    const double dLat = latOffset(x, y) * 180.0 / ((kA * (1.0 - kEe)) / (m * sqrtM) * kPi);
    const double dLng = lngOffset(x, y) * 180.0 / (kA / sqrtM * std::cos(phi) * kPi);
    return {latitude + dLat, longitude + dLng};
}

LatLng gcjToWgs(double latitude, double longitude) {
    if (!insideChinaBox(latitude, longitude)) return {latitude, longitude};
    const auto [gLat, gLng] = wgsToGcj(latitude, longitude);
    // Takes the shift at the given point for the shift at the unknown original, which differs
    // little over so short a distance: (35, 105) gives about (35.0009, 104.9967).
    return {latitude - (gLat - latitude), longitude - (gLng - longitude)};
}

}  // namespace nas

#include "core/api_session.h"
#include "nas_core/api/json/percent_encoding.h"

namespace nas {

QString tileProxyTemplateFor(const QString& baseUrl, const std::optional<QString>& serverId) {
    QString url = baseUrl + QStringLiteral("/api/v1/photo/map/tile?z={z}&x={x}&y={y}");
    // Encoded because a bare "&" in the id would start another parameter. A missing and an empty
    // id both leave the parameter out.
    if (serverId && !serverId->isEmpty()) url += QStringLiteral("&server=") + QString::fromStdString(encodePathSegment(*serverId));
    return url;
}

QString tileProxyTemplate(const std::optional<QString>& serverId) { return tileProxyTemplateFor(ApiSession::instance().baseUrl(), serverId); }

QMap<QString, QString> tileProxyHeadersFor(const std::optional<QString>& token) {
    QMap<QString, QString> headers;
    if (token && !token->isEmpty()) headers.insert(QStringLiteral("authorization"), QStringLiteral("Bearer ") + *token);
    return headers;
}

QMap<QString, QString> tileProxyHeaders() { return tileProxyHeadersFor(ApiSession::instance().token()); }

}  // namespace nas
