/*
 * Runs a table of command lines through the launch argument parser, comparing mode, help flag and
 * error text for each, then checks that mode names convert back to their modes and that the usage
 * text lists them.
 */
#include "shell/app_launch_mode.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

TEST(LaunchArguments, ModesHelpAndMistakes) {
    struct Case {
        QStringList arguments;
        AppLaunchMode mode;
        bool help;
        const char* errorPart;  // empty when the line is fine
    };
    // A refused line still expects mode full, and names are case-sensitive: "Photo" is an error
    // where "photo" is accepted.
    const Case cases[] = {
        {{}, AppLaunchMode::full, false, ""},
        {{"--launch-mode=photo"}, AppLaunchMode::photo, false, ""},
        {{"--launch-mode", "music"}, AppLaunchMode::music, false, ""},
        {{"--launch-mode=sync"}, AppLaunchMode::sync, false, ""},
        {{"--launch-mode=full"}, AppLaunchMode::full, false, ""},
        {{"--help"}, AppLaunchMode::full, true, ""},
        {{"--launch-mode=Photo"}, AppLaunchMode::full, false, "Unknown launch mode \"Photo\""},
        {{"--launch-mode="}, AppLaunchMode::full, false, "Unknown launch mode \"\""},
        {{"--launch-mode"}, AppLaunchMode::full, false, "Missing value"},
        {{"--colour=red"}, AppLaunchMode::full, false, "Unknown option"},
        {{"photo"}, AppLaunchMode::full, false, "Unexpected argument: photo"},
    };
    for (const Case& c : cases) {
        // The first element stands in for the program name; the bare "photo" after it is what gets
        // reported as unexpected.
        const LaunchArguments parsed = parseLaunchArguments(QStringList{"vidizovos"} + c.arguments);
        const QString what = c.arguments.join(' ');
        EXPECT_EQ(parsed.mode, c.mode) << what.toStdString();
        EXPECT_EQ(parsed.help, c.help) << what.toStdString();
        // An empty errorPart starts with the terminating null, so such a case takes the else
        // branch and must parse without error.
        if (*c.errorPart) EXPECT_TRUE(parsed.error.contains(QLatin1String(c.errorPart))) << parsed.error.toStdString();
        else EXPECT_TRUE(parsed.ok()) << parsed.error.toStdString();
    }
    // This list is written by hand, so a new mode is covered only once added here.
    for (AppLaunchMode mode : {AppLaunchMode::full, AppLaunchMode::photo, AppLaunchMode::music, AppLaunchMode::sync})
        EXPECT_EQ(launchModeFromName(launchModeName(mode)), mode);
    EXPECT_TRUE(launchUsage().contains("--launch-mode <full|photo|music|sync>"));
}

}  // namespace
}  // namespace nas
