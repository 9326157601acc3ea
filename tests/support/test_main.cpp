#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

int main(int argc, char** argv) {
    // A home of its own for every test process: what the client keeps under the user's folders (settings, the
    // record of sent upload chunks, caches, the trash of Qt's test mode) never meets the developer's own, another
    // run's or a parallel shard's. A record left by an earlier run for the same stand-in port made an upload skip a
    // chunk the server held from another version. A test program that a test starts again as a child (the backup
    // soak) keeps the home and folders that its parent gave it.
    std::optional<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty("VIDIZOVOS_TEST_HOME")) {
        home.emplace(QDir::tempPath() + QStringLiteral("/vidizovos-test-home-XXXXXX"));
        if (home->isValid()) {
            qputenv("HOME", QFile::encodeName(home->path()));
            qputenv("VIDIZOVOS_TEST_HOME", QFile::encodeName(home->path()));
            for (const char* folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) qunsetenv(folder);
        }
    }
    // Offscreen unless a test run asks for a real display (the OpenGL tests under Xvfb).
    const QByteArray platform = qgetenv("VIDIZOVOS_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
