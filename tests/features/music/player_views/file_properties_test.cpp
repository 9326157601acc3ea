// The file properties dialog against the stand-in's file attributes, and byte counts as text.
#include "features/music/player_views/file_properties_dialog.h"
#include "../music_fixture.h"
#include "features/music/shell/compat/music_text_table.h"

#include <QDateTime>

using namespace nas;
using namespace nas::music;

TEST(MusicFileSizeTest, ByteCountsAsText) {
    // A 64-bit type keeps the products below in range: 5 * k * k * k is 5368709120, too large for
    // a 32-bit int.
    const qint64 k = 1024;
    // Negative counts read as zero and plain bytes have no decimals. 1536 / 1024 gives "1.5 KB",
    // while 100 KB drops the decimal. TB is the largest unit, so 1024 to the fifth power stays
    // "1024 TB".
    const std::vector<std::pair<qint64, const char*>> cases = {
        {0, "0 B"}, {-5, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"}, {100 * k, "100 KB"},
        {k * k, "1.0 MB"}, {5 * k * k * k, "5.0 GB"}, {k * k * k * k * k, "1024 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FileUtil::formatSize(bytes), QString::fromLatin1(text)) << bytes;
}

class MusicFilePropertiesTest : public test::MusicWindowTest {};

TEST_F(MusicFilePropertiesTest, ShowsTheServersAttributesOfThePath) {
    const QString path = pathOf(0);
    // On success the task ends with the dialog still open, so it can be run to its end before the
    // dialog is looked up.
    test::runTask(MusicPlayCtrlFullScreenFilePropertiesDialog::show(window.get(), path));
    QDialog* dialog = shownDialog(QStringLiteral("musicPropertiesDialog"));
    ASSERT_TRUE(dialog);
    const auto value = [&](int row) { return dialog->findChild<QLabel*>(QStringLiteral("musicPropertyValue%1").arg(row))->text(); };
    EXPECT_EQ(value(1), QFileInfo(path).fileName());
    EXPECT_EQ(value(2), FileUtil::formatSize(audioOf(0).size()));
    // The expected text is made in the local time zone, so the check does not depend on where the
    // test runs.
    EXPECT_EQ(value(3), QDateTime::fromMSecsSinceEpoch(1709294400000LL).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // A QLabel left to guess its format could render markup found in a value; plain text shows it
    // as written.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("musicPropertyValue0"))->textFormat(), Qt::PlainText);
    const auto sent = requestsTo("/api/file/attributes");
    ASSERT_EQ(sent.size(), 1u);
    // The slashes of the path must be percent-encoded inside the query.
    EXPECT_NE(sent[0].target.find("path=%2Fmusic%2F"), std::string::npos) << sent[0].target;
    saveScreenshot(*dialog, QStringLiteral("music_properties_light"));
    dialog->reject();
}

TEST_F(MusicFilePropertiesTest, FitsANarrowWindow) {
    // The window is narrowed first, because the dialog is fitted to it when shown.
    window->resize(420, 800);
    test::runTask(MusicPlayCtrlFullScreenFilePropertiesDialog::show(window.get(), pathOf(0)));
    QDialog* dialog = shownDialog(QStringLiteral("musicPropertiesDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_LE(dialog->width(), 420);
    dialog->reject();
}

TEST_F(MusicFilePropertiesTest, AnyFailedAnswerShowsTheErrorDialog) {
    struct Case {
        const char* name;
        // Without a status no prepared answer is set, and the test server itself replies for the
        // unknown path.
        std::optional<int> status;
        const char* body;
        const char* contentType;
        bool unknownPath;
    };
    // Three of the answers carry status 200, so a successful status alone does not count: the body
    // must be JSON with an object under "data".
    const std::vector<Case> cases = {
        {"refused", 500, R"({"message":"no"})", "application/json", false},
        {"not JSON", 200, "<html>hello</html>", "text/html", false},
        {"no data", 200, R"({"ok":true})", "application/json", false},
        {"data not an object", 200, R"({"data":[1,2]})", "application/json", false},
        {"unknown file", std::nullopt, "", "", true},
    };
    for (const Case& c : cases) {
        if (c.status) server.addKnob({.pathRegex = "/api/file/attributes", .status = c.status, .body = c.body, .contentType = c.contentType, .times = 1});
        // The task is kept instead of run here, because on failure it finishes only after the
        // error dialog is closed.
        auto shown = MusicPlayCtrlFullScreenFilePropertiesDialog::show(window.get(), c.unknownPath ? QStringLiteral("/music/none.mp3") : pathOf(0));
        QDialog* error = shownDialog(QStringLiteral("musicInfoDialog"));
        ASSERT_TRUE(error) << c.name;
        EXPECT_TRUE(error->findChild<QLabel*>() != nullptr);
        QStringList texts;
        // The message may be in any of the labels, so all their texts are gathered.
        for (QLabel* label : error->findChildren<QLabel*>()) texts << label->text();
        EXPECT_TRUE(texts.contains(music::text("get_file_property_failed"))) << c.name << " " << texts.join('|').toStdString();
        error->accept();
        test::runTask(std::move(shown));
        EXPECT_FALSE(window->findChild<QDialog*>(QStringLiteral("musicPropertiesDialog"))) << c.name;
    }
    // An empty path asks nothing.
    const size_t asked = requestsTo("/api/file/attributes").size();
    // Two spaces count as an empty path, and the number of requests stays the same.
    test::runTask(MusicPlayCtrlFullScreenFilePropertiesDialog::show(window.get(), QStringLiteral("  ")));
    EXPECT_EQ(requestsTo("/api/file/attributes").size(), asked);
}
