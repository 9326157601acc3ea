#include "features/discover/core/discover_format.h"

namespace nas::discover {

QString _fmtSize(const Json& value) {
    double bytes = 0;
    if (value.is_number()) {
        bytes = value.get<double>();
    } else if (value.is_string()) {
        bool ok = false;
        bytes = jsonString(value).trimmed().toDouble(&ok);
        if (!ok) bytes = 0;
    }
    if (!(bytes > 0)) return QStringLiteral("-");
    constexpr double kGiB = 1073741824.0, kMiB = 1048576.0;
    if (bytes >= kGiB) return QString::number(bytes / kGiB, 'f', 2) + QStringLiteral(" GB");
    return QString::number(bytes / kMiB, 'f', 1) + QStringLiteral(" MB");
}

}  // namespace nas::discover
