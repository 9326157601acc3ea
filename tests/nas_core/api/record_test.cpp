/*
 * Tests the record reader, writer and debug text on small structs declared here, apart from the
 * real API models. Reading starts from one valid text, which is used as it is or with a change
 * that must pass or raise a RecordTypeError. Writing is compared as exact text, which fixes key
 * order, number form and the treatment of unset members. On that last point the two kinds differ:
 * by default an answer writes null for an unset member, while a body leaves it out.
 */
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/record_codec.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// latitude is required, while radiusKm with kOmitUnset is left out when unset: a place with
// latitude 31 alone is written as {"latitude":31.0}.
struct SamplePlace {
    double latitude = 0;
    std::optional<double> radiusKm;
    NAS_RECORD(SamplePlace, field("latitude", &SamplePlace::latitude), field("radiusKm", &SamplePlace::radiusKm, kOmitUnset))
};

// The order of the NAS_RECORD list is the key order of the output, so moving an entry breaks the
// writer test. places is a plain vector whose elements are checked while the record is read; tags
// and rows are lazy and check an element when it is used.
struct SampleRecord {
    qint64 id = 0;
    double score = 0;
    bool on = false;
    QString name;
    std::optional<qint64> count;
    std::optional<QString> note;
    SamplePlace place;
    std::vector<SamplePlace> places;
    LazyList<QString> tags;
    LazyList<JsonObject> rows;
    JsonObject raw;
    Json any;
    QString apiKey;
    NAS_RECORD(SampleRecord, field("id", &SampleRecord::id), field("score", &SampleRecord::score), field("on", &SampleRecord::on),
               field("name", &SampleRecord::name), field("count", &SampleRecord::count), field("note", &SampleRecord::note),
               field("place", &SampleRecord::place), field("places", &SampleRecord::places), field("tags", &SampleRecord::tags),
               field("rows", &SampleRecord::rows), field("raw", &SampleRecord::raw), field("any", &SampleRecord::any),
               field("apiKey", &SampleRecord::apiKey, kSecret))
};

// In a body an unset member vanishes unless kWriteNull asks for a null. The fixed entries are
// written at their place in the list and have no member in the struct.
struct SampleBody {
    QString name;
    std::optional<qint64> limit;
    std::optional<bool> flag;
    std::optional<QString> always;
    std::vector<QString> ids;
    NAS_BODY(SampleBody, fixed("kind", "photo"), field("name", &SampleBody::name), field("limit", &SampleBody::limit),
             field("flag", &SampleBody::flag), field("always", &SampleBody::always, kWriteNull), field("ids", &SampleBody::ids),
             fixed("version", qint64(2)))
};

NAS_DEFINE_RECORD(SamplePlace)
NAS_DEFINE_RECORD(SampleRecord)
NAS_DEFINE_BODY(SampleBody)

const char* kValid = R"({"id":7,"score":3,"on":true,"name":"n","count":null,"place":{"latitude":31},
  "places":[{"latitude":1.5,"radiusKm":2}],"tags":["a",5],"rows":[{"x":1},"bad"],"raw":{"k":[1]},"any":[1,"two"],
  "apiKey":"sk-secret","unknown":"ignored"})";

Json validJson() { return parseJson(kValid); }

TEST(RecordReader, ReadsEveryMemberKind) {
    const SampleRecord r = SampleRecord::fromJson(validJson());
    EXPECT_EQ(r.id, 7);
    EXPECT_DOUBLE_EQ(r.score, 3.0);  // an integer reads as a double
    EXPECT_TRUE(r.on);
    EXPECT_EQ(r.name, "n");
    EXPECT_FALSE(r.count.has_value());  // null -> unset
    EXPECT_FALSE(r.note.has_value());   // absent -> unset
    EXPECT_DOUBLE_EQ(r.place.latitude, 31.0);
    ASSERT_EQ(r.places.size(), 1u);
    EXPECT_EQ(r.places[0].radiusKm, 2.0);
    EXPECT_EQ(r.tags.size(), 2);
    EXPECT_EQ(r.tags.at(0), "a");
    EXPECT_EQ(r.raw.json()["k"][0], 1);
    EXPECT_EQ(r.any[1], "two");
}

TEST(RecordReader, ScalarListElementsFailOnlyWhenUsed) {
    const SampleRecord r = SampleRecord::fromJson(validJson());
    // The list is ["a",5] and the record still reads; 5 fails as a string once at(1) asks for it,
    // and toVector fails because it converts the whole list.
    EXPECT_THROW(r.tags.at(1), RecordTypeError);
    EXPECT_NO_THROW(r.rows.at(0));
    EXPECT_THROW(r.rows.at(1), RecordTypeError);
    EXPECT_THROW(r.tags.toVector(), RecordTypeError);
}

TEST(RecordReader, StrictMatrix) {
    // The remove flag decides whether a key is erased, since null is itself a case: a null id must
    // fail although a null count is fine. 5.0 is refused for an integer, while score accepts an
    // integer. 92233720368547758070 is about ten times the largest qint64, 9223372036854775807. An
    // empty place fails for want of latitude, as does the second element of places.
    const struct {
        const char* key;
        Json value;  // null json: remove the key
        bool remove;
    } failures[] = {
        {"id", Json(), true},         {"id", Json(nullptr), false}, {"id", Json(5.0), false},   {"id", Json("7"), false},
        {"id", parseJson("92233720368547758070"), false},            {"score", Json("1"), false}, {"on", Json(1), false},
        {"name", Json(5), false},     {"count", Json(1.5), false},  {"note", Json(3), false},   {"place", Json::array(), false},
        {"place", Json::object(), false},                            {"places", parseJson(R"([{"latitude":1},{"radiusKm":1}])"), false},
        {"places", parseJson("[1]"), false},                         {"places", Json::object(), false}, {"tags", Json("a"), false},
        {"raw", Json::array(), false},
    };
    for (const auto& f : failures) {
        Json j = validJson();
        if (f.remove) j.erase(f.key);
        else j[f.key] = f.value;
        EXPECT_THROW(SampleRecord::fromJson(j), RecordTypeError) << f.key << " = " << f.value.dump();
    }
    EXPECT_THROW(SampleRecord::fromJson(Json::array()), RecordTypeError);
}

TEST(RecordReader, AnyMemberTakesEveryValueAndMissingIsNull) {
    for (const Json& v : {Json(nullptr), Json(1), Json("x"), Json::array(), Json::object()}) {
        Json j = validJson();
        j["any"] = v;
        EXPECT_EQ(SampleRecord::fromJson(j).any, v);
    }
    Json j = validJson();
    j.erase("any");
    EXPECT_TRUE(SampleRecord::fromJson(j).any.is_null());
}

TEST(RecordReader, ErrorNamesTheMember) {
    Json j = validJson();
    // The wrong value sits inside an array element, and the message must name both the outer and
    // the inner member.
    j["places"][0]["latitude"] = "x";
    try {
        SampleRecord::fromJson(j);
        FAIL() << "expected a type error";
    } catch (const RecordTypeError& e) {
        EXPECT_TRUE(e.message().contains("places")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("latitude")) << e.message().toStdString();
    }
}

TEST(RecordWriter, AnswerWritesEveryKeyInOrderWithNullForUnset) {
    const SampleRecord r = SampleRecord::fromJson(validJson());
    // score 3 comes out as 3.0 because it was read as a double, the key unknown is dropped, and
    // the ill-typed elements 5 and "bad" of the lazy lists are written back unchanged.
    EXPECT_EQ(writeJson(r.toJson()),
              R"({"id":7,"score":3.0,"on":true,"name":"n","count":null,"note":null,"place":{"latitude":31.0},)"
              R"("places":[{"latitude":1.5,"radiusKm":2.0}],"tags":["a",5],"rows":[{"x":1},"bad"],"raw":{"k":[1]},)"
              R"("any":[1,"two"],"apiKey":"sk-secret"})");
    EXPECT_EQ(SampleRecord::fromJson(r.toJson()), r);
}

TEST(RecordWriter, BodyLeavesUnsetOutAndWritesFixedMembers) {
    SampleBody b{.name = "x"};
    EXPECT_EQ(writeJson(b.toJson()), R"({"kind":"photo","name":"x","always":null,"ids":[],"version":2})");
    // Zero and false are set values, so both keys now appear; only an empty optional is left out.
    b.limit = 0;
    b.flag = false;
    b.always = "a";
    b.ids = {"1", "2"};
    EXPECT_EQ(writeJson(b.toJson()), R"({"kind":"photo","name":"x","limit":0,"flag":false,"always":"a","ids":["1","2"],"version":2})");
}

TEST(RecordDebug, SecretsAreRedactedButWrittenByToJson) {
    const SampleRecord r = SampleRecord::fromJson(validJson());
    const QString debug = r.debugString();
    EXPECT_FALSE(debug.contains("sk-secret")) << debug.toStdString();
    EXPECT_TRUE(debug.contains("apiKey: <redacted>")) << debug.toStdString();
    EXPECT_TRUE(debug.startsWith("SampleRecord{id: 7")) << debug.toStdString();
    EXPECT_EQ(r.toJson()["apiKey"], "sk-secret");
}

}  // namespace
}  // namespace nas
