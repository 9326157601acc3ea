/*
 * Turns raw values into short texts for display: a byte count into a size, and a reason code into
 * a sentence in the current language. Both functions keep no state between calls apart from a
 * fixed table, and both accept imperfect input, falling back to a dash, an empty text or the input
 * itself instead of failing.
 */
#include "features/discover/core/discover_format.h"

#include "features/discover/core/compat/compat_tr.h"

#include <QHash>

namespace nas::discover {

// Takes a number or a text holding one, such as " 524288000 "; every other kind of value stays at
// 0 and ends as the dash.
QString _fmtSize(const Json& value) {
    double bytes = 0;
    if (value.is_number()) {
        bytes = value.get<double>();
    } else if (value.is_string()) {
        bool ok = false;
        bytes = jsonString(value).trimmed().toDouble(&ok);
        if (!ok) bytes = 0;
    }
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes.
    if (!(bytes > 0)) return QStringLiteral("-");
    constexpr double kGiB = 1073741824.0, kMiB = 1048576.0;
    // Units are steps of 1024: 1610612736 gives "1.50 GB" and 524288000 gives "500.0 MB". There is
    // no smaller unit, so 1024 bytes read "0.0 MB".
    if (bytes >= kGiB) return QString::number(bytes / kGiB, 'f', 2) + QStringLiteral(" GB");
    return QString::number(bytes / kMiB, 'f', 1) + QStringLiteral(" MB");
}

QString ptExcludedReasonText(const QString& reason) {
    struct ReasonTexts {
        QString chinese;
        QString english;
    };
    // Built once, with both languages in each entry, so the language can be chosen anew on each
    // call. Keys are matched exactly, including upper and lower case.
    static const QHash<QString, ReasonTexts> texts{
        {QStringLiteral("QUALITY_UNKNOWN"), {QStringLiteral("分辨率无法识别"), QStringLiteral("Resolution not recognised")}},
        {QStringLiteral("QUALITY_TOO_LOW"), {QStringLiteral("画质低于要求"), QStringLiteral("Quality below the minimum")}},
        {QStringLiteral("HDR_TOO_LOW"), {QStringLiteral("HDR 等级低于要求"), QStringLiteral("HDR below the minimum")}},
        {QStringLiteral("AUDIO_MISSING"), {QStringLiteral("音轨语言不符"), QStringLiteral("No wanted audio language")}},
        {QStringLiteral("SIZE_EXCEEDED"), {QStringLiteral("体积超过上限"), QStringLiteral("Larger than the limit")}},
        {QStringLiteral("SEEDERS_UNKNOWN"), {QStringLiteral("做种数未知"), QStringLiteral("Seeders unknown")}},
        {QStringLiteral("SEEDERS_TOO_LOW"), {QStringLiteral("做种数不足"), QStringLiteral("Too few seeders")}},
        {QStringLiteral("SEASON_MISMATCH"), {QStringLiteral("季数不匹配"), QStringLiteral("Another season")}},
        {QStringLiteral("TITLE_MISMATCH"), {QStringLiteral("标题不匹配"), QStringLiteral("Another title")}},
        {QStringLiteral("EXCLUDED_KEYWORD"), {QStringLiteral("命中排除关键词"), QStringLiteral("Has an excluded word")}},
        {QStringLiteral("missing_api_key"), {QStringLiteral("缺少 API Key"), QStringLiteral("No API key")}},
    };
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty()) return QString();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    // Only the first colon splits: "SIZE_EXCEEDED: 80 GB" gives that code and the detail "80 GB",
    // and later colons stay in the detail.
    const QString code = (colon < 0 ? trimmed : trimmed.left(colon)).trimmed();
    const QString detail = colon < 0 ? QString() : trimmed.mid(colon + 1).trimmed();
    const auto it = texts.constFind(code);
    // An unknown code is shown as it came, detail included, so no reason gets lost.
    if (it == texts.constEnd()) return trimmed;
    const QString text = discoverTextsInChinese() ? it->chinese : it->english;
    return detail.isEmpty() ? text : text + bracketed(detail);
}

}  // namespace nas::discover
