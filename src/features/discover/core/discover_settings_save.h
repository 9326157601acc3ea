#pragma once

// What the discover settings form sends and how it reads the server's check answers: the two maps of a save, the
// keyword list splitter, the result lines of the catalogue and Douban checks and the favourite scan's message.

#include "features/discover/core/discover_settings_form.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace nas::discover {

// Splits at every run of commas (ASCII or full-width) and white space; no empty pieces.
QStringList _splitList(const QString& text);

// The discover settings map of a save: the token and the cookie only when typed (an empty field keeps the stored one).
Json settingsMapOf(const DiscoverSettingsValues& values);
// The download filter map of a save; site ids in the order of `sites`, then any others.
Json filterMapOf(const DiscoverSettingsValues& values, const Json& sites);

// A check's result line and how it reads.
struct CheckLine {
    enum class Tone { Quiet, Good, Bad };
    QString text;
    Tone tone = Tone::Quiet;
};

CheckLine connectionTestLine(const std::optional<Json>& answer);
// The site line and the cookie line of the Douban check.
std::pair<CheckLine, CheckLine> doubanTestLines(const std::optional<Json>& answer);
// The snack after a favourite scan: its counts, "nothing due", or the failure's text.
QString scanResultText(const ApiResponse& answer);

}  // namespace nas::discover
