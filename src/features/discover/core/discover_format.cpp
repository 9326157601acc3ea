#include "features/discover/core/discover_format.h"

#include <QHash>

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

QString ptExcludedReasonText(const QString& reason) {
    static const QHash<QString, QString> texts{
        {QStringLiteral("QUALITY_UNKNOWN"), QStringLiteral("分辨率无法识别")},
        {QStringLiteral("QUALITY_TOO_LOW"), QStringLiteral("画质低于要求")},
        {QStringLiteral("HDR_TOO_LOW"), QStringLiteral("HDR 等级低于要求")},
        {QStringLiteral("AUDIO_MISSING"), QStringLiteral("音轨语言不符")},
        {QStringLiteral("SIZE_EXCEEDED"), QStringLiteral("体积超过上限")},
        {QStringLiteral("SEEDERS_UNKNOWN"), QStringLiteral("做种数未知")},
        {QStringLiteral("SEEDERS_TOO_LOW"), QStringLiteral("做种数不足")},
        {QStringLiteral("SEASON_MISMATCH"), QStringLiteral("季数不匹配")},
        {QStringLiteral("TITLE_MISMATCH"), QStringLiteral("标题不匹配")},
        {QStringLiteral("EXCLUDED_KEYWORD"), QStringLiteral("命中排除关键词")},
        {QStringLiteral("missing_api_key"), QStringLiteral("缺少 API Key")},
    };
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty()) return QString();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    const QString code = (colon < 0 ? trimmed : trimmed.left(colon)).trimmed();
    const QString detail = colon < 0 ? QString() : trimmed.mid(colon + 1).trimmed();
    const auto it = texts.constFind(code);
    if (it == texts.constEnd()) return trimmed;
    return detail.isEmpty() ? *it : *it + QStringLiteral("（") + detail + QStringLiteral("）");
}

}  // namespace nas::discover
