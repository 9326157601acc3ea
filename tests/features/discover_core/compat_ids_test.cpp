// The run's integer ids for the server's string ids.
#include "discover_typed_answers.h"
#include "features/discover/core/compat/compat_api.h"
#include "features/discover/core/service/discover_api_service.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <set>

namespace nas::test {
namespace {

using discover::CompatApi;
using discover::CompatIdTable;

// Every text hashes to 17: the slot of the number 17.
quint32 collideOn17(const QString&) { return 17; }

TEST(CompatIds, NumbersAndTextsNeverShareAnInteger) {
    CompatIdTable table(collideOn17);
    const qint64 text = table.idFor("site-a");   // takes 17 first
    const qint64 number = table.idFor("17");     // its own slot is taken
    const qint64 second = table.idFor("site-b");
    EXPECT_EQ(text, 17);
    EXPECT_NE(number, 17);
    EXPECT_NE(second, number);
    EXPECT_EQ(table.idFor("site-a"), 17);
    for (const QString& id : {QStringLiteral("site-a"), QStringLiteral("17"), QStringLiteral("site-b")})
        EXPECT_EQ(table.textOf(table.idFor(id)), id);

    CompatIdTable fresh(collideOn17);
    EXPECT_EQ(fresh.idFor("17"), 17);  // a free slot keeps the number's value
    EXPECT_EQ(fresh.idFor("site-a"), 18);
    EXPECT_EQ(fresh.idFor("017"), 19);  // not a plain decimal: a text like any other
}

TEST(CompatIds, ProbingWrapsAtTheTopSlot) {
    CompatIdTable table([](const QString&) { return 0x7fffffffu; });
    EXPECT_EQ(table.idFor("a"), 0x7fffffff);
    EXPECT_EQ(table.idFor("b"), 0);
}

TEST(CompatIds, IdsStayTheSameAsTheTableGrows) {
    // Texts crowd into a few hundred slots, and numbers land in the middle of their runs, across several growths of
    // the table and more than one chunk of texts.
    CompatIdTable table([](const QString& text) { return quint32(qHash(text)) % 300u; });
    std::vector<QString> texts;
    for (int i = 0; i < 9000; ++i) texts.push_back(i % 4 == 0 ? QString::number(i / 4) : QStringLiteral("site-%1").arg(i));
    std::vector<qint64> ids;
    for (const QString& text : texts) ids.push_back(table.idFor(text));
    EXPECT_EQ(table.size(), qsizetype(texts.size()));
    EXPECT_EQ(std::set<qint64>(ids.begin(), ids.end()).size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(table.idFor(texts[i]), ids[i]) << texts[i].toStdString();
        ASSERT_EQ(table.textOf(ids[i]), texts[i]);
    }
    EXPECT_EQ(table.size(), qsizetype(texts.size()));
    EXPECT_EQ(table.textOf(50000), std::nullopt);
    EXPECT_EQ(table.textOf(-1), std::nullopt);
}

TEST(CompatIds, RawAndPathIdsGiveTheTextBack) {
    CompatApi::resetIdTable(collideOn17);
    const qint64 id = CompatApi::_numId("feed/one");
    EXPECT_EQ(CompatApi::_rawId(id), "feed/one");
    EXPECT_EQ(CompatApi::_rawId(123456), "123456");  // never issued
    EXPECT_EQ(CompatApi::_rawId(Json()), "");
    EXPECT_EQ(CompatApi::_rawId("x"), "x");
    EXPECT_EQ(CompatApi::_pathId(QString::number(id)), "feed/one");
    EXPECT_EQ(CompatApi::_pathId("99"), "99");
    EXPECT_EQ(CompatApi::_pathId("a%2Fb+c"), "a/b+c");
}

TEST(CompatIds, ListRowsAndFilterSiteIdsAgree) {
    DiscoverFakeClient fake(collideOn17);
    fake.server->on("GET /api/v1/pt/sites", Json{{"items", {{{"id", "tracker-x"}, {"name", "Lantern"}}, {{"id", "17"}, {"name", "Beacon"}}}}});
    fake.server->on("GET /api/v1/pt/download/settings", filterAnswer(Json{"17", "tracker-x"}));
    const Json sites = runTask(CompatApi::send("POST", "/api/pt/sites/list"));
    const Json filter = runTask(CompatApi::send("GET", "/api/pt/filter"));
    const Json& rows = sites["items"];
    EXPECT_EQ(rows[0]["id"], 17);  // the text took slot 17 first
    EXPECT_EQ(rows[0]["_rawId"], "tracker-x");
    EXPECT_NE(rows[1]["id"], 17);
    EXPECT_EQ(filter["site_ids"], Json({rows[1]["id"], rows[0]["id"]}));

    // Deleting the site "17" sends "17", not the text that holds the integer 17.
    discover::DiscoverApiService service;
    runTask(service.deleteSite(rows[1]["id"].get<qint64>()));
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/sites/delete").back().body, Json({{"id", "17"}}));
    runTask(service.deleteSite(rows[0]["id"].get<qint64>()));
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/sites/delete").back().body, Json({{"id", "tracker-x"}}));
}

TEST(CompatIds, EnsureItemsPicksTheIdSource) {
    CompatApi::resetIdTable();
    const Json list = CompatApi::_ensureItems(Json{{"items", {{{"feedId", "news-feed"}}, {{"id", "17"}}, {{"name", "no id"}}, "not a map"}}});
    const Json& rows = list["items"];
    EXPECT_EQ(rows[0]["id"], CompatApi::_numId("news-feed"));
    EXPECT_EQ(rows[0]["_rawId"], "news-feed");
    EXPECT_EQ(rows[0]["feed_id"], "news-feed");
    EXPECT_EQ(rows[1]["id"], 17);
    EXPECT_EQ(rows[1]["_rawId"], "17");
    EXPECT_FALSE(rows[2].contains("id"));
    EXPECT_EQ(rows[3], Json::object());
    EXPECT_EQ(list["total_results"], 4);
}

}  // namespace
}  // namespace nas::test
