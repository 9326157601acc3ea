// The default choice of copies to delete on the duplicates page.
#include "features/video/duplicates/video_duplicate_selection.h"
#include "nas_core/api/models/video_series.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Describes groups of copies in short form, turns them into the response the duplicates page
// receives, and checks which ids the default selection would delete. Each row of the table names
// one rule and lists only the fields that matter to it; the defaults fill in the rest with copies
// that are alike. groups does the conversion, and defaultDuplicateSelection gets its result
// together with one excluded performer key.
struct Copy {
    const char* id;
    const char* part = "";
    // A negative height or width stands for a missing value, since groups then leaves the field
    // unset.
    qint64 height = 1080;
    qint64 width = 1920;
    qint64 size = 1000;
    // 0 stands for an unknown time.
    qint64 mtime = 0;
    bool isJp = true;
    bool cracked = false;
    std::vector<QString> actors = {};
};

VideoDuplicatesResponse groups(const std::vector<std::vector<Copy>>& copiesByGroup) {
    VideoDuplicatesResponse response;
    for (const auto& copies : copiesByGroup) {
        VideoDuplicateGroup group;
        for (const Copy& c : copies) {
            VideoDuplicateItem item;
            item.id = QString::fromUtf8(c.id);
            item.part = QString::fromUtf8(c.part);
            // Leaving the field unset is not the same as storing 0, and the case "missing height
            // counts as 0" depends on that.
            if (c.height >= 0) item.height = c.height;
            if (c.width >= 0) item.width = c.width;
            item.size = c.size;
            item.mtime = c.mtime;
            item.isJp = c.isJp;
            item.uncensored = c.cracked;
            item.actorKeys = LazyList<QString>::of(c.actors);
            group.items.push_back(item);
        }
        response.groups.push_back(group);
    }
    return response;
}

// Copies are compared on height first, then size, then age. A taller file of 10 bytes therefore
// beats a lower one of 99999, and size matters only between equal heights.
TEST(VideoDuplicateSelection, KeepsTheBestCopyByTheRules) {
    struct Case {
        const char* name;
        std::vector<std::vector<Copy>> groups;
        QStringList selected;
    };
    // A cracked copy is removed by no plain one, however tall: 1080 cracked and 2160 plain both
    // stay. A plain copy goes once a cracked one is at least as tall, even if the plain file is
    // larger. Copies with a part are compared only within that part, so "c3" stays as the only
    // "cd3".
    const std::vector<Case> cases = {
        {"no movie-code copy: left alone", {{{"a", "", 1080, 1920, 1000, 0, false}, {"b", "", 720, 1280, 10, 0, false}}}, {}},
        {"larger file stays", {{{"a", "", 1080, 1920, 900}, {"b", "", 1080, 1920, 1000}}}, {"a"}},
        {"equal sizes: the older stays", {{{"a", "", 1080, 1920, 1000, 200}, {"b", "", 1080, 1920, 1000, 100}}}, {"a"}},
        {"unknown time: the first stays", {{{"a", "", 1080, 1920, 1000, 0}, {"b", "", 1080, 1920, 1000, 100}}}, {"b"}},
        {"taller beats larger", {{{"a", "", 2160, 3840, 10}, {"b", "", 1080, 1920, 99999}}}, {"b"}},
        {"missing height counts as 0", {{{"a", "", -1, -1, 99999}, {"b", "", 720, 1280, 1}}}, {"a"}},
        {"cracked 1080 and plain 2160 both stay",
         {{{"c", "", 1080, 1920, 1, 0, true, true}, {"p", "", 2160, 3840, 1, 0, true, false}}}, {}},
        {"cracked 2160 beats plain 1080",
         {{{"c", "", 2160, 3840, 1, 0, true, true}, {"p", "", 1080, 1920, 1, 0, true, false}}}, {"p"}},
        {"a plain copy of equal picture goes",
         {{{"p", "", 1080, 1920, 9999, 0, true, false}, {"c", "", 1080, 1920, 1, 0, true, true}}}, {"p"}},
        {"non-code copies beside code copies go",
         {{{"x", "", 2160, 3840, 9999, 0, false}, {"a", "", 1080, 1920, 10}, {"b", "", 1080, 1920, 5}}}, {"x", "b"}},
        {"parts keep one each, lone parts stay",
         {{{"a1", "cd1", 1080}, {"b1", "cd1", 720}, {"a2", "cd2", 720}, {"b2", "cd2", 1080}, {"c3", "cd3", 480}}},
         {"b1", "a2"}},
        {"parts need no movie code", {{{"a1", "cd1", 1080, 1920, 1, 0, false}, {"b1", "cd1", 720, 1280, 1, 0, false}}}, {"b1"}},
        {"excluded performer never chosen",
         {{{"a", "", 2160}, {"b", "", 720, 1280, 1, 0, true, false, {"act-9"}}, {"c", "", 720}}}, {"c"}},
        {"one copy with an id is no pair", {{{"a"}, {""}}}, {}},
        {"groups add up in order", {{{"a", "", 720}, {"b", "", 1080}}, {{"c", "", 1080}, {"d", "", 720}}}, {"a", "d"}},
    };
    // The order of the ids is compared too: they follow the groups and the copies in them. The key
    // "act-9" is passed to every case but occurs in only one.
    for (const Case& c : cases)
        EXPECT_EQ(defaultDuplicateSelection(groups(c.groups), {QStringLiteral("act-9")}), c.selected) << c.name;
}

TEST(VideoDuplicateSelection, WithoutExclusionsEveryWorseCopyIsChosen) {
    // The lower copy carries "act-9", but with no exclusions given that does not protect it.
    const auto response = groups({{{"a", "", 2160}, {"b", "", 720, 1280, 1, 0, true, false, {"act-9"}}}});
    EXPECT_EQ(defaultDuplicateSelection(response, {}), QStringList{"b"});
}

}  // namespace
}  // namespace nas
