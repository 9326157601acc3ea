// What the player agrees to open, and what its messages may say.
#include "core/player/player_log_text.h"
#include "core/player/player_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace nas {
namespace {

class PlayerSourceTest : public ::testing::Test {
protected:
    QTemporaryDir root, elsewhere;
    QString folder, inAllowed, inSibling, inElsewhere;

    void SetUp() override {
        ASSERT_TRUE(root.isValid() && elsewhere.isValid());
        folder = root.filePath(QStringLiteral("song cache"));
        inAllowed = write(folder + QStringLiteral("/track 1.mp3"));
        inSibling = write(root.filePath(QStringLiteral("song cache-old/track.mp3")));  // a folder whose name only starts alike
        inElsewhere = write(elsewhere.filePath(QStringLiteral("private.mp3")));
    }

    static QString write(const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ID3");
        return QFileInfo(path).canonicalFilePath();
    }

    std::optional<PlayerSource> check(const QString& address, QString* why = nullptr) {
        return checkPlayerSource(address, {folder}, why);
    }
};

TEST_F(PlayerSourceTest, OpensNetworkAddressesOverHttpOnly) {
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"http://127.0.0.1:7788/api/v1/video/stream?id=m1&exp=9&sig=abc", true},
        {"HTTPS://nas.example:8443/a.m3u8", true},
        {"http:///no-host", false},
        {"http://user:pass@127.0.0.1/a.mp3", false},
        {"ftp://127.0.0.1/a.mp3", false},
        {"rtmp://127.0.0.1/live", false},
        {"data:audio/mpeg;base64,SUQz", false},
        {"lavf://http://127.0.0.1/a.mp3", false},
        {"memory://abc", false},
        {"edl://a.mp3", false},
        {"av://lavfi:sine", false},
        {"ytdl://abc", false},
        {"smb://nas/share/a.mkv", false},
        {"track.mp3", false},
        {"", false},
        {"http://127.0.0.1/a.mp3\nhttp://127.0.0.2/b.mp3", false},
    };
    for (const auto& c : cases) {
        QString why;
        const auto source = check(QString::fromUtf8(c.address), &why);
        EXPECT_EQ(source.has_value(), c.opens) << c.address;
        if (source) {
            EXPECT_TRUE(source->network) << c.address;
        } else {
            // The reason never repeats the address itself.
            EXPECT_FALSE(why.isEmpty() || why.contains(QStringLiteral("127.0.0.1"))) << c.address << ": " << why.toStdString();
        }
    }
}

TEST_F(PlayerSourceTest, OpensLocalFilesOnlyInsideTheGivenFolders) {
    const auto direct = check(inAllowed);
    ASSERT_TRUE(direct.has_value());
    EXPECT_FALSE(direct->network);
    EXPECT_EQ(direct->target, inAllowed);
    EXPECT_TRUE(check(QUrl::fromLocalFile(inAllowed).toString()).has_value());

    QFile::link(inElsewhere, folder + QStringLiteral("/link.mp3"));
    QDir(folder).mkdir(QStringLiteral("sub"));
    const QString refused[] = {
        inElsewhere,
        QUrl::fromLocalFile(inElsewhere).toString(),
        folder + QStringLiteral("/link.mp3"),  // a link that leads out
        folder + QStringLiteral("/sub/../../song cache-old/track.mp3"),
        inSibling,
        folder + QStringLiteral("/missing.mp3"),
        folder + QStringLiteral("/sub"),  // a folder is not a file
        QStringLiteral("file://otherhost") + inAllowed,
    };
    for (const QString& address : refused) EXPECT_FALSE(check(address).has_value()) << address.toStdString();
    EXPECT_FALSE(checkPlayerSource(inAllowed, {}, nullptr).has_value()) << "no folders, no local files";
}

TEST(PlayerLogText, MasksAddressesAndSecrets) {
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"stream: Failed to open http://127.0.0.1:7788/api/v1/video/stream?id=m1&sig=abc.", "stream: Failed to open <address>"},
        {"ffmpeg: tcp: Connection to tcp://10.0.0.9:80 failed: Connection refused", "ffmpeg: tcp: Connection to <address> failed: Connection refused"},
        {"ffmpeg: http: HTTP error 403 Forbidden\n", "ffmpeg: http: HTTP error 403 Forbidden"},
        {"header Authorization: Bearer abc.def.ghi sent", "header Authorization: Bearer [redacted] sent"},
    };
    for (const auto& c : cases) EXPECT_EQ(playerLogText(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown)) << c.raw;
}

}  // namespace
}  // namespace nas
