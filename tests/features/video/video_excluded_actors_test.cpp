// The stored performers whose copies are never chosen for deletion.
#include "features/video/duplicates/video_excluded_actors.h"
#include "support/run_task.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Writes settings files of various shapes, reads the excluded performers back as ordered pairs of
// key and name, and then checks the way out: saving, the request parameter and the set of keys.
// Each case gets its own temporary settings.
TEST(VideoExcludedActors, ReadsTheStoredObjectInOrderAndIgnoresOtherShapes) {
    struct Case {
        const char* file;
        ExcludedActors actors;
    };
    // "k2" stays before "k1", so the stored order is kept and not sorted. The object may also be
    // stored as text. Keys and names are trimmed, pairs with an empty side are dropped, and the
    // number 5 becomes the name "5".
    for (const Case& c : {Case{R"({})", {}},
                          Case{R"({"video.dup.excludedActors":{"k2":"Rin Oda","k1":"Ada Fenwick"}})",
                               {{"k2", "Rin Oda"}, {"k1", "Ada Fenwick"}}},
                          Case{R"({"video.dup.excludedActors":"{\"k1\":\"Ada Fenwick\"}"})", {{"k1", "Ada Fenwick"}}},
                          Case{R"({"video.dup.excludedActors":{" k3 ":" Mira Holt ","":"Nobody","k4":"  ","k5":5}})",
                               {{"k3", "Mira Holt"}, {"k5", "5"}}},
                          Case{R"({"video.dup.excludedActors":[1,2]})", {}},
                          Case{R"({"video.dup.excludedActors":"not json"})", {}},
                          Case{R"({"video.dup.excludedActors":7})", {}}}) {
        test::TempSettings settings;
        settings.loadFrom(c.file);
        EXPECT_EQ(readExcludedActors(settings.store), c.actors) << c.file;
        EXPECT_EQ(settings.fileJson(), Json::parse(c.file)) << "reading never rewrites: " << c.file;
    }
}

TEST(VideoExcludedActors, SavedInOrderAndSentAsOneParameter) {
    test::TempSettings settings;
    const ExcludedActors actors = {{"k2", "Rin Oda"}, {"k1", "Ada Fenwick"}};
    test::runTask(saveExcludedActors(settings.store, actors));
    EXPECT_EQ(readExcludedActors(settings.store), actors);
    EXPECT_EQ(settings.store.values().at("video.dup.excludedActors"), Json(R"({"k2":"Rin Oda","k1":"Ada Fenwick"})")) << "kept as the object's text";
    // The parameter carries the names in saved order, while the selection works with the keys.
    EXPECT_EQ(excludeActorsParam(actors), QStringLiteral("Rin Oda|Ada Fenwick"));
    EXPECT_EQ(excludedActorKeys(actors), (QSet<QString>{"k1", "k2"}));
    // An empty list gives no parameter at all, not an empty one.
    EXPECT_FALSE(excludeActorsParam({}));
}

}  // namespace
}  // namespace nas
