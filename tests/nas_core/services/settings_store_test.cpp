#include "nas_core/settings_store.h"
#include "support/temp_settings.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace nas;
using nas::test::runTask;
using nas::test::TempSettings;

TEST(SettingsStore, FileThatIsNotAnObjectLeavesStoreEmpty) {
    for (const char* content : {"[]", "42", "{\"a\":1", "", "\xff\xfe"}) {
        TempSettings s;
        s.loadFrom(content);
        EXPECT_TRUE(s.store.isLoaded());
        EXPECT_TRUE(s.store.values().empty()) << content;
    }
}

TEST(SettingsStore, TypedReadsGiveNoneForOtherTypes) {
    TempSettings s;
    s.loadFrom(R"({"i":3,"f":3.5,"t":"3","b":true,"l":[1],"o":{"x":1}})");
    EXPECT_EQ(s.store.getInt("i"), 3);
    EXPECT_EQ(s.store.getInt("f"), std::nullopt);
    EXPECT_EQ(s.store.getInt("t"), std::nullopt);
    EXPECT_EQ(s.store.getString("t"), "3");
    EXPECT_EQ(s.store.getString("l"), std::nullopt);
    EXPECT_EQ(s.store.getString("o"), std::nullopt);
    EXPECT_EQ(s.store.getBool("b"), true);
    EXPECT_EQ(s.store.getBool("i"), std::nullopt);
    EXPECT_EQ(s.store.getString("absent"), std::nullopt);
}

TEST(SettingsStore, WritesWholeMapCompactlyInInsertionOrder) {
    TempSettings s;
    s.loadFrom(R"({"b": 1, "a": "x"})");
    runTask(s.store.setString("c", Json::array({1, 2})));
    runTask(s.store.setString("b", Json(2)));  // keeps its position
    runTask(s.store.setBool("d", false));
    runTask(s.store.setString("a", Json(nullptr)));
    EXPECT_EQ(s.fileContent(), R"({"b":2,"c":[1,2],"d":false})");
}

TEST(SettingsStore, SetsBeforeLoadAreWrittenOnlyAfterLoad) {
    TempSettings s;
    runTask(s.store.setString("early", "v"));
    EXPECT_FALSE(QFileInfo::exists(s.path));
    runTask(s.store.load());  // no file: the early change survives
    runTask(s.store.setBool("late", true));
    EXPECT_EQ(s.fileContent(), R"({"early":"v","late":true})");

    TempSettings withFile;
    withFile.writeFile(R"({"kept":1})");
    runTask(withFile.store.setString("early", QString("v")));
    runTask(withFile.store.load());  // the file's object replaces the early change
    EXPECT_FALSE(withFile.store.contains("early"));
}

TEST(SettingsStore, CreatesMissingDirectoriesAndLeavesNoTemporaryFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a/b/settings.json");
    SettingsStore store(path);
    runTask(store.load());
    for (int i = 0; i < 5; ++i) store.setString("n", Json(i));  // not awaited: each write still lands, in order
    store.finishWrites();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), R"({"n":4})");
    EXPECT_EQ(QDir(dir.filePath("a/b")).entryList(QDir::Files), QStringList{"settings.json"});
}

TEST(SettingsStore, ReadingTheFileSeesEveryWriteIssuedBefore) {
    TempSettings s;
    s.loadFrom("{}");
    for (int i = 0; i < 5; ++i) s.store.setString("n", Json(i));  // none awaited
    EXPECT_EQ(s.store.readAll(), QString(R"({"n":4})"));
}

TEST(SettingsStore, StoreThatGoesFinishesTheWritesStillUnderWay) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        SettingsStore store(path);
        runTask(store.load());
        for (int i = 0; i < 20; ++i) store.setString(QString("k%1").arg(i % 4), Json(i));  // none awaited
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), R"({"k0":16,"k1":17,"k2":18,"k3":19})");
}

TEST(SettingsStore, ValueWithoutJsonFormIsRefusedBeforeTheMapChanges) {
    TempSettings s;
    s.loadFrom(R"({"x":1})");
    EXPECT_THROW(runTask(s.store.setString("x", Json(std::nan("")))), ArgumentError);
    EXPECT_EQ(s.store.getInt("x"), 1);
}
