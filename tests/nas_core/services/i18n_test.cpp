/*
 * Exercises translation lookup against in-memory locale maps, then the locale parser and table
 * against literal JSON and the shipped files. The fixture gives the shared I18n instance a loader
 * that logs its reads; a test loads a locale through runTask and then checks both what tr returns
 * and which locales were read. Because that instance outlives each test, it is reset before and
 * after. Reporters and loaders are installed after a reset and before the load they are meant to
 * observe.
 */
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nas;
using nas::test::runTask;

namespace {

// Locale files served from memory; records which locales were read.
struct FakeLocales {
    QHash<QString, Messages> files;
    QStringList reads;

    // The returned lambda captures this, so the FakeLocales object must outlive each load that
    // goes through it.
    I18n::Loader loader() {
        return [this](QString code) -> QCoro::Task<Messages> {
            // Logged before the existence check, so a failed attempt also counts as a read.
            reads << code;
            if (!files.contains(code)) throw FormatError("missing " + code);
            co_return files.value(code);
        };
    }
};

class I18nTest : public ::testing::Test {
protected:
    void SetUp() override {
        I18n::instance().reset();
        locales.files["zh-CN"] = {{"a.title", "标题"}, {"a.count", "共 {n} 项"}, {"a.onlyZh", "仅中文"}};
        // The empty a.onlyZh is deliberate: an empty text has to count as missing and fall through
        // to the other locale.
        locales.files["en-US"] = {{"a.title", "Title"}, {"a.count", "{n} items, {n} total"}, {"a.onlyZh", ""}};
        I18n::instance().setLoader(locales.loader());
        runTask(settings.load());
    }
    void TearDown() override { I18n::instance().reset(); }

    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it; members are built in declaration
    // order and destroyed in reverse, which also keeps the directory alive as long as the store.
    SettingsStore settings{dir.filePath("settings.json")};
    FakeLocales locales;
};

TEST_F(I18nTest, LooksUpCurrentThenChineseThenKey) {
    EXPECT_EQ(tr("a.title"), "a.title");  // nothing loaded yet
    runTask(I18n::instance().load("en-US"));
    // Chinese is read first even though English was asked for, because it backs up texts that
    // English lacks.
    EXPECT_EQ(locales.reads, (QStringList{"zh-CN", "en-US"}));
    EXPECT_EQ(tr("a.title"), "Title");
    EXPECT_EQ(tr("a.onlyZh"), QStringLiteral("仅中文"));
    EXPECT_EQ(tr("a.missing"), "a.missing");
    // One parameter fills both occurrences of {n}. Without a matching parameter, as in the next
    // two checks, the placeholder stays in the text.
    EXPECT_EQ(tr("a.count", {{"n", 3}}), "3 items, 3 total");
    EXPECT_EQ(tr("a.count"), "{n} items, {n} total");
    EXPECT_EQ(tr("a.count", {{"m", 3}}), "{n} items, {n} total");
}

TEST_F(I18nTest, ParametersApplyInTheCallersOrder) {
    locales.files["zh-CN"]["a.seq"] = "{a}";
    runTask(I18n::instance().load("zh-CN"));
    // Each replacement runs over the text the previous one left: "{a}" -> "{b}", and "{b}" was already done.
    EXPECT_EQ(tr("a.seq", {{"b", "x"}, {"a", "{b}"}}), "{b}");
    // Here "{a}" becomes "{b}" first, and the later b parameter then turns that into "x".
    EXPECT_EQ(tr("a.seq", {{"a", "{b}"}, {"b", "x"}}), "x");
    // The builder must keep insertion order too: b finds nothing in "{a}", then a leaves "{b}"
    // unreplaced.
    TrParams built;
    built.add("b", 1).add("a", "{b}");
    EXPECT_EQ(tr("a.seq", built), "{b}");
}

TEST_F(I18nTest, KeyMissingInChineseFallsBackToEnglishThenToTheKeyReportedOnce) {
    locales.files["en-US"]["a.onlyEn"] = "English only";
    QStringList reported;
    I18n::instance().setMissingKeyReporter([&](const QString& key) { reported << key; });
    EXPECT_EQ(tr("a.unloaded"), "a.unloaded");  // nothing loaded yet: keys stand for themselves, unreported
    runTask(I18n::instance().load("zh-CN"));
    // With no immediate loader installed, loading Chinese also reads English up front, since tr
    // itself cannot wait for a coroutine.
    EXPECT_EQ(locales.reads, (QStringList{"zh-CN", "en-US"}));
    EXPECT_EQ(tr("a.title"), QStringLiteral("标题"));
    EXPECT_EQ(tr("a.onlyEn"), "English only");
    EXPECT_EQ(tr("a.missing"), "a.missing");
    EXPECT_EQ(tr("a.missing"), "a.missing");
    // Two lookups of a.missing give one report. Neither a.onlyEn, which English answered, nor
    // a.unloaded, asked before any load, appears.
    EXPECT_EQ(reported, QStringList{"a.missing"});

    // English already loaded as the current locale serves as the last resort without another read.
    locales.reads.clear();
    I18n::instance().reset();
    I18n::instance().setLoader(locales.loader());
    runTask(I18n::instance().load("en-US"));
    runTask(I18n::instance().load("zh-CN"));
    EXPECT_EQ(locales.reads, (QStringList{"zh-CN", "en-US"}));
    EXPECT_EQ(tr("a.onlyEn"), "English only");
}

TEST_F(I18nTest, WithAnImmediateLoaderEnglishIsReadOnceWhenAKeyFirstMissesChinese) {
    locales.files["en-US"]["a.onlyEn"] = "English only";
    QStringList immediate;
    // Returns the map directly instead of a task, so a lookup can call it in the middle of tr.
    I18n::instance().setImmediateLoader([&](const QString& code) {
        immediate << code;
        if (!locales.files.contains(code)) throw FormatError("missing " + code);
        return locales.files.value(code);
    });
    QStringList reported;
    I18n::instance().setMissingKeyReporter([&](const QString& key) { reported << key; });
    runTask(I18n::instance().load("zh-CN"));
    EXPECT_EQ(locales.reads, QStringList{"zh-CN"});
    EXPECT_EQ(tr("a.title"), QStringLiteral("标题"));
    EXPECT_TRUE(immediate.isEmpty());  // every key so far had a Chinese text
    EXPECT_EQ(tr("a.onlyEn"), "English only");
    EXPECT_EQ(tr("a.missing"), "a.missing");
    runTask(I18n::instance().load("zh-CN"));  // a later load keeps what was read
    EXPECT_EQ(tr("a.onlyEn"), "English only");
    // One read serves a.onlyEn, a.missing and the lookup after the second load.
    EXPECT_EQ(immediate, QStringList{"en-US"});
    EXPECT_EQ(reported, QStringList{"a.missing"});

    // English that cannot be read is tried once; the keys stand for themselves.
    I18n::instance().reset();
    I18n::instance().setLoader(locales.loader());
    // The explicit return type is needed: a body that only throws would be deduced as void, which
    // does not convert to Messages.
    I18n::instance().setImmediateLoader([&](const QString& code) -> Messages {
        immediate << code;
        throw FormatError("missing " + code);
    });
    // Drops the en-US entry left by the first half, so the final check counts only the failing
    // attempt.
    immediate.clear();
    runTask(I18n::instance().load("zh-CN"));
    EXPECT_EQ(tr("a.onlyEn"), "a.onlyEn");
    EXPECT_EQ(tr("a.other"), "a.other");
    EXPECT_EQ(immediate, QStringList{"en-US"});
}

// As the program starts: Chinese chosen, English read only if a key needs it. Every key of either shipped file reads
// as with both read up front.
TEST_F(I18nTest, ShippedFilesAnswerEveryKeyTheSameWithEnglishReadOnDemand) {
    const Messages zh = readLocaleAsset("zh-CN");
    const Messages en = readLocaleAsset("en-US");
    I18n::instance().reset();
    I18n::instance().setMissingKeyReporter([](const QString&) {});
    I18n::instance().setLoader(loadLocaleAsset);
    I18n::instance().setImmediateLoader(readLocaleAsset);
    runTask(I18n::instance().load("zh-CN"));
    QStringList keys = zh.keys() + en.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        // Spells out the lookup chain independently of tr: non-empty Chinese, then non-empty
        // English, then the key itself.
        const QString expected = !zh.value(key).isEmpty() ? zh.value(key) : !en.value(key).isEmpty() ? en.value(key) : key;
        EXPECT_EQ(tr(key), expected) << key.toStdString();
    }
}

TEST_F(I18nTest, UnreadableEnglishOnlyLosesTheLastResort) {
    locales.files.remove("en-US");
    // The loader throws FormatError for en-US here, yet the load must still complete with Chinese
    // current.
    runTask(I18n::instance().load("zh-CN"));
    EXPECT_EQ(I18n::instance().locale(), "zh-CN");
    EXPECT_EQ(tr("a.title"), QStringLiteral("标题"));
}

TEST_F(I18nTest, SwitchingToChineseReusesTheFallbackMap) {
    runTask(I18n::instance().load("en-US"));
    // Forgets the reads of the first load, so an empty list proves that the switch itself read
    // nothing.
    locales.reads.clear();
    runTask(I18n::instance().load("zh-CN"));
    EXPECT_TRUE(locales.reads.isEmpty());
    EXPECT_EQ(tr("a.title"), QStringLiteral("标题"));
}

TEST_F(I18nTest, FailedSwitchKeepsLanguageAndSetting) {
    runTask(setLocale("en-US", settings));
    // Taken after the successful switch, so any bump made by the failed one would show.
    const int revision = I18nRevision::instance().value();
    // fr-FR is not in the fake files, so its load throws. Locale, texts, stored setting and
    // revision must all stay as they were, which requires the load to succeed before anything is
    // changed.
    EXPECT_THROW(runTask(setLocale("fr-FR", settings)), FormatError);
    EXPECT_EQ(I18n::instance().locale(), "en-US");
    EXPECT_EQ(tr("a.title"), "Title");
    EXPECT_EQ(settings.getString("ui.locale"), "en-US");
    EXPECT_EQ(I18nRevision::instance().value(), revision);
}

TEST_F(I18nTest, StartUpLoadsStoredLocaleOnlyWhenOffered) {
    runTask(settings.setString("ui.locale", QString("ja-JP")));
    runTask(initI18n(settings));  // installs the asset loader
    EXPECT_EQ(I18n::instance().locale(), "zh-CN");
    // The unoffered choice is ignored for this start but not overwritten in the settings.
    EXPECT_EQ(settings.getString("ui.locale"), "ja-JP");

    runTask(settings.setString("ui.locale", QString("en-US")));
    const int revision = I18nRevision::instance().value();
    runTask(initI18n(settings));
    EXPECT_EQ(I18n::instance().locale(), "en-US");
    // A start-up raises the revision exactly once, even when it loads a stored locale.
    EXPECT_EQ(I18nRevision::instance().value(), revision + 1);
}

TEST(LocaleFile, ShapesThatLoadAndShapesThatFail) {
    // Values that are not strings become text: 3 gives "3", an object gives its compact JSON. For
    // duplicates the last wins, so a:1, b:2, a:3 yields a=3, and a second messages table replaces
    // the first outright. An invalid UTF-8 byte becomes U+FFFD. A missing table gives an empty
    // map.
    const struct {
        QByteArray text;
        Messages expected;
    } loads[] = {
        {R"({"version":2,"messages":{"k":"v","n":3}})", {{"k", "v"}, {"n", "3"}}},
        {R"({"other":1})", {}},
        {R"({"messages":{}})", {}},
        // Members around the table, and tables nested in them, are passed over.
        {R"({"meta":{"messages":{"z":"q"}},"list":[1,{"messages":"x"}],"messages":{"a":"x","b":"y"},"tail":null})",
         {{"a", "x"}, {"b", "y"}}},
        {R"({"messages":{"a":"1","b":"2","a":"3"}})", {{"a", "3"}, {"b", "2"}}},
        {R"({"messages":{"a":"1"},"messages":{"b":"2"}})", {{"b", "2"}}},
        {R"({"messages":{"o":{"x":[1,true]},"t":"\u4e2d\"","f":false}})", {{"o", R"({"x":[1,true]})"}, {"t", "中\""}, {"f", "false"}}},
        {"{\"messages\":{\"k\":\"a\xff" "b\"}}", {{"k", QStringLiteral("a\ufffdb")}}},
    };
    for (const auto& [text, expected] : loads) EXPECT_EQ(parseLocaleFile(text), expected) << text.constData();
    // Unlike a missing table, one of the wrong type is an error, as are a root that is not an
    // object, truncated input and a second value after the first.
    for (const char* bad : {"[]", "\"text\"", "3", "not json", R"({"messages":[]})", R"({"messages":"text"})", R"({"messages":{"a":"b")",
                            R"({"a":1} {"b":2})"}) {
        EXPECT_THROW(parseLocaleFile(bad), FormatError) << bad;
    }
}

TEST(LocaleFile, EveryShippedTextLoadsAsWritten) {
    for (const char* code : {"zh-CN", "en-US"}) {
        QFile file(QStringLiteral(":/assets/i18n/%1.json").arg(QLatin1String(code)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << code;
        const QByteArray text = file.readAll();
        const QJsonObject written = QJsonDocument::fromJson(text).object().value(QStringLiteral("messages")).toObject();
        // Malformed JSON or a missing table would leave this empty, and the loop below would then
        // check nothing.
        ASSERT_FALSE(written.isEmpty());
        // Read from text, and as the program reads its own files (the texts decoded into one kept block), twice.
        const Messages asset = runTask(loadLocaleAsset(QLatin1String(code)));
        for (const Messages& loaded : {parseLocaleFile(text), asset, runTask(loadLocaleAsset(QLatin1String(code)))}) {
            // The loop below finds lost or altered texts; the equal size rules out extra keys.
            EXPECT_EQ(loaded.size(), written.size()) << code;
            for (auto it = written.begin(); it != written.end(); ++it)
                EXPECT_EQ(loaded.value(it.key()), it.value().toString()) << it.key().toStdString();
        }
    }
}

TEST(LocaleTable, OffersChineseAndEnglishInOrder) {
    // The table lists 13 locales, but only two of them are offered.
    EXPECT_EQ(localeTable().size(), 13u);
    const auto offered = supportedLocales();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], (std::pair<QString, QString>{"zh-CN", QStringLiteral("简体中文")}));
    EXPECT_EQ(offered[1].first, "en-US");
}

TEST(LocaleAssets, ShippedFilesLoad) {
    // Driven by the offered list, so a newly offered locale without a loadable file fails here.
    for (const auto& [code, name] : supportedLocales()) {
        EXPECT_NO_THROW(runTask(loadLocaleAsset(code))) << code.toStdString();
    }
}

}  // namespace
