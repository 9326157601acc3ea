/*
 * Holds the settings page's rules as free functions without widgets or page state: checking and
 * converting typed text, building the save body, wording failures, mapping log filters, formatting
 * log times and sizing the style preview. Input that cannot be used yields an empty value or a
 * default instead of an exception.
 */
#include "features/settings/settings_rules.h"

#include "core/display_labels.h"
#include "nas_core/api/api_error.h"
#include "nas_core/i18n.h"

#include <QDateTime>
#include <QRegularExpression>

namespace nas {

QString settingsInitialTab(const std::optional<QString>& stored) {
    return stored && kSettingsTabs.contains(*stored) ? *stored : kSettingsTabs.first();
}

// An exception_ptr can only be examined by rethrowing it, so the failure must not be null.
// Anything other than an ApiError counts as not forbidden.
bool isForbidden(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return e.isForbidden();
    } catch (...) {
        return false;
    }
}

QString settingsHint(const std::exception_ptr& failure) {
    return isForbidden(failure) ? nas::tr(QStringLiteral("settings.needAdmin")) : errorMessageOf(failure);
}

// " +8443 " gives 8443, while "", "80a" and "1.5" give none. The pattern does not limit the
// length, so a number too large for 64 bits passes it and is caught by the ok flag instead.
std::optional<qint64> typedInteger(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

SystemSettingsBody serverSettingsBody(const ServerSettingsForm& form) {
    SystemSettingsBody body;
    body.httpPort = typedInteger(form.httpPort);
    body.httpsPort = typedInteger(form.httpsPort);
    body.httpsEnabled = form.httpsEnabled;
    body.apiConcurrency = typedInteger(form.concurrency);
    body.hostname = form.hostname.trimmed();
    body.welcome = form.welcome.trimmed();
    body.proxy = form.proxyEnabled ? form.proxy.trimmed() : QString();
    // These values are matched by position, so their order must follow the fields of the llm
    // member.
    body.llm = {form.llmOn, form.llmProvider, form.llmBaseUrl.trimmed(), form.llmModel.trimmed(), form.llmKey.trimmed(), form.llmWebSearch};
    return body;
}

// errorWarn and warn send the same level and differ in id and label.
const std::vector<LogFilterChoice>& logFilterChoices() {
    static const std::vector<LogFilterChoice> choices = {
        {QStringLiteral("errorWarn"), QStringLiteral("settings.logsLevelErrorWarn"), QStringLiteral("warn")},
        {QStringLiteral("error"), QStringLiteral("settings.logsLevelError"), QStringLiteral("error")},
        {QStringLiteral("warn"), QStringLiteral("settings.logsLevelWarn"), QStringLiteral("warn")},
        {QStringLiteral("info"), QStringLiteral("settings.logsLevelInfo"), QStringLiteral("info")},
    };
    return choices;
}

QString logLevelFor(const QString& choice) {
    for (const LogFilterChoice& c : logFilterChoices())
        if (c.id == choice) return c.level;
    return QStringLiteral("warn");
}

// "10:20:30.123456789Z" after a date is cut to ".123Z" and, for a zone two hours ahead of UTC,
// shown as 12:20:30. A time without an offset is read as local time.
QString formatLogTime(const QString& text, const QTimeZone& zone) {
    // Fractions finer than milliseconds (nanosecond logs) are cut to milliseconds, which Qt reads.
    static const QRegularExpression fineFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    QString iso = text.trimmed();
    iso.replace(fineFraction, QStringLiteral("\\1"));
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid()) return QString();
    return parsed.toTimeZone(zone).toString(QStringLiteral("HH:mm:ss"));
}

// Both limits are inclusive: 1080 gives three columns, 1079 two, 720 two and 719 one.
int stylePreviewColumns(double width) { return width >= 1080 ? 3 : width >= 720 ? 2 : 1; }

// Takes the 16-wide gaps between cards off before dividing: 720 with two columns gives (720 - 16)
// / 2 = 352. The column count must be at least 1.
double stylePreviewCardWidth(double width, int columns) { return (width - (columns - 1) * 16.0) / columns; }

}  // namespace nas
