// The batch actions of the music lists: targets of a selection, favourites, deletion and downloads.
#include "features/music/shell/common/music_download_told.h"
#include "features/music/shell/compat/download_remote_file.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/service/download_controller.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "features/music/shell/list/service/music_favorite_api_service.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "music_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace nas::test {
namespace {

using music::MusicListItem;

// Sets just the four fields these tests vary; the others keep the defaults of MusicListItem.
// folder and name are empty unless given, so row(9, "") is a row from which no file path can be
// formed.
MusicListItem row(qint64 id, const QString& fullPath, const QString& folder = {}, const QString& name = {}) {
    MusicListItem r;
    r.id = id;
    r.fullPath = fullPath;
    r.path = folder;
    r.filename = name;
    return r;
}

// Keeps the row order, so a comparison against the result checks which rows are left and also that
// they were not reordered.
std::vector<qint64> idsOf(const std::vector<MusicListItem>& rows) {
    std::vector<qint64> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
}

TEST(MusicBatchTargetsTest, FilePathsComeFromTheFullPathElseFolderAndName) {
    struct Case {
        const char* full;
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"  /music/a.mp3 ", "/other", "b.mp3", "/music/a.mp3"},
        {"   ", " /music/Night ", " c.flac ", "/music/Night/c.flac"},
        {"", "/music/Night", "  ", ""},  // a folder without a name is no file
        {"", "", "c.flac", ""},
    };
    // A full path that is not blank wins after trimming, even where folder and name would give
    // "/other/b.mp3". A full path of spaces counts as absent: " /music/Night " and " c.flac " are
    // trimmed and joined to "/music/Night/c.flac". If either part is missing the result is empty,
    // not half a path.
    for (const auto& c : cases)
        EXPECT_EQ(music::musicFilePathOf(row(1, c.full, c.folder, c.name)), QString::fromUtf8(c.expected)) << c.full << "|" << c.folder;

    // Zero and negative ids are dropped, the repeated 5 collapses and the rest is sorted: five
    // values in, {2, 5} out.
    EXPECT_EQ(music::sortedIndexIds({5, 0, 2, -3, 5}), (std::vector<qint64>{2, 5}));
    // One row for each way of being awkward: id 7 appears twice with the same file, id 0 has a
    // file but no index entry, id 9 has no file, and id -1 gets its path from folder and name.
    const std::vector<MusicListItem> rows = {row(7, "/m/b.mp3"), row(0, "/m/a.mp3"), row(9, ""), row(7, "/m/b.mp3"), row(-1, "", "/m", "c.mp3")};
    // Five rows give three paths. The row without a file adds nothing, the repeated b.mp3 counts
    // once, and the result is sorted: a.mp3 comes first although its row is second.
    EXPECT_EQ(music::musicPathsOf(rows), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
    const auto targets = music::musicDeleteTargetsOf(rows);
    EXPECT_EQ(targets.paths, (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
    EXPECT_EQ(targets.ids, (std::set<qint64>{7}));  // id 9 has no file, 0 and -1 are no index entries
    // A positive id alone is no target. Ids are taken from rows that have a path, so a selection
    // of such rows leaves nothing to delete.
    EXPECT_TRUE(music::musicDeleteTargetsOf({row(9, "")}).isEmpty());
}

TEST(MusicBatchTargetsTest, TheDeleteQuestionListsUpToFivePaths) {
    QStringList paths;
    // Five is the last number of paths that is still written out, one to a line.
    for (int i = 1; i <= 5; ++i) paths.append(QStringLiteral("/m/%1.mp3").arg(i));
    EXPECT_EQ(music::musicDeletionQuestion(paths),
              QStringLiteral("确认删除以下项目吗？\n  /m/1.mp3\n  /m/2.mp3\n  /m/3.mp3\n  /m/4.mp3\n  /m/5.mp3"));
    // The sixth path crosses the limit: the question then names the number and no path.
    paths.append(QStringLiteral("/m/6.mp3"));
    EXPECT_EQ(music::musicDeletionQuestion(paths), QStringLiteral("确认删除这 6 项吗？"));
}

TEST(MusicBatchTargetsTest, DeletedFilesLeaveTheListWithOrWithoutAnIndexId) {
    std::vector<MusicListItem> rows = {row(1, "/m/a.mp3"), row(0, "/m/b.mp3"), row(3, ""), row(4, "/m/d.mp3")};
    // The targets come from rows 1 to 3: b.mp3 with id 0, a row without a file, and d.mp3 with id
    // 4. Removing by id would miss b.mp3, so the list is matched by path.
    const auto targets = music::musicDeleteTargetsOf({rows[1], rows[2], rows[3]});
    // Changes the vector in place and returns how many rows went: b.mp3 and d.mp3, so 2.
    EXPECT_EQ(music::removeRowsWithPaths(rows, targets.paths), 2);
    EXPECT_EQ(idsOf(rows), (std::vector<qint64>{1, 3}));  // the row without a file stays

    std::vector<MusicListItem> shown = {row(1, "/m/a.mp3"), row(2, "/m/b.mp3")};
    EXPECT_EQ(music::removeRowsWithIds(shown, {2, 8}), 1);  // one of the two ids was shown
    EXPECT_EQ(music::lowerMusicTotal(10, 1), 9);
    // Removing more than the known total stops at 0 instead of giving -1.
    EXPECT_EQ(music::lowerMusicTotal(2, 3), 0);
    // The result is capped at 2^30 even when nothing is removed. 2^40 would not fit a 32-bit int.
    EXPECT_EQ(music::lowerMusicTotal(qint64(1) << 40, 0), qint64(1) << 30);
}

TEST(MusicDownloadNameTest, LaterFilesOfOneNameGetANumber) {
    // Numbering starts at 2 and goes on to the first free number: song.mp3 and song (2).mp3 are
    // taken, so the next is song (3).mp3. The comparison ignores case, but the new name keeps its
    // own spelling, hence SONG (3).MP3. The number goes before the extension; the dot that opens
    // .hidden starts no extension, so there it goes at the end.
    const QSet<QString> taken = {QStringLiteral("song.mp3"), QStringLiteral("song (2).mp3"), QStringLiteral("readme"),
                                 QStringLiteral(".hidden")};
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {{"other.mp3", "other.mp3"}, {"song.mp3", "song (3).mp3"}, {"SONG.MP3", "SONG (3).MP3"},
                 {"readme", "readme (2)"},   {".hidden", ".hidden (2)"},   {"a.b.flac", "a.b.flac"}};
    for (const auto& c : cases) EXPECT_EQ(music::nameFreeInBatch(QString::fromUtf8(c.name), taken), QString::fromUtf8(c.expected)) << c.name;
}

TEST(MusicDownloadControllerTest, ASecondBatchWhileOneRunsIsIgnoredAndFailuresAreSkipped) {
    music::DownloadController controller;
    std::vector<std::pair<QString, QString>> calls;
    std::optional<int> secondBatch;
    // Stands in for the real saver: it gets the source path and the name picked for it, notes
    // both, and answers whether the file was saved.
    controller.setSaveFileForTest([&](QString path, QString saveAs) -> QCoro::Task<bool> {
        calls.emplace_back(path, saveAs);
        // The second batch is started from inside the first one's saver, when the controller is
        // certain to be busy. The empty optional limits this to the first file.
        if (!secondBatch) {
            QCoro::Task<int> second = controller.handleDownload({QStringLiteral("/x/other.mp3")});
            secondBatch = co_await std::move(second);
        }
        // An empty name or a path with "bad" in it counts as not saved. Of the five paths below
        // that leaves /a, /c and /d, which is the 3 the batch returns.
        co_return !saveAs.isEmpty() && !path.contains(QStringLiteral("bad"));
    });
    // Names are settled file by file. song.mp3 is saved and taken; the bad file tries song (2).mp3
    // and fails, so /c may use that name again; SONG.mp3 then meets both and becomes SONG (3).mp3.
    const QStringList paths = {"/a/song.mp3", "/b/bad/song.mp3", "/c/song.mp3", "/d/SONG.mp3", "/e/.."};
    EXPECT_EQ(runTask(controller.handleDownload(paths)), 3);
    // A refused batch reports 0 saved files. An optional that was left empty would also fail this
    // comparison, so it proves that the second call did return.
    EXPECT_EQ(secondBatch, 0);
    // Two failed files must not leave the controller marked as busy, or later batches would be
    // ignored.
    EXPECT_FALSE(controller.busy());
    // The failed file took no name; the last path has none and is refused by the saver.
    const std::vector<std::pair<QString, QString>> expected = {{"/a/song.mp3", "song.mp3"},
                                                               {"/b/bad/song.mp3", "song (2).mp3"},
                                                               {"/c/song.mp3", "song (2).mp3"},
                                                               {"/d/SONG.mp3", "SONG (3).mp3"},
                                                               {"/e/..", ""}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(runTask(controller.handleDownload({})), 0);
}

// Works on the shared DownloadController, whose saver outlives a single test and therefore has to
// be put back.
class MusicDownloadToastTest : public MusicWindowTest {
protected:
    // An empty function removes the stub. Doing it here covers a test body that a failed ASSERT
    // ended early.
    void TearDown() override {
        music::DownloadController::instance().setSaveFileForTest({});
        MusicWindowTest::TearDown();
    }
};

// A download asked for from a list says how many songs were saved and where, with a button that opens the folder,
// and how many could not be saved; a batch that saved none names only the failures.
TEST_F(MusicDownloadToastTest, SavedAndUnsavedSongsAreToldWithTheFolder) {
    // Success depends on the path alone, so the number saved in a case can be read off its paths.
    music::DownloadController::instance().setSaveFileForTest(
        [](QString path, QString) -> QCoro::Task<bool> { co_return !path.contains(QStringLiteral("bad")); });
    QTemporaryDir target;
    music::setMusicDownloadFolder(target.path());
    // The toast shows the folder with the separators of the platform, so the expected text has to
    // be built from the same form.
    const QString folder = QDir::toNativeSeparators(target.path());
    struct Case {
        QStringList paths;
        QString told;
        bool opensFolder;
    };
    // Takes the expected wording from the text table with the same parameters, so the test checks
    // the numbers and the folder and does not break when a text is reworded.
    const auto saved = [&folder](const char* key, int count, int failed) {
        return music::CompatTrParams::trParams(QString::fromLatin1(key), {{QStringLiteral("count"), QString::number(count)},
                                                                          {QStringLiteral("failed"), QString::number(failed)},
                                                                          {QStringLiteral("folder"), folder}});
    };
    // Three outcomes: two of two saved, one saved and two failed, none saved and two failed. The
    // last has no folder to show and therefore no button.
    const std::vector<Case> cases{
        {{"/a/one.mp3", "/c/two.mp3"}, saved("music_download_saved", 2, 0), true},
        {{"/a/one.mp3", "/b/bad.mp3", "/c/bad-too.mp3"}, saved("music_download_saved_some", 1, 2), true},
        {{"/b/bad.mp3", "/c/bad-too.mp3"}, music::countText("music_download_failed_count", 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        // Checks the expectation itself. If the folder were missing from the table's text, the
        // toast and the expected text could be wrong in the same way and still match.
        EXPECT_TRUE(c.told.contains(folder) || !c.opensFolder);
        // The toast of the case before must go first, or its text and button could be taken for
        // this one's.
        music::ToastUtil::dismiss();
        runTask(music::downloadMusicAndTell(c.paths));
        ASSERT_EQ(toastText(), c.told);
        auto* action = music::ToastUtil::current()->findChild<QToolButton*>(QStringLiteral("musicToastAction"));
        ASSERT_EQ(action != nullptr, c.opensFolder);
        // The batch that saved nothing ends here, since the steps below need a button to press.
        if (!action) continue;
        EXPECT_EQ(action->text(), music::text("music_download_open_folder"));
        // Emptied so that the comparison below means one opening for this click, not the sum over
        // the cases.
        dialogs->openedUrls.clear();
        QTest::mouseClick(action, Qt::LeftButton);
        EXPECT_EQ(dialogs->openedUrls, QList<QUrl>{QUrl::fromLocalFile(target.path())});
        EXPECT_TRUE(spinUntil([] { return music::ToastUtil::current() == nullptr; })) << "the toast goes once its action ran";
    }
    music::setMusicDownloadFolder({});
}

// Adds nothing to MusicServerTest; it gives these tests a suite name of their own.
class MusicBatchServerTest : public MusicServerTest {};

TEST_F(MusicBatchServerTest, TwoFilesNamedAlikeAreBothSaved) {
    const QString first = pathOf(0);
    const QString name = first.section(u'/', -1);
    const QString second = QStringLiteral("/music/Elsewhere/") + name;
    // The new track is a copy of track 0 and differs in folder and clip, which gives two paths
    // with one file name. It is copied out first because push_back may move the storage of the
    // vector it came from.
    withLibrary([&](auto& lib) {
        auto copy = lib.tracks[0];
        copy.folder = "/music/Elsewhere";
        copy.clip = "";
        lib.tracks.push_back(copy);
    });
    music::setMusicDownloadFolder(folder.path());
    // A controller of its own with no stub set, so the files are really fetched and written to the
    // folder.
    music::DownloadController controller;
    EXPECT_EQ(runTask(controller.handleDownload({first, second})), 2);
    const QDir dir(folder.path());
    // Splits at the last dot, so a name such as "a.b.mp3" gives "a.b" and "mp3" and the number
    // lands before the extension.
    const QString stem = name.section(u'.', 0, -2), ext = name.section(u'.', -1);
    EXPECT_EQ(fileBytes(dir.filePath(name)), audioOf(0));
    // The copy was pushed last, so its index is the size minus one. Comparing the bytes shows that
    // the second file did not overwrite the first or repeat its content.
    EXPECT_EQ(fileBytes(dir.filePath(stem + " (2)." + ext)), audioOf(int(withLibrary([](auto& lib) { return lib.tracks.size(); })) - 1));
    music::setMusicDownloadFolder({});
}

TEST_F(MusicBatchServerTest, FavouritesSendOnlyPositiveIdsOnce) {
    const auto service = music::MusicFavoriteApiService::instance();
    // With no positive id left the call reports failure and sends nothing, instead of posting an
    // empty list.
    EXPECT_FALSE(runTask(service->batchFavorite({0, -3}, true)));
    EXPECT_TRUE(requestsTo("/favorite/batch").empty());

    std::vector<std::pair<qint64, bool>> updated;
    EXPECT_TRUE(runTask(music::requestBatchFavorite({5, 2, 5}, true, [&](qint64 id, bool on) { updated.emplace_back(id, on); })));
    const auto favorites = withLibrary([](auto& lib) { return lib.favorites; });
    const auto sent = requestsTo("/favorite/batch");
    ASSERT_EQ(sent.size(), 1u);
    // The request carries the ids sorted and without the repeat, while the callback below gets
    // them as they were passed in: 5, 2, 5.
    EXPECT_EQ(Json::parse(sent[0].body)["index_ids"], Json::parse("[2,5]"));
    EXPECT_EQ(updated, (std::vector<std::pair<qint64, bool>>{{5, true}, {2, true}, {5, true}}));
    EXPECT_TRUE(favorites.count(2) && favorites.count(5));

    // A refused request updates nothing.
    updated.clear();
    // This knob has no limit on how often it applies, so the refusal holds for the rest of the
    // test.
    server.addKnob({.pathRegex = ".*/favorite/batch", .status = 500, .body = "{}"});
    EXPECT_FALSE(runTask(music::requestBatchFavorite({2}, false, [&](qint64 id, bool on) { updated.emplace_back(id, on); })));
    EXPECT_TRUE(updated.empty());
    EXPECT_FALSE(runTask(music::requestBatchFavorite({}, true, nullptr)));
}

TEST_F(MusicBatchServerTest, DeleteSendsThePathsAndTheRecycleChoice) {
    const QString path = pathOf(1);
    // The second argument is the recycle choice; false has to reach the server as it is.
    const auto answer = runTask(music::MusicListApiService::instance()->deleteEntries({path}, false));
    EXPECT_TRUE(answer.isSuccess);
    const auto calls = withLibrary([](auto& lib) { return lib.deleteCalls; });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["paths"][0], path.toStdString());
    EXPECT_EQ(calls[0]["recycle"], false);
    // A null result means that the library no longer holds the track, so the request took effect
    // and was not just recorded.
    EXPECT_EQ(withLibrary([&](auto& lib) { return lib.byPath(path.toStdString()); }), nullptr);

    // Clears the earlier delete from the record; otherwise the check that no request was sent
    // would find it.
    server.clearRequests();
    EXPECT_FALSE(runTask(music::MusicListApiService::instance()->deleteEntries({"  ", ""}, true)).isSuccess);
    EXPECT_TRUE(requestsTo("/compat/delete").empty());
    // Paths are trimmed and sorted before sending, so " /m/b.mp3 " arrives second and without its
    // spaces.
    EXPECT_TRUE(runTask(music::MusicListApiService::instance()->deleteEntries({" /m/b.mp3 ", "/m/a.mp3"}, true)).isSuccess);
    EXPECT_EQ(withLibrary([](auto& lib) { return lib.deleteCalls.back()["paths"]; }), Json::parse(R"(["/m/a.mp3","/m/b.mp3"])"));

    // A server error comes back as an answer without success; the caller does not have to catch
    // anything.
    server.addKnob({.pathRegex = ".*/compat/delete", .status = 500, .body = R"({"message":"disk busy"})"});
    EXPECT_FALSE(runTask(music::MusicListApiService::instance()->deleteEntries({pathOf(2)}, true)).isSuccess);
}

}  // namespace
}  // namespace nas::test
