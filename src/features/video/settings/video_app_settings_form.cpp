/*
 * Translates between the server's video settings and the plain texts, switches and numbers that
 * the settings page edits. fromServer() fills a form from the typed scraping record and the loose
 * settings object; tmdbBody() and settingsBody() turn the edited form back into two requests.
 * Defaults are applied in both directions: for missing settings on reading, for a blank language
 * or score on sending. The configured flags and effectiveTempDir only come in and are not sent
 * back.
 */
#include "features/video/settings/video_app_settings_form.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/lenient_json.h"

#include <cmath>
#include <cstdlib>

namespace nas {
namespace {

// True for an explicit false only; absent, null and any other kind give false, which is how
// `!isFalse` makes a switch default to on.
bool isFalse(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_boolean() && !it->get<bool>();
}

// A section object: absent or null counts as empty, any other kind fails the load.
Json sectionOf(const Json& settings, const char* key) {
    if (!settings.is_object()) throw RecordTypeError(QStringLiteral("video settings are not an object"));
    return lenient::objectOrEmpty(settings, key);
}

// The hour falls back to 4 when absent or null, but a value that is no number fails the load
// instead of being replaced by the default.
qint64 hourOf(const Json& subtitle) {
    const auto it = subtitle.find("dailyHour");
    if (it == subtitle.end() || it->is_null()) return 4;
    if (!it->is_number()) throw RecordTypeError(QStringLiteral("dailyHour is not a number"));
    return lenient::wholeOrZero(subtitle, "dailyHour");
}

}  // namespace

const std::vector<std::pair<QString, QString>>& videoLanguageChoices() {
    // Built once on the first call and kept for the life of the program, so callers may hold the
    // reference.
    static const std::vector<std::pair<QString, QString>> choices = {
        {QStringLiteral("zh-CN"), QStringLiteral("中文（简体）")}, {QStringLiteral("zh-TW"), QStringLiteral("中文（繁體）")},
        {QStringLiteral("en-US"), QStringLiteral("English")},     {QStringLiteral("ja-JP"), QStringLiteral("日本語")},
        {QStringLiteral("ko-KR"), QStringLiteral("한국어")},       {QStringLiteral("es-ES"), QStringLiteral("Español")},
        {QStringLiteral("fr-FR"), QStringLiteral("Français")},    {QStringLiteral("de-DE"), QStringLiteral("Deutsch")},
        {QStringLiteral("ru-RU"), QStringLiteral("Русский")},     {QStringLiteral("pt-BR"), QStringLiteral("Português")},
        {QStringLiteral("it-IT"), QStringLiteral("Italiano")},    {QStringLiteral("th-TH"), QStringLiteral("ไทย")},
        {QStringLiteral("vi-VN"), QStringLiteral("Tiếng Việt")},
    };
    return choices;
}

const std::vector<VideoHwaccelChoice>& videoHwaccelChoices() {
    static const std::vector<VideoHwaccelChoice> choices = {
        {QStringLiteral("auto"), QStringLiteral("video.transcode.hwaccelAuto"), true},
        {QStringLiteral("nvenc"), QStringLiteral("NVIDIA NVENC")},
        {QStringLiteral("qsv"), QStringLiteral("Intel QSV")},
        {QStringLiteral("amf"), QStringLiteral("AMD AMF")},
        {QStringLiteral("cpu"), QStringLiteral("video.transcode.hwaccelCpu"), true},
    };
    return choices;
}

std::optional<double> videoMinScoreOf(const QString& typed) {
    const QByteArray text = typed.trimmed().toLatin1();
    // Blank text must be caught here: strtod would stop where it began, which is also the end of
    // an empty text, and the score would become 0.
    if (text.isEmpty()) return 6.0;
    // strtod also reads "nan", "inf" and numbers too large for a double, which the server cannot take.
    char* end = nullptr;
    const double value = std::strtod(text.constData(), &end);
    // The number must use up the whole text: "8abc" stops after the 8 and gives 6, while "1e999"
    // is read to its end as infinity and gives none.
    if (end != text.constData() + text.size()) return 6.0;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

QString videoMinScoreText(double score) {
    // 6 becomes "6.0"; 7.25 is not whole and goes to the line below, whose 17 significant digits
    // let a double be read back unchanged.
    if (std::isfinite(score) && score == std::floor(score) && std::abs(score) < 1e15) return QString::number(score, 'f', 1);
    return QString::number(score, 'g', 17);
}

VideoAppSettingsForm VideoAppSettingsForm::fromServer(const VideoTmdbSettings& tmdb, const Json& settings) {
    VideoAppSettingsForm form;
    form.tmdbConfigured = tmdb.configured;
    form.apiKey = tmdb.apiKey;
    form.language = tmdb.language;
    form.minScore = videoMinScoreText(tmdb.minScore);
    form.writeSidecar = tmdb.writeSidecar;
    const Json subtitle = sectionOf(settings, "subtitle");
    const Json transcode = sectionOf(settings, "transcode");
    form.preExtract = lenient::isTrue(subtitle, "preExtract");
    form.defaultLang = lenient::textOr(subtitle, "defaultLang", QStringLiteral("zh-CN"));
    form.javUser = lenient::textOr(subtitle, "javUser", QString());
    form.javPass = lenient::textOr(subtitle, "javPass", QString());
    form.assrtToken = lenient::textOr(subtitle, "assrtToken", QString());
    form.openSubtitlesKey = lenient::textOr(subtitle, "openSubtitlesKey", QString());
    form.javConfigured = lenient::isTrue(subtitle, "javConfigured");
    form.assrtConfigured = lenient::isTrue(subtitle, "assrtConfigured");
    form.openSubConfigured = lenient::isTrue(subtitle, "openSubtitlesConfigured");
    // These two default to on when the server sends nothing, unlike the isTrue switches above.
    form.xunlei = !isFalse(subtitle, "xunlei");
    form.dailyEnable = !isFalse(subtitle, "dailyEnable");
    form.dailyHour = hourOf(subtitle);
    form.hwaccel = lenient::textOr(transcode, "hwaccel", QStringLiteral("auto"));
    form.tempDir = lenient::textOr(transcode, "tempDir", QString());
    form.effectiveTempDir = lenient::textOr(transcode, "effectiveTempDir", QString());
    return form;
}

std::optional<VideoTmdbSettingsBody> VideoAppSettingsForm::tmdbBody() const {
    const std::optional<double> score = videoMinScoreOf(minScore);
    if (!score) return std::nullopt;
    const QString lang = language.trimmed();
    return VideoTmdbSettingsBody{apiKey.trimmed(), lang.isEmpty() ? QStringLiteral("zh-CN") : lang, writeSidecar, *score};
}

Json VideoAppSettingsForm::settingsBody() const {
    Json subtitle = Json::object();
    subtitle["preExtract"] = preExtract;
    subtitle["defaultLang"] = defaultLang.toStdString();
    subtitle["javUser"] = javUser.trimmed().toStdString();
    // The password goes out untrimmed, since spaces may belong to it. The user name, token and key
    // around it are trimmed and sent even when empty.
    if (!javPass.isEmpty()) subtitle["javPass"] = javPass.toStdString();
    subtitle["assrtToken"] = assrtToken.trimmed().toStdString();
    subtitle["openSubtitlesKey"] = openSubtitlesKey.trimmed().toStdString();
    subtitle["xunlei"] = xunlei;
    subtitle["dailyEnable"] = dailyEnable;
    subtitle["dailyHour"] = dailyHour;
    Json transcode = Json::object();
    transcode["hwaccel"] = hwaccel.toStdString();
    transcode["tempDir"] = tempDir.trimmed().toStdString();
    return Json{{"subtitle", std::move(subtitle)}, {"transcode", std::move(transcode)}};
}

}  // namespace nas
