#pragma once

#include "nas_core/api/json/json_value.h"
#include "nas_core/api/models/video_scrape.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace nas {

// The languages offered for scraping and as the default subtitle language: value and its own name.
const std::vector<std::pair<QString, QString>>& videoLanguageChoices();
// The transcoding accelerations: value and label (a text key, or a vendor name shown as it is).
struct VideoHwaccelChoice {
    QString value;
    QString label;
    bool isKey = false;
};
const std::vector<VideoHwaccelChoice>& videoHwaccelChoices();

// The video server settings as the settings page edits them. Credentials live on the server; the page holds them
// only in its masked fields.
struct VideoAppSettingsForm {
    // scraping
    QString apiKey;
    QString language = QStringLiteral("zh-CN");
    QString minScore = QStringLiteral("6");
    bool writeSidecar = true;
    bool tmdbConfigured = false;
    // subtitles
    bool preExtract = false;
    QString defaultLang = QStringLiteral("zh-CN");
    QString javUser;
    QString javPass;
    QString assrtToken;
    QString openSubtitlesKey;
    bool javConfigured = false;
    bool assrtConfigured = false;
    bool openSubConfigured = false;
    bool xunlei = true;
    bool dailyEnable = true;
    qint64 dailyHour = 4;
    // transcoding
    QString hwaccel = QStringLiteral("auto");
    QString tempDir;
    QString effectiveTempDir;

    // The form of the server's two answers; a settings value of the wrong kind raises RecordTypeError.
    static VideoAppSettingsForm fromServer(const VideoTmdbSettings& tmdb, const Json& settings);

    // The scraping settings to send; none when the minimum score reads as a number that is not finite (NaN,
    // infinity), which is refused before anything is sent. Text that is no number sends 6.
    std::optional<VideoTmdbSettingsBody> tmdbBody() const;
    // The subtitle and transcoding settings to send; an empty site password is left out (the server keeps its own).
    Json settingsBody() const;
};

// A minimum score as typed: its number, 6 when it is no number, none when it is NaN or infinite.
std::optional<double> videoMinScoreOf(const QString& typed);
// A score as the field shows it: whole numbers keep one decimal place ("6.0").
QString videoMinScoreText(double score);

}  // namespace nas
