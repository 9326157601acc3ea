/*
 * Translates between the settings form and the server: form values become the two JSON maps of a
 * save, and the answers of checks and scans become display lines. On the way out text is parsed,
 * with 0 for an unusable number, and unordered sets are put in a fixed order. On the way in an
 * absent answer means the request brought nothing, while an answer without a true "ok" is a
 * failure with a code to show. The functions keep no state between calls.
 */
#include "features/discover/core/discover_settings_save.h"

#include "features/discover/core/compat/compat_tr.h"

#include <QRegularExpression>

#include <cmath>

namespace nas::discover {

namespace {

// Cuts the fraction off toward zero, so 12.9 counts as 12; anything but a number counts as 0.
qint64 wholeOf(const Json& value) { return value.is_number() ? qint64(std::trunc(value.get<double>())) : 0; }

// "<number> ms", with a dash for a missing number.
QString elapsedText(const Json& map) {
    const Json& ms = rowValue(map, "elapsed_ms");
    return (ms.is_null() ? QStringLiteral("-") : rowText(map, "elapsed_ms")) + QStringLiteral(" ms");
}

// The order in which filterMapOf writes these codes, since the set holding the choices has none.
const QStringList kAudioOrder{QStringLiteral("zh"), QStringLiteral("zh_tw"), QStringLiteral("yue"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("en")};

}  // namespace

QStringList _splitList(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,，\\s]+"));
    QStringList out;
    // A separator at either end of the text leaves an empty piece: ",cam, ts " splits into "",
    // "cam", "ts" and "", of which two are kept. Order and duplicates stay as typed.
    for (const QString& piece : text.split(separators))
        if (const QString t = piece.trimmed(); !t.isEmpty()) out << t;
    return out;
}

Json settingsMapOf(const DiscoverSettingsValues& v) {
    // These three are sent even when empty, so clearing the address or the language reaches the
    // server, unlike an emptied token or cookie.
    Json map{{"api_url", v.apiUrl.trimmed().toStdString()}, {"language", v.language.trimmed().toStdString()},
             {"rating_provider", v.ratingProvider.toStdString()}};
    // A field of nothing but spaces counts as empty here.
    if (const QString token = v.token.trimmed(); !token.isEmpty()) map["token"] = token.toStdString();
    if (const QString cookie = v.doubanCookie.trimmed(); !cookie.isEmpty()) map["douban_cookie"] = cookie.toStdString();
    return map;
}

// A QSet has no dependable iteration order, so both lists are rebuilt in a fixed one and equal
// choices give equal maps. With ids 9, 2, 5, 7 chosen and sites listed as 5, 2, the result is 5,
// 2, 7, 9.
Json filterMapOf(const DiscoverSettingsValues& v, const Json& sites) {
    Json siteIds = Json::array();
    // A working copy: remove() below both tests whether a site is chosen and takes it out, so a
    // site listed twice is written once. What remains are chosen ids that the list lacks.
    QSet<qint64> left = v.siteIds;
    if (sites.is_array())
        for (const Json& site : sites)
            if (const auto id = rowId(site); id && left.remove(*id)) siteIds.push_back(*id);
    QList<qint64> rest(left.begin(), left.end());
    std::sort(rest.begin(), rest.end());
    for (qint64 id : rest) siteIds.push_back(id);
    Json audio = Json::array();
    for (const QString& code : kAudioOrder)
        if (v.audioLangs.contains(code)) audio.push_back(code.toStdString());
    // Codes outside the fixed order are kept and follow it alphabetically, so a save does not lose
    // them: en, fr and zh go out as zh, en, fr.
    QStringList others(v.audioLangs.begin(), v.audioLangs.end());
    others.sort();
    for (const QString& code : others)
        if (!kAudioOrder.contains(code)) audio.push_back(code.toStdString());
    bool ok = false;
    const double gib = v.maxSizeGiB.trimmed().toDouble(&ok);
    const qint64 maxBytes = ok && gib > 0 ? qint64(std::llround(gib * 1024 * 1024 * 1024)) : 0;
    // Overwrites ok, so the byte limit must be worked out before this line; the test of ok in the
    // map below is about the seeders alone.
    const qint64 minSeeders = v.minSeeders.trimmed().toLongLong(&ok);
    Json keywords = Json::array();
    for (const QString& k : _splitList(v.excludedKeywords)) keywords.push_back(k.toStdString());
    return Json{{"site_ids", siteIds},
                {"quality", v.quality.toStdString()},
                {"hdr", v.hdr.toStdString()},
                {"audio_langs", audio},
                {"movie_save_path", v.movieSavePath.toStdString()},
                {"tv_save_path", v.tvSavePath.toStdString()},
                {"scan_interval_minutes", qint64(std::llround(v.scanIntervalMinutes))},
                {"auto_download", v.autoDownload},
                {"max_size_bytes", maxBytes},
                {"min_seeders", ok ? minSeeders : 0},
                {"excluded_keywords", keywords}};
}

CheckLine connectionTestLine(const std::optional<Json>& answer) {
    // Without an answer there is no code to show, so a dash takes its place.
    if (!answer) return {dtr("discover_settings_token_test_fail") + QStringLiteral(" · -"), CheckLine::Tone::Bad};
    if (rowValue(*answer, "ok") == Json(true)) {
        QString text = dtr("discover_settings_token_test_ok") + QStringLiteral(" · ") + rowText(*answer, "elapsed_ms") + QStringLiteral(" ms");
        if (const QString proxy = rowText(*answer, "proxy_url"); !proxy.isEmpty()) text += QStringLiteral(" · ") + proxy;
        return {text, CheckLine::Tone::Good};
    }
    return {dtr("discover_settings_token_test_fail") + QStringLiteral(" · ") + rowText(*answer, "code"), CheckLine::Tone::Bad};
}

std::pair<CheckLine, CheckLine> doubanTestLines(const std::optional<Json>& answer) {
    // Nothing is known about the cookie here, so its line stays quiet instead of reporting a
    // second failure.
    if (!answer) return {{dtr("discover_douban_test_fail"), CheckLine::Tone::Bad}, {QStringLiteral("-"), CheckLine::Tone::Quiet}};
    const Json& site = rowValue(*answer, "site");
    // Decides the tone of the site line and whether it carries a sample or an error code.
    const bool reachable = rowValue(site, "ok") == Json(true);
    QString siteLine = dtr("discover_douban_site_test") + captionColon() + dtr(reachable ? "discover_douban_test_ok" : "discover_douban_test_fail") +
                       QStringLiteral(" · ") + (site.is_null() ? QStringLiteral("-") : elapsedText(site));
    const Json& sample = rowValue(*answer, "sample");
    // A sample reads like "Title★8.5", with a dash for a missing rating.
    if (reachable && !sample.is_null())
        siteLine += QStringLiteral(" · ") + rowText(sample, "title") + QStringLiteral("★") + rowText(sample, "rating", QStringLiteral("-"));
    const Json& match = rowValue(*answer, "tmdb_match");
    // Depends on "total" alone, so the match rate also appears when the site was not reached.
    if (!rowValue(match, "total").is_null())
        siteLine += QStringLiteral(" · ") + dtr("discover_douban_match") + QLatin1Char(' ') + rowText(match, "match_rate", QStringLiteral("-")) + QLatin1Char('%');
    // The code comes last. With no site map at all, both the time and the code are dashes.
    if (!reachable) siteLine += QStringLiteral(" · ") + (site.is_null() ? QStringLiteral("-") : rowText(site, "code"));

    const Json& cookie = rowValue(*answer, "cookie");
    const QString head = dtr("discover_douban_cookie_check") + captionColon();
    CheckLine cookieLine;
    // Tested before validity: a cookie that was not given is a quiet remark, not a failed check.
    if (rowValue(cookie, "provided") != Json(true)) {
        cookieLine = {head + dtr("discover_douban_cookie_none"), CheckLine::Tone::Quiet};
    } else if (rowValue(cookie, "valid") == Json(true)) {
        QString text = head + dtr("discover_douban_cookie_ok");
        if (const QString user = rowText(cookie, "user"); !user.isEmpty()) text += QLatin1Char(' ') + user;
        cookieLine = {text + QStringLiteral(" · ") + elapsedText(cookie), CheckLine::Tone::Good};
    } else {
        cookieLine = {head + dtr("discover_douban_cookie_fail") + QStringLiteral(" · ") + rowText(cookie, "code"), CheckLine::Tone::Bad};
    }
    return {{siteLine, reachable ? CheckLine::Tone::Good : CheckLine::Tone::Bad}, cookieLine};
}

QString scanResultText(const ApiResponse& answer) {
    // A blank message gives the general failure text; otherwise the failure is worded in the
    // language of this moment.
    if (!answer.success) return answer.message.trimmed().isEmpty() ? dtr("discover_save_failed") : *answer.failureText();
    // A success without data reads as an empty map and so ends in the "none" text below.
    const Json map = answer.data.value_or(Json::object());
    const qint64 scanned = wholeOf(rowValue(map, "scanned"));
    if (scanned == 0) return dtr("discover_scan_none");
    // The counts are put in by name, so a translation may place them in any order.
    return dtr("discover_scan_result")
        .replace(QStringLiteral("{scanned}"), QString::number(scanned))
        .replace(QStringLiteral("{submitted}"), QString::number(wholeOf(rowValue(map, "submitted"))))
        .replace(QStringLiteral("{skipped}"), QString::number(wholeOf(rowValue(map, "skipped"))));
}

}  // namespace nas::discover
