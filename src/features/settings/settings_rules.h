#pragma once

#include "nas_core/api/models/system.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <exception>
#include <optional>
#include <vector>

namespace nas {

// The four sections of the settings page, in navigation order.
inline const QStringList kSettingsTabs = {QStringLiteral("server"), QStringLiteral("appearance"), QStringLiteral("logs"),
                                          QStringLiteral("other")};

// The section to open: the stored one when it is one of the four, else "server".
QString settingsInitialTab(const std::optional<QString>& stored);

// The text shown for a failed call: the needs-administrator text when the server refused with 403, else the
// failure's message for people.
QString settingsHint(const std::exception_ptr& failure);
bool isForbidden(const std::exception_ptr& failure);

// The server settings form as typed.
struct ServerSettingsForm {
    QString httpPort;
    QString httpsPort;
    bool httpsEnabled = false;
    QString concurrency;
    QString hostname;
    QString welcome;
    QString proxy;
    bool proxyEnabled = false;
    bool llmOn = true;
    QString llmProvider = QStringLiteral("deepseek");
    QString llmBaseUrl;
    QString llmModel;
    QString llmKey;
    bool llmWebSearch = false;
};

// A whole number typed into a field (blanks around it allowed); none for anything else.
std::optional<qint64> typedInteger(const QString& text);
// The save body: ports and concurrency only when they are whole numbers, texts trimmed, the proxy only while its
// switch is on ("" otherwise).
SystemSettingsBody serverSettingsBody(const ServerSettingsForm& form);

// The log filter choices, in the order of their drop-down.
struct LogFilterChoice {
    QString id;
    QString labelKey;
    QString level;  // what the request asks for
};
const std::vector<LogFilterChoice>& logFilterChoices();
// The level sent for a choice; "warn" for an unknown one.
QString logLevelFor(const QString& choice);
inline const std::vector<int> kLogPageSizes = {20, 50, 100, 200};

// The time column of a log line: an ISO 8601 date and time shown as hours, minutes and seconds in `zone`; empty
// for anything else.
QString formatLogTime(const QString& text, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The style preview's columns for the width inside the page margin, and the width of one card.
int stylePreviewColumns(double width);
double stylePreviewCardWidth(double width, int columns);

}  // namespace nas
