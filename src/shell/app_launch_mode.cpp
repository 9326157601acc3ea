/*
 * Translates between launch modes and their command-line names, and reads the command line into a
 * result that carries either a mode or an error text. Parsing and the usage text share the same
 * two option objects, so what is accepted and what is printed stay in step. Nothing here prints or
 * exits; that is left to the caller.
 */
#include "shell/app_launch_mode.h"

#include "nas_core/i18n.h"

#include <QCommandLineParser>

#include <array>
#include <utility>

namespace nas {

namespace {

// Both name lookups walk this table, but the option's value hint and the unknown-mode message
// spell the names out again, so a new mode must be added there too.
constexpr std::array<std::pair<AppLaunchMode, const char*>, 4> kModes{{
    {AppLaunchMode::full, "full"},
    {AppLaunchMode::photo, "photo"},
    {AppLaunchMode::music, "music"},
    {AppLaunchMode::sync, "sync"},
}};

const QCommandLineOption& launchModeOption() {
    static const QCommandLineOption option(QStringLiteral("launch-mode"),
                                           QStringLiteral("What to show after signing in: the whole application (full, "
                                                          "the default), or only the photo, music or sync page."),
                                           QStringLiteral("full|photo|music|sync"));
    return option;
}

const QCommandLineOption& helpOption() {
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    return option;
}

}  // namespace

QString launchModeTitle(AppLaunchMode mode) {
    switch (mode) {
    case AppLaunchMode::photo: return tr(QStringLiteral("ui.shell.h2aea9e"));
    case AppLaunchMode::music: return tr(QStringLiteral("ui.shell.h8d6e63"));
    case AppLaunchMode::sync: return tr(QStringLiteral("ui.shell.hsync"));
    case AppLaunchMode::full: break;
    }
    return QStringLiteral("VidiZovOs");
}

QString launchModeName(AppLaunchMode mode) {
    for (const auto& [m, name] : kModes)
        if (m == mode) return QLatin1String(name);
    return QStringLiteral("full");
}

std::optional<AppLaunchMode> launchModeFromName(const QString& name) {
    // The match is exact and case-sensitive: "photo" is found, "Photo" gives nullopt.
    for (const auto& [mode, known] : kModes)
        if (name == QLatin1String(known)) return mode;
    return std::nullopt;
}

LaunchArguments parseLaunchArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOption(launchModeOption());
    parser.addOption(helpOption());
    LaunchArguments result;
    // Unlike process(), parse() only reports a failure, so the error can travel back in the result
    // with the mode still full.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst());
        return result;
    }
    // Set before the mode is checked, so "--help --launch-mode=tv" returns with both help and an
    // error.
    result.help = parser.isSet(helpOption());
    if (parser.isSet(launchModeOption())) {
        // When the option is repeated, value() gives the last one: photo followed by sync starts
        // sync.
        const QString value = parser.value(launchModeOption());
        const std::optional<AppLaunchMode> mode = launchModeFromName(value);
        if (!mode) {
            result.error = QStringLiteral("Unknown launch mode \"%1\": use full, photo, music or sync.").arg(value);
            return result;
        }
        result.mode = *mode;
    }
    return result;
}

QString launchUsage() {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VidiZovOs: the desktop client of a home NAS server."));
    parser.addOption(launchModeOption());
    parser.addOption(helpOption());
    return parser.helpText();
}

}  // namespace nas
