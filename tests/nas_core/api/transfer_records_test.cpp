/*
 * Pins how transfer answers are read: which members are required, which are optional, and how deep
 * the check goes. Outer records hold sessions and stats as raw JSON, so a caller reads those in a
 * second step with their own records. The two shared fixtures are a complete session and a
 * complete stats object, and tests copy or nest them before changing a member.
 */
#include "record_read_check.h"

#include "nas_core/api/models/transfer.h"

namespace nas {
namespace {

using test::expectAccepted;
using test::expectRefused;
using test::expectRoundTrip;
using test::fixture;

// finishedAt and error are present but null here, which lets one fixture cover both a null member
// and, once ownerName is erased, a missing one.
const Json kSession = fixture(R"({"id":"s1","owner":"u1","ownerName":"Ann","direction":"upload","path":"/up/a.bin","name":"a.bin",
    "size":10,"transferred":4,"totalChunks":3,"doneChunks":[0],"state":"active","origin":"desktop","device":"pc",
    "error":null,"createdAt":1,"updatedAt":2,"finishedAt":null})");

const Json kStats = fixture(R"({"active":1,"done":2,"failed":0,"paused":1,"activeBytes":4096,"speedBps":100})");

TEST(TransferRecords, SessionsKeepRawItemsAndStats) {
    Json answer = Json::object();
    // The number 5 is no session, but the list takes it: reading the answer checks that items is
    // an array and leaves the elements for later.
    answer["items"] = Json::array({kSession, 5});
    answer["total"] = 2;
    answer["stats"] = kStats;
    const auto r = TransferSessionsResponse::fromJson(answer);
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(TransferSession::fromJson(r.items.at(0).json()).ownerName, QStringLiteral("Ann"));
    EXPECT_THROW(r.items.at(1), RecordTypeError);  // only when used
    // The raw stats must be an object for the outer read to pass, while its members are tested
    // only by this second read.
    EXPECT_EQ(TransferStats::fromJson(r.stats.json()).activeBytes, 4096);
    expectAccepted<TransferSessionsResponse>(answer, {{"/items", Json::array()}});
    expectRefused<TransferSessionsResponse>(answer, {{"/stats", Json(nullptr)}, {"/stats", Json::array()},
                                                     {"/items", Json(nullptr)}, {"/total", Json(2.0)}});
}

TEST(TransferRecords, SessionOptionalsReadAndWriteByTheirOwnRule) {
    Json bare = kSession;
    bare.erase("ownerName");
    const auto s = TransferSession::fromJson(bare);
    EXPECT_FALSE(s.ownerName.has_value());
    EXPECT_FALSE(s.finishedAt.has_value());
    const Json written = s.toJson();
    // Two kinds of optional live in one record. An unset ownerName is left out, while an unset
    // finishedAt or error is written as null, so changing one kind into the other changes the
    // output.
    EXPECT_FALSE(written.contains("ownerName"));
    EXPECT_TRUE(written.at("finishedAt").is_null());
    EXPECT_TRUE(written.at("error").is_null());
    expectRoundTrip<TransferSession>(kSession);
    // Both forms must come back unchanged, with ownerName and without it.
    expectRoundTrip<TransferSession>(bare);

    Json oddChunk = kSession;
    oddChunk["doneChunks"] = Json::array({0, "x"});
    const auto odd = TransferSession::fromJson(oddChunk);
    EXPECT_EQ(odd.doneChunks.at(0), 0);
    // The bad chunk surfaces on access, after the session itself was read without complaint.
    EXPECT_THROW(odd.doneChunks.at(1), RecordTypeError);

    expectRefused<TransferSession>(kSession, {{"/owner", std::nullopt}, {"/size", Json(10.0)}, {"/error", Json(1)},
                                              {"/finishedAt", Json("later")}, {"/doneChunks", Json(nullptr)}});
}

TEST(TransferRecords, StatsAndSmallAnswers) {
    expectRoundTrip<TransferStats>(kStats);
    expectRefused<TransferStats>(kStats, {{"/speedBps", std::nullopt}, {"/active", Json(1.5)}, {"/paused", Json(nullptr)}});

    const auto ok = TransferOkResponse::fromJson(fixture(R"({"ok":true})"));
    EXPECT_FALSE(ok.affected.has_value());
    // An unset affected leaves no key behind, so the text is the same as the input.
    EXPECT_EQ(ok.toJson().dump(), R"({"ok":true})");
    expectRoundTrip<TransferOkResponse>(fixture(R"({"ok":true,"affected":3})"));
    expectRefused<TransferOkResponse>(fixture(R"({"ok":true,"affected":3})"), {{"/ok", std::nullopt}, {"/affected", Json(3.0)}});

    // This object lacks nearly all session members and still passes, because begin checks only
    // that session is an object. Use TransferSession::fromJson to test the content.
    expectRoundTrip<TransferBeginResponse>(fixture(R"({"session":{"id":"s1","anything":[1]}})"));
    expectRefused<TransferBeginResponse>(fixture(R"({"session":{}})"), {{"/session", Json(nullptr)}, {"/session", Json("s1")}});
}

}  // namespace
}  // namespace nas
